// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved bet: the picks laid out as a bet line and the three-line entry built around it,
// in the memo's form (as built) and in the log file's form (trimmed, CR LF, Big5). The
// layout itself is the log's format (BetLogFormat).

#include "core/statistics/BetLogFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kavri {

// At most this many numbers go into one bet line.
constexpr int kMaxPicksPerLine = BetLogFormat::kMaxPicks;

// The 42 pick slots run together in slot order; empty slots add nothing.
QString JoinPickedNumbers(const QVector<QString> &pickSlots);

// The joined picks taken two characters at a time, each pair followed by two spaces, at
// most 25 pairs; the 25th pair is the end of the line and gets no spaces after it.
QString PicksLine(const QString &joinedPicks);

// text without its last n characters; the whole text for n = 0; empty when text is empty,
// n is negative or n exceeds its length.
QString DropLastChars(const QString &text, int n);

// The bet log beside the program: the program file's name with its extension, if it has
// one, replaced by ".Txt" ("Kavri" and "Kavri.exe" both give "Kavri.Txt").
QString BetLogPath(const QString &directory, const QString &programFileName);

using BetEntryFields = BetLogFormat::EntryFields;

// The entry as the memo receives it: CR LF CR LF, a space, the header, CR LF, the
// separator, CR LF, the bet line, CR LF.
QString BetEntryText(const BetEntryFields &fields);

// The memo's lines that an entry adds (two empty lines, header, separator, bet line).
QStringList BetEntryMemoLines(const QString &entryText);

// What the log file receives for an entry: the entry without leading and trailing
// characters of code 32 or below, then CR LF, in Big5.
QByteArray BetEntryFileBytes(const QString &entryText);

// Leading and trailing characters of code 32 or below removed (blanks, CR, LF, tabs...).
QString TrimControls(const QString &text);

} // namespace kavri
