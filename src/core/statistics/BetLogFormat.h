// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bet log's text format, the one place that knows it: how a saved bet is written (the
// memo's form and the file's), how the log's lines are read back as entries, and where a
// bet line's columns stand. Every offset, width, separator and header text of the log is here.
//
// In the file an entry is three lines, each ended by CR LF, in Big5:
//   header     DATENO (leading blanks dropped), a blank, "時間", the clock text, the jump mode
//   separator  40 hyphens and a blank
//   bet line   a blank, the next draw number, two blanks, the picks each followed by two
//              blanks (the 25th without them), 24 full-width spaces

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

namespace kavri {

// One bet line of the log: " N  p1  p2  ..." (see BetLogFormat::parse).
struct BetLogEntry {
    int line = 0;      // 1-based line number of the bet line in the log
    QString header;    // the header line above its separator; empty when there is none
    qint64 drawNo = 0; // N, the draw the bet was saved for
    quint64 picks = 0; // bit n stands for number n (a NumberSet)
    int pickCount() const { return int(qPopulationCount(picks)); }
};

struct BetLogContents {
    QVector<BetLogEntry> entries; // in the log's order
    QVector<int> skippedLines;    // 1-based numbers of the lines that were none of the three
};

namespace BetLogFormat {

// A bet line holds at most this many numbers, each one of "01".."42".
constexpr int kMaxPicks = 25;
constexpr int kHighestNumber = 42;
constexpr int kNumberWidth = 2;
// The blanks after the draw number and after each number of a bet line.
constexpr int kGapWidth = 2;

// ---- writing ----

struct EntryFields {
    QString dateNo;        // DATENO of the current draw, as stored (leading blanks kept)
    QString timeText;      // the main window's status-bar clock
    QString jumpMode;      // caption of the selected jump mode
    qint64 nextDrawNo = 0; // YEARNO of the current draw plus one
    QString picksLine;
};

// The joined two-character numbers laid out as a bet line's picks: each pair followed by
// the gap, at most kMaxPicks pairs; the last possible pair ends the line without the gap.
QString picksLine(const QString &joinedPicks);

// The entry as the memo receives it: CR LF CR LF, a blank, the header, CR LF, the
// separator, CR LF, the bet line, CR LF.
QString entryText(const EntryFields &fields);

// The memo's lines that an entry adds (two empty lines, header, separator, bet line).
QStringList memoLines(const QString &entryText);

// What the log file receives for an entry: the entry without leading and trailing
// characters of code 32 or below, then CR LF, in Big5.
QByteArray fileBytes(const QString &entryText);

// Leading and trailing characters of code 32 or below removed (blanks, CR, LF, tabs...).
QString trimControls(const QString &text);

// The line end a log's lines are written with, CR LF.
QByteArray lineEndBytes();
// A line of the log ends at CR or LF: CR LF, a lone LF and a lone CR each end one.
inline bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// ---- reading ----

// Text split into lines at every line end; a line end at the end adds no empty line.
QStringList splitLines(const QString &text);
// The log's bytes split the same way, each line decoded from Big5 on its own (bytes that
// are not Big5 read as U+FFFD). CR and LF are never part of a Big5 character (its second
// byte is 0x40 or above), so the bytes can be cut before they are decoded.
QStringList splitLines(const QByteArray &bytes);

// The log's lines as the save writes them: a header line, a separator of 40 hyphens, then
// the bet line. A bet line is a blank, a draw number of digits, two blanks, then one to 25
// distinct numbers "01".."42", each followed by two blanks (the 25th may end without them),
// then only blanks or full-width spaces. Every bet line is an entry, with the line before
// its separator as its header when there is one. A line that is none of header, separator
// or bet line (a hand edit, a damaged line) is skipped and counted; an empty line holds
// nothing and is passed over.
BetLogContents parse(const QStringList &lines);

// ---- columns ----

// The columns of a bet line stand where a six-digit next draw number (YEARNO is six
// characters) puts them; a number of another length shifts every later column.
constexpr int kColumnDrawNoDigits = 6;
// The draw number's column: the bet line's leading blank and the six digits.
constexpr int kDrawNoColumnAt = 0;
constexpr int kDrawNoColumnWidth = 1 + kColumnDrawNoDigits;
// 0-based position of the k-th number's column (k = 0 for the first), kNumberWidth wide.
constexpr int numberColumnAt(int k) {
    return kDrawNoColumnWidth + kGapWidth + k * (kNumberWidth + kGapWidth);
}

// The text standing in those columns, taken as it is: whatever text a user selected is cut
// at the same places, a column past the end of the text is cut there or empty, and nothing
// checks what the text is.
QString drawNoColumn(const QString &line);
QString numberColumn(const QString &line, int k);

} // namespace BetLogFormat

} // namespace kavri
