// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/ImportFormats.h"

#include "core/history/DrawText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kavri {

namespace {

std::unique_ptr<RecordSource> openCsv(const QByteArray &bytes) {
    return std::make_unique<CsvRecordSource>(readDrawText(bytes));
}

} // namespace

const std::vector<ImportFormat> &importFormats() {
    // A text file is read as CSV: its separator is found from its lines.
    static const std::vector<ImportFormat> formats = {
        {QStringLiteral("CSV 檔案"), {QStringLiteral("*.csv")}, openCsv},
        {QStringLiteral("文字檔"), {QStringLiteral("*.txt")}, openCsv},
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

const ImportFormat &importFormatFor(const QString &fileName) {
    const QString name = QFileInfo(fileName).fileName();
    for (const ImportFormat &format : importFormats())
        for (const QString &pattern : format.patterns) {
            const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                              QRegularExpression::CaseInsensitiveOption);
            if (wildcard.match(name).hasMatch())
                return format;
        }
    return importFormats().front();
}

std::unique_ptr<RecordSource> openRecordSource(const QString &fileName, const QByteArray &bytes) {
    return importFormatFor(fileName).open(bytes);
}

} // namespace kavri
