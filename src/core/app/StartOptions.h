#pragma once
// The program's own command-line options. Each option is added to a shared parser, so the
// options of other commands can sit in the same parser.

#include <QString>

class QCommandLineParser;
class QCoreApplication;

namespace kavri {

struct StartOptions {
    QString dataDirectory; // --data-dir DIR; empty when not given
};

void addStartOptions(QCommandLineParser &parser);

// Reads the options from a parser that has parsed the command line. Returns an empty text
// when they can be used, otherwise what is wrong with them.
QString readStartOptions(const QCommandLineParser &parser, StartOptions &options);

// Parses the running program's command line; on a bad option, --help or --version it prints
// to the terminal and ends the process, as command-line programs do.
StartOptions parseStartOptions(const QCoreApplication &app);

} // namespace kavri
