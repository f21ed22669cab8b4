// SPDX-License-Identifier: GPL-3.0-or-later
// Several instances on one LT.DBF: two tables in this process, and two processes, writing
// in turn or at once. No write is lost or made from a stale picture: every draw is in the
// file exactly once, and two edits of the same draw are merged, or refused and said so.

#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/history/NextDraw.h"

#include <QtTest>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::numberedDraws;
using kavri::test::TableFixture;
using kavri::test::withTail;

namespace {

void openTable(DrawTable &t, const TableFixture &fx) {
    t.setDatabaseName(fx.directory());
    t.setTableName("LT.DBF");
    t.open();
}

void goTo(DrawTable &t, const QString &yearNo) {
    for (t.first(); !t.eof(); t.next())
        if (t.displayText("YEARNO") == yearNo)
            return;
    QFAIL(qPrintable("no draw " + yearNo));
}

void appendDraw(DrawTable &t, const QString &yearNo) {
    t.append();
    t.setFieldText("YEARNO", yearNo);
    t.setFieldText("WEEK", "二");
    t.post();
}

// "YEARNO TOTAL" of each visible draw, as a fresh open reads the file.
QStringList onDisk(const TableFixture &fx) {
    DrawTable t;
    openTable(t, fx);
    QStringList draws;
    for (t.first(); !t.eof(); t.next())
        draws << (t.displayText("YEARNO") + ' ' + t.displayText("TOTAL")).trimmed();
    return draws;
}

// One step of a script: "A+91004" appends a draw, "B=91001:111" sets the TOTAL of a draw and
// posts it, "A-91002" deletes a draw. Each table works from whatever picture it has.
void step(DrawTable &a, DrawTable &b, const QString &op) {
    DrawTable &t = op.startsWith('A') ? a : b;
    const QString arg = op.mid(2);
    switch (op.at(1).toLatin1()) {
    case '+':
        appendDraw(t, arg);
        break;
    case '=': {
        const QStringList parts = arg.split(':');
        goTo(t, parts[0]);
        t.edit();
        t.setFieldText("TOTAL", parts[1]);
        t.post();
        break;
    }
    case '-':
        goTo(t, arg);
        t.deleteRecord();
        break;
    }
}

} // namespace

class TestTableSharing : public QObject {
    Q_OBJECT
private slots:
    void interleavedWritesKeepEveryDraw_data();
    void interleavedWritesKeepEveryDraw();
    void sameDrawEditedByBoth_data();
    void sameDrawEditedByBoth();
    void addFollowsTheOtherInstancesDraw();
    void twoProcessesWritingAtOnce();
    void anotherInstanceKilledInAnAppend();
};

void TestTableSharing::interleavedWritesKeepEveryDraw_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
    // The table starts with 91001, 91002, 91003.
    QTest::newRow("appends in turn") << "A+91004 B+91005 A+91006 B+91007"
                                     << QStringList{"91001", "91002", "91003", "91004",
                                                    "91005", "91006", "91007"};
    QTest::newRow("a post from a picture missing the other's append")
        << "A+91004 B=91001:111 B+91005" << QStringList{"91001 111", "91002", "91003", "91004", "91005"};
    QTest::newRow("an append from a picture missing the other's post")
        << "B=91002:222 A+91004 A=91003:333" << QStringList{"91001", "91002 222", "91003 333", "91004"};
    QTest::newRow("a delete by one, appends and posts by both")
        << "A-91002 B+91004 A=91001:1 B=91003:3 B-91001" << QStringList{"91003 3", "91004"};
    QTest::newRow("a delete of a draw the other has just deleted")
        << "A-91003 B-91003 B+91004" << QStringList{"91001", "91002", "91004"};
}

void TestTableSharing::interleavedWritesKeepEveryDraw() {
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    TableFixture fx;
    fx.write(numberedDraws(3));
    DrawTable a, b;
    openTable(a, fx);
    openTable(b, fx);
    for (const QString &op : script.split(' '))
        step(a, b, op);
    QCOMPARE(onDisk(fx), expected);
    // Each table shows the file once it has taken in the other's last writes.
    for (DrawTable *t : {&a, &b}) {
        t->refresh();
        QStringList shown;
        for (t->first(); !t->eof(); t->next())
            shown << (t->displayText("YEARNO") + ' ' + t->displayText("TOTAL")).trimmed();
        QCOMPARE(shown, expected);
    }
}

void TestTableSharing::sameDrawEditedByBoth_data() {
    QTest::addColumn<QString>("mine");    // field=text this table types into 91002
    QTest::addColumn<QString>("theirs");  // what the other table posts first ("delete": deletes it)
    QTest::addColumn<QString>("refusal"); // pieces of the error of the first post, "" for none
    QTest::addColumn<QString>("stored");  // L1 and TOTAL of 91002 in the end, "gone" when deleted
    QTest::newRow("different fields: both kept") << "L1=09"
                                                 << "TOTAL=99"
                                                 << ""
                                                 << "09 99";
    QTest::newRow("the same field, the same text") << "TOTAL=99"
                                                   << "TOTAL=99"
                                                   << ""
                                                   << "03 99";
    QTest::newRow("the same field, different texts: refused, then stored on purpose") << "TOTAL=100"
                                                                                      << "TOTAL=200"
                                                                                      << "TOTAL|200|100"
                                                                                      << "03 100";
    QTest::newRow("deleted by the other: refused, the typed text in the message") << "TOTAL=100"
                                                                                  << "delete"
                                                                                  << "刪除|TOTAL=100"
                                                                                  << "gone";
}

void TestTableSharing::sameDrawEditedByBoth() {
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    TableFixture fx;
    fx.write(numberedDraws(3));
    DrawTable a, b;
    openTable(a, fx);
    openTable(b, fx);

    goTo(a, "91002");
    a.edit();
    a.setFieldText(mine.section('=', 0, 0), mine.section('=', 1));
    goTo(b, "91002");
    if (theirs == "delete") {
        b.deleteRecord();
    } else {
        b.edit();
        b.setFieldText(theirs.section('=', 0, 0), theirs.section('=', 1));
        b.post();
    }

    if (refusal.isEmpty()) {
        a.post();
    } else {
        try {
            a.post();
            QFAIL("the post went through");
        } catch (const TableError &e) {
            for (const QString &piece : refusal.split('|'))
                QVERIFY2(e.message().contains(piece), qPrintable(e.message()));
        }
        if (stored != "gone") {
            // Nothing stored yet; posting again stores what this user typed.
            QCOMPARE(onDisk(fx)[1], QString("91002 200"));
            QCOMPARE(a.state(), TableState::Edit);
            a.post();
        } else {
            QCOMPARE(a.state(), TableState::Browse);
        }
    }

    DrawTable reader;
    openTable(reader, fx);
    if (stored == "gone") {
        QCOMPARE(onDisk(fx), (QStringList{"91001", "91003"}));
        return;
    }
    goTo(reader, "91002");
    QCOMPARE(reader.displayText("L1") + ' ' + reader.displayText("TOTAL"), stored);
}

// "新增" in one instance after the other added a draw numbers after that draw.
void TestTableSharing::addFollowsTheOtherInstancesDraw() {
    TableFixture fx;
    fx.write(numberedDraws(3));
    DrawTable a, b;
    openTable(a, fx);
    openTable(b, fx);
    a.last();
    b.last();
    appendNextDraw(b, "  91.3.1");
    appendNextDraw(a, "  91.3.4");
    QCOMPARE(onDisk(fx), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
    QCOMPARE(a.recordCount(), 5);
    QCOMPARE(a.asString("YEARNO"), QString("91005"));
    QCOMPARE(a.asString("WEEK"), QString("二")); // after the other's 五
}

// Two processes each append draws and then post a change to the draw each has just added,
// at the same time: every draw is there once, with its change.
void TestTableSharing::twoProcessesWritingAtOnce() {
    TableFixture fx;
    fx.write(numberedDraws(3));
    const int perProcess = 25;
    auto work = [&](int first) {
        DrawTable t;
        openTable(t, fx);
        for (int i = 0; i < perProcess; ++i) {
            const QString yearNo = QString::number(first + i);
            appendDraw(t, yearNo);
            if (t.displayText("YEARNO") != yearNo)
                return false;
            t.edit();
            t.setFieldText("TOTAL", QString::number(i));
            t.post();
        }
        return true;
    };
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        bool ok = false;
        try {
            ok = work(92000);
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    bool ok = false;
    QString error;
    try {
        ok = work(93000);
    } catch (const TableError &e) {
        error = e.message();
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY2(ok, qPrintable(error));
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const QStringList draws = onDisk(fx);
    QCOMPARE(draws.size(), 3 + 2 * perProcess);
    for (int first : {92000, 93000})
        for (int i = 0; i < perProcess; ++i)
            QCOMPARE(draws.count(QStringLiteral("%1 %2").arg(first + i).arg(i)), 1);
}

// Another instance killed in the middle of an append leaves bytes past the header's count,
// with its intent beside the table. One that has the table open never shows them, and its
// next write first cuts them off, under the write lock, so its own draw follows the counted
// ones with nothing after it; when the other had written every byte but the count, the
// next write counts them first (a reader that reads to the end mark has seen them), and
// shows them with its own draw after them. The same bytes written there by another program
// are damage: the next write is refused and the file left as it is.
void TestTableSharing::anotherInstanceKilledInAnAppend() {
    for (const QString &state :
         {QStringLiteral("unfinished"), QStringLiteral("complete"), QStringLiteral("foreign")}) {
        TableFixture fx;
        fx.write(numberedDraws(3));
        DrawTable a;
        openTable(a, fx);
        QByteArray bytes = fx.bytes();
        const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
        if (state == "unfinished") {
            QVERIFY(fx.interruptAppend(numberedDraws(5).mid(3)));
        } else if (state == "complete") {
            QVERIFY(fx.interruptAppend(numberedDraws(5).mid(3), "append:record-written"));
        } else {
            fx.setBytes(withTail(bytes, QByteArray(" 91099") + QByteArray(DrawTable::kRecordLength - 6, ' ') +
                                            " 9109"));
        }
        bytes = fx.bytes();
        QVERIFY(bytes.size() > headerLength + 3 * DrawTable::kRecordLength + 1);
        QVERIFY(!a.refresh());
        QCOMPARE(a.recordCount(), 3);
        a.last();
        if (state == "foreign") {
            QVERIFY_THROWS_EXCEPTION(DamagedTableError, appendDraw(a, "91004"));
            a.cancel();
            QCOMPARE(fx.bytes(), bytes);
            continue;
        }
        const bool complete = state == "complete";
        appendDraw(a, complete ? "91006" : "91004");
        const int count = complete ? 6 : 4;
        QCOMPARE(a.recordCount(), count);
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers << QString::number(91001 + i);
        if (!complete)
            numbers.last() = "91004";
        QCOMPARE(onDisk(fx), numbers);
        QStringList shown;
        for (a.first(); !a.eof(); a.next())
            shown << a.displayText("YEARNO");
        QCOMPARE(shown, numbers);
        const QByteArray now = fx.bytes();
        QCOMPARE(now.size(), headerLength + count * DrawTable::kRecordLength + 1);
        QCOMPARE(now.back(), '\x1a');
        QVERIFY(!QFile::exists(fx.directory() + "/.LT.DBF.append"));
    }
}

QTEST_GUILESS_MAIN(TestTableSharing)
#include "tst_table_sharing.moc"
