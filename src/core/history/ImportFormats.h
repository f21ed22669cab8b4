// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text formats draws are imported from, in one table: each one's name and file name
// patterns, as the file dialogs offer them, and the reader that makes its records. A new
// format is one RecordSource class and its row here.

#include "core/history/RecordSource.h"
#include "core/history/WorkbookSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kavri {

struct ImportFormat {
    QString name;         // as the file dialog shows it: "CSV 檔案"
    QStringList patterns; // "*.csv"
    // The records of bytes; sheet names the sheet of a workbook (empty: the first one) and
    // is passed over by the other formats.
    // fileName, when there is one, lets a format read what lies beside the file (a dBASE
    // table's .cpg).
    std::unique_ptr<RecordSource> (*open)(const QByteArray &bytes, const QString &sheet, const QString &fileName);
    // A workbook's sheets in order, or why it cannot be read; nullptr for a format of one text.
    WorkbookSheets (*sheets)(const QByteArray &bytes) = nullptr;
};

// In the order the file dialogs offer them; the first is the one any other file is read as.
const std::vector<ImportFormat> &importFormats();

// "CSV 檔案 (*.csv);;文字檔 (*.txt);;所有檔案 (*)": every format, then any file.
QString drawTextFileFilter();

// The format whose patterns fileName matches (without regard to case); for any other name
// (standard input, a pasted file) a workbook told by its contents; else the first.
const ImportFormat &importFormatFor(const QString &fileName, const QByteArray &bytes = QByteArray());

// The records of a file's bytes, read as its format; sheet as ImportFormat::open takes it.
std::unique_ptr<RecordSource> openRecordSource(const QString &fileName, const QByteArray &bytes,
                                               const QString &sheet = QString());

// The sheets of a workbook file (its format's sheets); no names and no error for a text.
WorkbookSheets sheetsOf(const QString &fileName, const QByteArray &bytes);

} // namespace kavri
