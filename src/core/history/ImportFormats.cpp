// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/ImportFormats.h"

#include "core/history/DbfSource.h"
#include "core/history/DrawText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kavri {

namespace {

std::unique_ptr<RecordSource> openCsv(const QByteArray &bytes, const QString &, const QString &) {
    return std::make_unique<CsvRecordSource>(readDrawText(bytes));
}

std::unique_ptr<RecordSource> openDbf(const QByteArray &bytes, const QString &, const QString &fileName) {
    const bool file = !fileName.isEmpty() && fileName != QLatin1String("-");
    return std::make_unique<DbfRecordSource>(bytes, file ? codePageBeside(fileName) : QString());
}

template <WorkbookKind kind>
std::unique_ptr<RecordSource> openWorkbook(const QByteArray &bytes, const QString &sheet, const QString &) {
    return std::make_unique<WorkbookRecordSource>(bytes, kind, sheet);
}

template <WorkbookKind kind> WorkbookSheets sheets(const QByteArray &bytes) {
    return workbookSheets(bytes, kind);
}

bool matches(const ImportFormat &format, const QString &name) {
    for (const QString &pattern : format.patterns) {
        const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                          QRegularExpression::CaseInsensitiveOption);
        if (wildcard.match(name).hasMatch())
            return true;
    }
    return false;
}

} // namespace

const std::vector<ImportFormat> &importFormats() {
    // A text file is read as CSV: its separator is found from its lines.
    static const std::vector<ImportFormat> formats = {
        {QStringLiteral("CSV 檔案"), {QStringLiteral("*.csv")}, openCsv},
        {QStringLiteral("文字檔"), {QStringLiteral("*.txt")}, openCsv},
        {QStringLiteral("Excel 活頁簿"), {QStringLiteral("*.xlsx")}, openWorkbook<WorkbookKind::Xlsx>,
         sheets<WorkbookKind::Xlsx>},
        {QStringLiteral("OpenDocument 試算表"), {QStringLiteral("*.ods")}, openWorkbook<WorkbookKind::Ods>,
         sheets<WorkbookKind::Ods>},
        {QStringLiteral("dBASE 資料表"), {QStringLiteral("*.dbf")}, openDbf},
    };
    return formats;
}

QString drawTextFileFilter() {
    QStringList filters;
    for (const ImportFormat &format : importFormats())
        filters << QStringLiteral("%1 (%2)").arg(format.name, format.patterns.join(QLatin1Char(' ')));
    filters << QStringLiteral("所有檔案 (*)");
    return filters.join(QStringLiteral(";;"));
}

const ImportFormat &importFormatFor(const QString &fileName, const QByteArray &bytes) {
    const QString name = QFileInfo(fileName).fileName();
    for (const ImportFormat &format : importFormats())
        if (matches(format, name))
            return format;
    WorkbookKind kind;
    if (sniffWorkbook(bytes, kind)) {
        const QString pattern = kind == WorkbookKind::Xlsx ? QStringLiteral("x.xlsx") : QStringLiteral("x.ods");
        for (const ImportFormat &format : importFormats())
            if (matches(format, pattern))
                return format;
    }
    return importFormats().front();
}

std::unique_ptr<RecordSource> openRecordSource(const QString &fileName, const QByteArray &bytes,
                                               const QString &sheet) {
    return importFormatFor(fileName, bytes).open(bytes, sheet, fileName);
}

WorkbookSheets sheetsOf(const QString &fileName, const QByteArray &bytes) {
    const ImportFormat &format = importFormatFor(fileName, bytes);
    return format.sheets ? format.sheets(bytes) : WorkbookSheets();
}

} // namespace kavri
