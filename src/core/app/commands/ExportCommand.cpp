// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/ExportCommand.h"

#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/SaveFile.h"
#include "core/app/DataLocation.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/history/DrawText.h"
#include "core/table/DrawTable.h"

#include <QFile>
#include <QTextStream>

namespace kavri {

namespace {

// "--export -": the file's very bytes and nothing else on standard output, for a pipe.
int writeToStandardOutput(const QByteArray &bytes, QTextStream &out, QTextStream &err) {
    out.flush();
    QIODevice *device = out.device();
    if (!device) { // a stream into a text, as the tests run the commands in-process
        out << QString::fromUtf8(bytes);
        return ExitOk;
    }
    QFile *file = qobject_cast<QFile *>(device);
    if (device->write(bytes) != bytes.size() || (file && !file->flush())) {
        err << QStringLiteral("無法寫入標準輸出：%1").arg(device->errorString()) << Qt::endl;
        return ExitFileError;
    }
    return ExitOk;
}

} // namespace

int runExport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    if (tableIsMissing(data)) {
        err << missingTableText(data) << Qt::endl;
        return ExitFileError;
    }
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    if (options.value == QLatin1String("-"))
        return writeToStandardOutput(drawsToCsv(table), out, err);
    if (!outputProblem(out).isEmpty())
        return ExitFileError; // said when the command ends; no file is written for nothing
    if (const QString problem = saveToFile(options.value, drawsToCsv(table), data.directory);
        !problem.isEmpty()) {
        err << problem << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已匯出 %1 筆開獎資料到 %2").arg(table.recordCount()).arg(options.value) << Qt::endl;
    return ExitOk;
}


const CommandSpec &exportCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--export");
        c.valueName = QStringLiteral("檔案");
        c.help = QStringList{
            QStringLiteral("把所有開獎資料匯出成 CSV 檔（UTF-8，含位元組順序記號）。只寫一般檔案："),
            QStringLiteral("新的檔案，或整個取代一個已有的一般檔案（保留它的權限與擁有者）；"),
            QStringLiteral("不會寫在 Kavri 自己的 LT.DBF 或 Kavri.Txt、資料夾、裝置或具名管道上。"),
            QStringLiteral("「-」代表標準輸出（內容與寫入檔案時完全相同）。"),
        };
        c.run = runExport;
        return c;
    }();
    return spec;
}

} // namespace kavri
