// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/VersionCommand.h"

#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"

#include <QTextStream>

namespace kavri {

QString versionText() {
    return QStringLiteral("Kavri %1 (Quendra V %1)").arg(QStringLiteral(KAVRI_VERSION));
}

int runVersion(const StartOptions &, const DataLocation &, QTextStream &out, QTextStream &) {
    out << versionText() << Qt::endl;
    return ExitOk;
}

const CommandSpec &versionCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--version");
        c.aliases = QStringList{QStringLiteral("-v")};
        c.help = QStringList{QStringLiteral("顯示版本。")};
        c.run = runVersion;
        c.informational = true;
        return c;
    }();
    return spec;
}

} // namespace kavri
