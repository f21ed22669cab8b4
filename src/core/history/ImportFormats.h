// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text formats draws are imported from, in one table: each one's name and file name
// patterns, as the file dialogs offer them, and the reader that makes its records. A new
// format is one RecordSource class and its row here.

#include "core/history/RecordSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kavri {

struct ImportFormat {
    QString name;         // as the file dialog shows it: "CSV 檔案"
    QStringList patterns; // "*.csv"
    std::unique_ptr<RecordSource> (*open)(const QByteArray &bytes);
};

// In the order the file dialogs offer them; the first is the one any other file is read as.
const std::vector<ImportFormat> &importFormats();

// "CSV 檔案 (*.csv);;文字檔 (*.txt);;所有檔案 (*)": every format, then any file.
QString drawTextFileFilter();

// The format whose patterns fileName matches (without regard to case), else the first.
const ImportFormat &importFormatFor(const QString &fileName);

// The records of a file's bytes, read as its name's format.
std::unique_ptr<RecordSource> openRecordSource(const QString &fileName, const QByteArray &bytes);

} // namespace kavri
