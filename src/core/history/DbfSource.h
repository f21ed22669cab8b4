// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program's dBASE table as a record source: any field widths, types and order, as
// long as its fields carry the draw's names (YEARNO, DATENO, WEEK, L1..L7; TOTAL may be left
// out), as GDAL's ogr2ogr or LibreOffice Calc write them. Each record not marked deleted is a
// record of the import (its place in the file its line), its fields in the table's order;
// a date field (type D) gives its date as "新增" writes one. Text is Big5 (cp950) unless the
// language driver byte or a .cpg file beside the table says UTF-8; a table that says any other
// character set is refused, naming it.

#include "core/history/RecordSource.h"

#include <QByteArray>
#include <QString>

namespace kavri {

class DbfRecordSource final : public RecordSource {
public:
    // codePage: the text of a .cpg file beside the table (empty when there is none).
    DbfRecordSource(const QByteArray &bytes, const QString &codePage);
    const SourceRead &read() const override { return m_read; }
    qsizetype textSize() const override { return m_bytes.size(); }
    void forEachRecord(const std::function<void(const RawRecord &)> &take, ImportLanes lanes) const override;

private:
    SourceRead m_read;
    QByteArray m_bytes;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_records = 0;
    bool m_utf8 = false;
    // Each draw field's place in a record (offset, width, type); width 0 when it is missing.
    struct Place {
        int offset = 0;
        int width = 0;
        char type = 'C';
    };
    Place m_places[11];
};

// The .cpg text beside a dBASE file at path (the same name, suffix .cpg in any case),
// empty when there is none; at most a line.
QString codePageBeside(const QString &path);

} // namespace kavri
