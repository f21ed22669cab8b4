// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small draw tables made in a temporary directory for tests.

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace kavri {
class DrawTable;
}

namespace kavri::test {

// One record as field texts in the file's order: YEARNO, DATENO, WEEK, L1..L7, TOTAL.
using DrawRow = QStringList;

// A draw with the given number, weekday and seven numbers; date and total blank.
DrawRow draw(const QString &yearNo, const QString &week, const QStringList &numbers);

// 91001 to 91003, alike but for the seventh number (18, 19, 20): the small history the
// import and export tests start from.
QVector<DrawRow> firstThreeDraws();

// A "二" draw with a date and seven numbers; total blank.
DrawRow dated(const QString &yearNo, const QString &dateNo, const QStringList &numbers);

// count draws numbered 91001 upwards, alternating "二" and "五", with distinct seventh numbers.
QVector<DrawRow> numberedDraws(int count);

// count draws numbered 91001 upwards, alternating "二" and "五", all with the same seven
// numbers: for tests about the records, not what was drawn.
QVector<DrawRow> alikeDraws(int count);

// A table's bytes with the end mark (the last byte) given way to tail: what is found past
// the last record.
QByteArray withTail(QByteArray bytes, const QByteArray &tail);

// A table's bytes with the header's last-update date (bytes 1..3) blanked: two tables
// compared this way are the same table whatever day each was last written on.
QByteArray undated(QByteArray bytes);

// The draw number (YEARNO) of every record of the LT.DBF in directory, opened read-only, in
// the file's order.
QStringList drawNumbers(const QString &directory);

class TableFixture;

// The fixture's LT.DBF opened as the window opens it (shared, read and write).
std::unique_ptr<DrawTable> openTable(const TableFixture &fx);

// The LT.DBF in dir opened into t, held alone when exclusive.
void openTable(DrawTable &t, const QString &dir, bool exclusive = false);

class TableFixture {
public:
    TableFixture();
    // Writes LT.DBF (through the project's own writer) with these rows; rows listed in
    // deleted (0-based) are marked deleted. Returns the file path.
    QString write(const QVector<DrawRow> &rows, const QVector<int> &deleted = {});
    QString directory() const { return m_dir.path(); }
    QString path() const;
    QByteArray bytes() const;
    void setBytes(const QByteArray &bytes);
    // Appends rows in a child process killed once every record but the first is written
    // behind the old end mark: what an import cut short by a kill leaves for the next open to
    // undo (its intent beside the table). Killed at another fault point of the append
    // instead when one is given ("append:record-written": every byte in place but the
    // count, for the next open to finish). Returns false when the child was not killed there.
    bool interruptAppend(const QVector<DrawRow> &rows, const char *point = "append:tail-written") const;

private:
    QTemporaryDir m_dir;
};

} // namespace kavri::test
