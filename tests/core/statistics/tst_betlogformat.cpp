// SPDX-License-Identifier: GPL-3.0-or-later
// The bet log's format taken round: an entry written as the save writes it, read back from
// the file's bytes with the line ends an editor may leave, parsed, and its bet line cut
// into the columns a comparison row takes.

#include "SavedBets.h"
#include "core/statistics/BetLogFormat.h"
#include "core/table/Big5.h"

#include <QtTest>

#include <algorithm>

using namespace kavri;
using kavri::test::range;

namespace {

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

quint64 setOf(const QList<int> &numbers) {
    quint64 s = 0;
    for (int n : numbers)
        s |= quint64(1) << n;
    return s;
}

// The picks as the board joins them: ascending, two digits each, run together.
QString joined(QList<int> picks) {
    std::sort(picks.begin(), picks.end());
    QString text;
    for (int n : picks)
        text += twoDigits(n);
    return text;
}

BetLogFormat::EntryFields fields(qint64 nextDrawNo, const QList<int> &picks) {
    BetLogFormat::EntryFields f;
    f.dateNo = QStringLiteral("  113.1.2");
    f.timeText = QStringLiteral("14.7.9");
    f.jumpMode = QStringLiteral("隨機次數");
    f.nextDrawNo = nextDrawNo;
    f.picksLine = BetLogFormat::picksLine(joined(picks));
    return f;
}

const QString kHeader = QStringLiteral("113.1.2 時間14.7.9隨機次數");
const QString kFullWidthPair = QString(2, QChar(0x3000));

} // namespace

class TestBetLogFormat : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
};

void TestBetLogFormat::roundTrip_data() {
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<qint64>("nextDrawNo");
    QTest::addColumn<QByteArray>("lineEnd");   // what the log's lines end with when read back
    QTest::addColumn<bool>("lastLineEnded");   // the log's last line keeps its line end
    QTest::addColumn<QString>("handEdit");     // replaces the written bet line unless empty
    QTest::addColumn<bool>("isEntry");         // the bet line still reads as a bet
    QTest::addColumn<QString>("drawNoColumn"); // as cut, blanks kept
    QTest::addColumn<QStringList>("columns");  // the first six number columns as cut

    const QStringList firstSix{"03", "11", "17", "25", "33", "40"};
    const QList<int> six{40, 3, 11, 17, 25, 33};
    const QByteArray crLf = "\r\n";

    QTest::newRow("6 picks, CR LF as written")
        << six << qint64(115002) << crLf << true << QString() << true << " 115002" << firstSix;
    QTest::newRow("6 picks, LF only")
        << six << qint64(115002) << QByteArray("\n") << true << QString() << true << " 115002" << firstSix;
    QTest::newRow("6 picks, CR only")
        << six << qint64(115002) << QByteArray("\r") << true << QString() << true << " 115002" << firstSix;
    QTest::newRow("6 picks, last line without its end")
        << six << qint64(115002) << crLf << false << QString() << true << " 115002" << firstSix;
    QTest::newRow("6 picks, LF only, last line without its end")
        << six << qint64(115002) << QByteArray("\n") << false << QString() << true << " 115002" << firstSix;
    // The full-width spaces after a short line are no blanks to cut away: they fill the columns.
    QTest::newRow("1 pick: the line's tail stands in the later columns")
        << QList<int>{7} << qint64(115002) << crLf << true << QString() << true << " 115002"
        << QStringList{"07", kFullWidthPair, kFullWidthPair, kFullWidthPair, kFullWidthPair, kFullWidthPair};
    QTest::newRow("25 picks, the 25th ends the picks")
        << range(1, 25) << qint64(115002) << crLf << true << QString() << true << " 115002"
        << QStringList{"01", "02", "03", "04", "05", "06"};
    QTest::newRow("30 picks keep the 25 lowest, LF only")
        << range(1, 30) << qint64(115002) << QByteArray("\n") << true << QString() << true << " 115002"
        << QStringList{"01", "02", "03", "04", "05", "06"};
    QTest::newRow("25 picks from 18 to 42")
        << range(18, 42) << qint64(115002) << crLf << true << QString() << true << " 115002"
        << QStringList{"18", "19", "20", "21", "22", "23"};
    QTest::newRow("seven-digit draw number shifts every column")
        << six << qint64(1000000) << crLf << true << QString() << true << " 100000"
        << QStringList{" 0", " 1", " 1", " 2", " 3", " 4"};
    QTest::newRow("hand edit: tail cut off by an editor is still an entry")
        << six << qint64(115002) << crLf << true << QStringLiteral(" 115002  03  11  17  25  33  40  ")
        << true << " 115002" << firstSix;
    QTest::newRow("hand edit: number 43 is no entry")
        << six << qint64(115002) << crLf << true << QStringLiteral(" 115002  03  43  ") << false << " 115002"
        << QStringList{"03", "43", "", "", "", ""};
    QTest::newRow("hand edit: a note after the picks is no entry, LF only")
        << six << qint64(115002) << QByteArray("\n") << true
        << QStringLiteral(" 115002  03  11  17  25  33  40  中了三個") << false << " 115002" << firstSix;
    QTest::newRow("hand edit: draw number without its leading blank is no entry")
        << six << qint64(115002) << crLf << true << QStringLiteral("115002  03  11  17  25  33  40  ")
        << false << "115002 " << QStringList{"3 ", "1 ", "7 ", "5 ", "3 ", "0 "};
}

void TestBetLogFormat::roundTrip() {
    QFETCH(QList<int>, picks);
    QFETCH(qint64, nextDrawNo);
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, lastLineEnded);
    QFETCH(QString, handEdit);
    QFETCH(bool, isEntry);

    // Write: an earlier entry, then this one, as two saves append them.
    const QString entry = BetLogFormat::entryText(fields(nextDrawNo, picks));
    const QByteArray written = BetLogFormat::fileBytes(BetLogFormat::entryText(fields(115001, {1, 2, 3}))) +
                               BetLogFormat::fileBytes(entry);
    QCOMPARE(written.count("\r\n"), 6);
    QVERIFY(written.endsWith("\r\n"));
    QStringList lines = BetLogFormat::splitLines(written);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(3), kHeader);
    // The memo's bet line is the file's: a selection in either cuts the same.
    QCOMPARE(BetLogFormat::memoLines(entry).last(), lines.at(5));

    // The log as it stands after the user's editor: the bet line edited, other line ends.
    if (!handEdit.isEmpty())
        lines[5] = handEdit;
    const QString text =
        lines.join(QString::fromLatin1(lineEnd)) + (lastLineEnded ? QString::fromLatin1(lineEnd) : QString());
    const QByteArray bytes = big5::encode(text);
    if (handEdit.isEmpty() && lineEnd == "\r\n" && lastLineEnded)
        QCOMPARE(bytes, written);

    // Read.
    const QStringList read = BetLogFormat::splitLines(bytes);
    QCOMPARE(read, lines);
    QCOMPARE(BetLogFormat::splitLines(text), lines);

    // Parse.
    const BetLogContents log = BetLogFormat::parse(read);
    QCOMPARE(log.entries.size(), isEntry ? 2 : 1);
    QCOMPARE(log.entries.at(0).line, 3);
    QCOMPARE(log.entries.at(0).drawNo, qint64(115001));
    QCOMPARE(log.entries.at(0).picks, setOf({1, 2, 3}));
    QCOMPARE(log.entries.at(0).header, kHeader);
    if (isEntry) {
        const BetLogEntry &e = log.entries.at(1);
        QCOMPARE(e.line, 6);
        QCOMPARE(e.header, kHeader);
        QCOMPARE(e.drawNo, nextDrawNo);
        QCOMPARE(e.picks, setOf(picks.mid(0, BetLogFormat::kMaxPicks)));
        QCOMPARE(e.pickCount(), std::min(int(picks.size()), BetLogFormat::kMaxPicks));
        QVERIFY(log.skippedLines.isEmpty());
    } else {
        QCOMPARE(log.skippedLines, QVector<int>{6}); // its header and separator are no faults
    }

    // Cut.
    QTEST(BetLogFormat::drawNoColumn(read.at(5)), "drawNoColumn");
    QStringList columns;
    for (int k = 0; k < 6; ++k)
        columns << BetLogFormat::numberColumn(read.at(5), k);
    QTEST(columns, "columns");
}

QTEST_GUILESS_MAIN(TestBetLogFormat)
#include "tst_betlogformat.moc"
