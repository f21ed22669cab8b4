// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/WindowPart.h"

#include "core/app/ProgramDirectory.h"
#include "core/app/commands/CommandRunner.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <cstdio>

namespace kavri {

namespace {

// The program's own file, read from the system (no QCoreApplication runs yet).
QString programFile() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

QString windowPartPath() {
    const QString directory = DirectoryOfProgram(programFile());
    const QString beside = directory + QStringLiteral(KAVRI_WINDOW_PART_FILE);
    const QString installed = QDir::cleanPath(directory + QStringLiteral(KAVRI_WINDOW_PART_INSTALLED));
    return QFile::exists(beside) ? beside : installed;
}

int runWindowPart(int *argc, char **argv) {
    QLibrary part(windowPartPath());
    const auto entry = reinterpret_cast<WindowPartMain>(part.resolve(kWindowPartEntry));
    if (!entry) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Kavri：無法載入視窗元件 %1：%2")
                                    .arg(QDir::toNativeSeparators(part.fileName()), part.errorString())));
        return ExitFileError;
    }
    return entry(argc, argv);
}

} // namespace kavri
