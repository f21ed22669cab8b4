// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Workbooks as record sources: an Office Open XML workbook (.xlsx) or an OpenDocument
// spreadsheet (.ods), one sheet of it read as the rows of a text. Each row with content is a
// record, its row number the record's line; its cells are its fields up to the last one that
// holds anything (a header's width given to the rows below it, so a blank TOTAL cell is an
// empty field). A number cell gives its value in digits ("5", "113001", "7.5"), a date cell
// the date as "新增" writes one ("114.12.2"), a text cell its text. The first row is a
// header row by the same rules as a CSV file's.
//
// A workbook is a zip of XML parts (read with QuaZip and QXmlStreamReader), and a hostile one
// can make much of little: every bound below is checked as the parts are unpacked and
// parsed, before anything grows past it, and a workbook that passes one is refused whole.

#include "core/history/RecordSource.h"
#include "core/table/InputFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavri {

enum class WorkbookKind { Xlsx, Ods };

struct WorkbookLimits {
    // The parts read, unpacked, all together: the import's size limit.
    qint64 unpackedBytes = kInputSizeLimit;
    // The cell texts kept (shared strings and the sheet's cells), all together.
    qint64 keptBytes = kInputSizeLimit;
    // Rows with content: a sheet of Excel or LibreOffice Calc has at most this many.
    int rows = 1 << 20;
    // Cells of a row, repeated ones counted.
    int columns = 1 << 14;
};

// The workbook's sheets in order, or why it cannot be read (error, names empty).
struct WorkbookSheets {
    QStringList names;
    QString error;
};
WorkbookSheets workbookSheets(const QByteArray &bytes, WorkbookKind kind, const WorkbookLimits &limits = {});

// The kind of workbook bytes are, told from the parts of the zip; nothing when they are
// no workbook.
bool sniffWorkbook(const QByteArray &bytes, WorkbookKind &kind);

class WorkbookRecordSource final : public RecordSource {
public:
    // sheet: empty for the first sheet, a sheet's name, or its place among them ("2").
    WorkbookRecordSource(const QByteArray &bytes, WorkbookKind kind, const QString &sheet,
                         const WorkbookLimits &limits = {});
    const SourceRead &read() const override { return m_read; }
    qsizetype textSize() const override { return m_cells.size(); }
    void forEachRecord(const std::function<void(const RawRecord &)> &take, ImportLanes lanes) const override;

private:
    SourceRead m_read;
    // The rows with content, one after another: line, field count, kept fields, then each
    // kept field's length, whether it was cut, and its bytes.
    QByteArray m_cells;
};

} // namespace kavri
