#include "core/app/StartOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace kavri {

namespace {

const QString kDataDir = QStringLiteral("data-dir");

} // namespace

void addStartOptions(QCommandLineParser &parser) {
    parser.addOption(QCommandLineOption(kDataDir,
                                        QStringLiteral("存放開獎資料 LT.DBF 與下注記錄 Kavri.Txt 的資料夾。"),
                                        QStringLiteral("DIR")));
}

QString readStartOptions(const QCommandLineParser &parser, StartOptions &options) {
    options = {};
    if (!parser.isSet(kDataDir))
        return {};
    const QString directory = parser.value(kDataDir);
    // A folder that is not there is most likely a typing slip: starting with a missing
    // table there would look like a lost history.
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        return QStringLiteral("--data-dir: 找不到資料夾 %1").arg(QDir::toNativeSeparators(directory));
    options.dataDirectory = directory;
    return {};
}

StartOptions parseStartOptions(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    addStartOptions(parser);
    parser.process(app);
    StartOptions options;
    const QString problem = readStartOptions(parser, options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(problem));
        std::exit(2);
    }
    return options;
}

} // namespace kavri
