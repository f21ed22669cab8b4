// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixture.h"

#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace kavri::test {

namespace {
const char *g_interruptAt = nullptr;

void killOnceWritten(const char *point)
{
    if (std::strcmp(point, g_interruptAt) == 0)
        ::raise(SIGKILL);
}
} // namespace

DrawRow draw(const QString &yearNo, const QString &week, const QStringList &numbers)
{
    DrawRow row{yearNo, QString(), week};
    row << numbers;
    return row;
}

QVector<DrawRow> alikeDraws(int count)
{
    QVector<DrawRow> rows;
    for (int i = 0; i < count; ++i)
        rows << draw(QString::number(91001 + i), i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                     {"03", "07", "12", "25", "33", "41", "18"});
    return rows;
}

QStringList drawNumbers(const QString &directory)
{
    DrawTable table;
    table.setDatabaseName(directory);
    table.setReadOnly(true);
    table.open();
    QStringList draws;
    for (int r = 0; r < table.recordCount(); ++r)
        draws << table.displayText(r, 0);
    return draws;
}

QVector<DrawRow> firstThreeDraws()
{
    return {draw("91001", QStringLiteral("二"), {"03", "07", "12", "25", "33", "41", "18"}),
            draw("91002", QStringLiteral("五"), {"03", "07", "12", "25", "33", "41", "19"}),
            draw("91003", QStringLiteral("二"), {"03", "07", "12", "25", "33", "41", "20"})};
}

DrawRow dated(const QString &yearNo, const QString &dateNo, const QStringList &numbers)
{
    DrawRow row = draw(yearNo, QStringLiteral("二"), numbers);
    row[1] = dateNo;
    return row;
}

QVector<DrawRow> numberedDraws(int count)
{
    QVector<DrawRow> rows;
    for (int i = 0; i < count; ++i)
        rows << draw(QString::number(91001 + i), i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                     {"03", "07", "12", "25", "33", "41", QStringLiteral("%1").arg(10 + i)});
    return rows;
}

std::unique_ptr<DrawTable> openTable(const TableFixture &fx)
{
    auto t = std::make_unique<DrawTable>();
    t->setDatabaseName(fx.directory());
    t->setTableName("LT.DBF");
    t->open();
    return t;
}

void openTable(DrawTable &t, const QString &dir, bool exclusive)
{
    t.setDatabaseName(dir);
    t.setTableName("LT.DBF");
    t.setExclusive(exclusive);
    t.open();
}

QByteArray withTail(QByteArray bytes, const QByteArray &tail)
{
    bytes.chop(1);
    return bytes + tail;
}

QByteArray undated(QByteArray bytes)
{
    // The size check lets short input through: of two bytes, only byte 1 is blanked.
    for (int i = 1; i <= 3 && i < bytes.size(); ++i)
        bytes[i] = '\0';
    return bytes;
}

TableFixture::TableFixture() = default;

QString TableFixture::path() const { return m_dir.filePath(QStringLiteral("LT.DBF")); }

QString TableFixture::write(const QVector<DrawRow> &rows, const QVector<int> &deleted)
{
    createDrawFile(path(), rows, deleted);
    return path();
}

QByteArray TableFixture::bytes() const
{
    QFile f(path());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void TableFixture::setBytes(const QByteArray &bytes)
{
    QFile f(path());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

bool TableFixture::interruptAppend(const QVector<DrawRow> &rows, const char *point) const {
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        try {
            DrawTable t;
            t.setDatabaseName(directory());
            t.setTableName(QStringLiteral("LT.DBF"));
            t.open();
            QVector<QStringList> full = rows;
            for (QStringList &row : full)
                while (row.size() < DrawTable::layout().size())
                    row << QString();
            g_interruptAt = point;
            setFaultHook(killOnceWritten);
            t.appendRecords(full);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace kavri::test
