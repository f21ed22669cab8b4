// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/CommandRunner.h"

#include "core/app/DataLocation.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"

#include <QTextStream>

#include <cstdio>

namespace kavri {

int runCommand(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    if (!options.command || !options.command->run) {
        err << usageErrorText(QStringLiteral("這個命令需要視窗")) << Qt::endl;
        return ExitUsage;
    }
    const int exitCode = options.command->run(options, data, out, err);
    // Output that did not reach standard output is a failure of any command: a script
    // must never take an empty or cut result for the whole one.
    if (const QString problem = outputProblem(out); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return exitCode == ExitUsage ? exitCode : ExitFileError;
    }
    return exitCode;
}

int runCommand(const StartOptions &options) {
    const DataLocation data = chooseDataLocation(runningProgramFacts(options.dataDirectory));
    StandardOutput standardOutput;
    QTextStream out(&standardOutput);
    QTextStream err(stderr);
    // Output sent into the table or the log (Kavri --backtest ... >> LT.DBF) would damage
    // them: refused before anything is written, the descriptor put on /dev/null meanwhile.
    QStringList kept{tablePathIn(data.directory), betLogPathIn(data.directory)};
    if (options.command)
        for (const CommandSetting &setting : options.command->settings)
            if (setting.keptFromOutput && options.has(setting.name))
                kept << options.setting(setting.name);
    const int detached = detachFromFiles(kept);
    if (detached != 0) {
        err << QStringLiteral("標準%1是 Kavri 自己的開獎資料庫或下注記錄，不能寫在那裡；請把輸出導向其他檔案。")
                   .arg(detached & 1 ? QStringLiteral("輸出") : QStringLiteral("錯誤輸出"))
            << Qt::endl;
        return ExitFileError;
    }
    return runCommand(options, data, out, err);
}

QString usageErrorText(const QString &problem) {
    return QStringLiteral("Kavri：%1\n（Kavri --help 顯示用法）").arg(problem);
}

} // namespace kavri
