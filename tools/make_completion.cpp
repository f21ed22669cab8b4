// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's bash completion, made from its own option table, to PATH.
//   kavri_completion PATH

#include "core/app/ShellCompletion.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: kavri_completion PATH\n");
        return 64;
    }
    QSaveFile file(args.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(kavri::bashCompletionScript().toUtf8()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "kavri_completion: %s: %s\n", qPrintable(args.first()), qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
