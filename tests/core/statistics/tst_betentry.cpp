// SPDX-License-Identifier: GPL-3.0-or-later
// The bet entry and its pieces as plain text and bytes, and the cutting of a selected
// bet line into a comparison row.

#include "core/statistics/BetEntry.h"
#include "core/table/DataFiles.h"

#include "SavedBets.h"
#include "core/statistics/ComparisonSlice.h"

#include <QtTest>

using namespace kavri;
using kavri::test::range;

namespace {

// The 42 pick slots with the given numbers picked.
QVector<QString> slotsOf(const QList<int> &picks) {
    // Slot n - 1 holds number n, and a slot that isn't picked stays an empty string. The order of
    // the picks is lost here: 40, 3, 11 fill slots 39, 2 and 10. Each pick must be 1 to 42, as the
    // index isn't checked.
    QVector<QString> pickSlots(42);
    for (int n : picks)
        pickSlots[n - 1] = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return pickSlots;
}

// "01  02  ...  25": the line every pick of 25 or more gives.
QString line25() {
    // 25 numbers of two digits and 24 separators of two spaces make 50 + 48 = 98 characters.
    // join() puts separators only between numbers, so nothing follows the 25.
    QStringList numbers;
    for (int n = 1; n <= 25; ++n)
        numbers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return numbers.join(QStringLiteral("  "));
}

const QByteArray kBig5Time = QByteArray::fromHex("aec9b6a1");                // 時間
const QByteArray kBig5RandomJumps = QByteArray::fromHex("c048bef7a6b8bcc6"); // 隨機次數
// One full-width space is two bytes in Big5, so the tail is 48 bytes here but 24 characters in a
// QString.
const QByteArray kBig5LineTail = QByteArray::fromHex("a140").repeated(24);   // 24 full-width spaces

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row, so
// the two must be renamed together. entryForms has no table and runs once.
class TestBetEntry : public QObject {
    Q_OBJECT
private slots:
    void picksLine_data();
    void picksLine();
    void dropLastChars_data();
    void dropLastChars();
    void betLogPath_data();
    void betLogPath();
    void entryForms();
    void sliceBetLine_data();
    void sliceBetLine();
};

void TestBetEntry::picksLine_data() {
    QTest::addColumn<QList<int>>("picks");
    // Left empty in a row that has picks, it means the joined text isn't compared, only its
    // length.
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("line");

    QTest::newRow("no picks") << QList<int>{} << QString() << QString();
    QTest::newRow("one pick") << QList<int>{7} << "07"
                              << "07  ";
    // The picks are given out of order on purpose: the result follows the slots, not the order of
    // picking.
    QTest::newRow("picks 3, 11, 40 run together") << QList<int>{40, 3, 11} << "031140"
                                                  << "03  11  40  ";
    QTest::newRow("six picks, 24 characters") << QList<int>{3, 11, 17, 25, 33, 40} << "031117253340"
                                              << "03  11  17  25  33  40  ";
    // 94 characters are the first 24 numbers with the 23 separators between them; with the two
    // closing spaces that makes 24 * 4 = 96.
    QTest::newRow("24 picks end in two spaces")
        << range(1, 24) << QString() << line25().left(94) + QStringLiteral("  ");
    QTest::newRow("25 picks, 98 characters, none after the 25th") << range(1, 25) << QString() << line25();
    QTest::newRow("30 picks keep the 25 lowest") << range(1, 30) << QString() << line25();
    QTest::newRow("42 picks") << range(1, 42) << QString() << line25();
}

void TestBetEntry::picksLine() {
    QFETCH(QList<int>, picks);
    QFETCH(QString, joined);
    QFETCH(QString, line);

    const QString j = JoinPickedNumbers(slotsOf(picks));
    // Two digits per pick with no limit of 25: 30 picks still join to 60 characters, and only
    // PicksLine cuts.
    QCOMPARE(j.size(), 2 * picks.size());
    if (!joined.isEmpty() || picks.isEmpty())
        QCOMPARE(j, joined);
    QCOMPARE(PicksLine(j), line);
    // 24 numbers of four characters each plus a bare 25th: 96 + 2.
    if (picks.size() >= 25)
        QCOMPARE(PicksLine(j).size(), 98);
}

void TestBetEntry::dropLastChars_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("result");

    QTest::newRow("four of a program path") << "/opt/k/Kavri.exe" << 4 << "/opt/k/Kavri";
    QTest::newRow("none") << "Kavri" << 0 << "Kavri";
    QTest::newRow("all") << "Kavri" << 5 << "";
    QTest::newRow("more than the text") << "Kav" << 4 << "";
    QTest::newRow("empty text") << "" << 0 << "";
    // A negative count has to give an empty text. Plain QString::left(5 - -1) would return all of
    // "Kavri" instead.
    QTest::newRow("negative") << "Kavri" << -1 << "";
    QTest::newRow("Chinese characters count as one each") << "下注記錄" << 2 << "下注";
}

void TestBetEntry::dropLastChars() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, result);
    QCOMPARE(DropLastChars(text, n), result);
}

void TestBetEntry::betLogPath_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("path");

    QTest::newRow("program without extension keeps its name") << "/opt/kavri/"
                                                              << "Kavri"
                                                              << "/opt/kavri/Kavri.Txt";
    QTest::newRow("extension replaced") << "/opt/kavri/"
                                        << "Kavri.exe"
                                        << "/opt/kavri/Kavri.Txt";
    QTest::newRow("directory without separator") << "/opt/kavri"
                                                 << "Kavri"
                                                 << "/opt/kavri/Kavri.Txt";
    // The extension is looked for in the program name alone. Cutting the joined path at its last
    // dot would give "/opt/v1.Txt".
    QTest::newRow("dot in the directory is not an extension") << "/opt/v1.2/"
                                                              << "Kavri"
                                                              << "/opt/v1.2/Kavri.Txt";
    QTest::newRow("only the last extension") << "/d/"
                                             << "Kavri.run.exe"
                                             << "/d/Kavri.run.Txt";
    // Cutting at this dot would leave no name at all, only "/d/.Txt".
    QTest::newRow("leading dot is part of the name") << "/d/"
                                                     << ".kavri"
                                                     << "/d/.kavri.Txt";
}

void TestBetEntry::betLogPath() {
    QFETCH(QString, directory);
    QFETCH(QString, program);
    QFETCH(QString, path);
    QCOMPARE(BetLogPath(directory, program), path);
}

void TestBetEntry::entryForms() {
    BetEntryFields f;
    // The two leading blanks belong to the field; the entry puts one more before them, which gives
    // the three expected below.
    f.dateNo = QStringLiteral("  91.12.31");
    f.timeText = QStringLiteral("14.7.9");
    f.jumpMode = QStringLiteral("隨機次數");
    f.nextDrawNo = 115002;
    f.picksLine = QStringLiteral("03  11  17  25  33  40  ");
    const QString entry = BetEntryText(f);
    const QString tail(24, QChar(0x3000));

    QCOMPARE(entry,
             QStringLiteral("\r\n\r\n   91.12.31 時間14.7.9隨機次數\r\n") + QString(40, QLatin1Char('-')) +
                 QStringLiteral(" \r\n 115002  03  11  17  25  33  40  ") + tail + QStringLiteral("\r\n"));
    // The two line ends at the start become two empty lines, but the one at the end adds no sixth
    // line.
    QCOMPARE(BetEntryMemoLines(entry),
             QStringList({QString(), QString(), QStringLiteral("   91.12.31 時間14.7.9隨機次數"),
                          QString(40, QLatin1Char('-')) + QLatin1Char(' '),
                          QStringLiteral(" 115002  03  11  17  25  33  40  ") + tail}));

    // The file form loses the blank lines and blanks before the date, and nothing else: the blank
    // before 115002, the full-width tail and the last line end stay. Trimming both ends would drop
    // the tail too, since U+3000 counts as a space.
    const QByteArray expected = "91.12.31 " + kBig5Time + "14.7.9" + kBig5RandomJumps + "\r\n" +
                                QByteArray(40, '-') + " \r\n 115002  03  11  17  25  33  40  " +
                                kBig5LineTail + "\r\n";
    QCOMPARE(BetEntryFileBytes(entry), expected);
}

void TestBetEntry::sliceBetLine_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("keepBlanks");
    QTest::addColumn<QString>("drawNo");
    QTest::addColumn<QStringList>("cells");

    // Positions, counted from 0, that the rows below rest on: the draw number is cut from 0 to 6,
    // and the six cells are two characters each at 9, 13, 17, 21, 25 and 29. The last cell thus
    // ends at 30, so 31 characters are enough.
    const QString line = QStringLiteral(" 115002  03  11  17  25  33  40  ") + QString(24, QChar(0x3000));
    QTest::newRow("bet line from its first character")
        << line << false << "115002" << QStringList{"03", "11", "17", "25", "33", "40"};
    QTest::newRow("first 31 characters")
        << line.left(31) << false << "115002" << QStringList{"03", "11", "17", "25", "33", "40"};
    QTest::newRow("30 characters cut the sixth number")
        << line.left(30) << false << "115002" << QStringList{"03", "11", "17", "25", "33", "4"};
    QTest::newRow("row keeping blanks")
        << line << true << " 115002" << QStringList{"03", "11", "17", "25", "33", "40"};
    // Everything moves one place left, so the cell at 9 takes "3 " instead of "03" and loses the
    // blank.
    QTest::newRow("from the second character: one-digit fragments")
        << line.mid(1) << false << "115002" << QStringList{"3", "1", "7", "5", "3", "0"};
    QTest::newRow("20 characters fill three cells")
        << line.left(20) << false << "115002" << QStringList{"03", "11", "17", "", "", ""};
    QTest::newRow("one character") << "1" << false << "1" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("empty") << "" << true << "" << QStringList{"", "", "", "", "", ""};
    // The line end takes positions 2 and 3, so the draw number runs across it, and the cell at 9
    // gets the last two digits of 115002.
    QTest::newRow("two lines: CR LF counts as two characters")
        << QStringLiteral("ab\r\n 115002  03  11") << false << "ab\r\n 11"
        << QStringList{"02", "03", "11", "", "", ""};
    QTest::newRow("Chinese header line") << QStringLiteral(" 91.12.31 時間14.7.9隨機次數") << false
                                         << "91.12." << QStringList{"時", "4.", "9隨", "數", "", ""};
    // A character outside the Basic Multilingual Plane is two UTF-16 units; a slice may
    // take one of them.
    const QString face = QString::fromUcs4(U"\U0001F600");
    // The first pair sits at 10 and 11, the second at 14 and 15. The cell at 9 takes "a" and a
    // first half, the cell at 13 a blank and a first half.
    QTest::newRow("slice through a surrogate pair")
        << QStringLiteral("123456789a") + face + QStringLiteral("  ") + face << false << "1234567"
        << QStringList{QStringLiteral("a") + face.at(0), QString(face.at(0)), "", "", "", ""};
}

void TestBetEntry::sliceBetLine() {
    QFETCH(QString, selection);
    QFETCH(bool, keepBlanks);
    QFETCH(QString, drawNo);
    QFETCH(QStringList, cells);

    // The namespace is needed: inside the class the plain name finds the test slot, which takes no
    // arguments.
    const ComparisonSlice slice = kavri::sliceBetLine(selection, keepBlanks);
    QCOMPARE(slice.drawNo, drawNo);
    // Comparing whole lists also checks that there are six cells, even for an empty selection.
    QCOMPARE(QStringList(slice.cells.begin(), slice.cells.end()), cells);
}

QTEST_GUILESS_MAIN(TestBetEntry)
#include "tst_betentry.moc"
