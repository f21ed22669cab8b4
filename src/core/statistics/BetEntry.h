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

// The joined picks laid out as the bet line's picks (BetLogFormat::picksLine): at most 25
// pairs, each followed by two spaces but the 25th.
QString PicksLine(const QString &joinedPicks);

// text without its last n characters; the whole text for n = 0; empty when text is empty,
// n is negative or n exceeds its length.
QString DropLastChars(const QString &text, int n);

// What an entry is built from: the current draw, the clock, the jump mode and the picks line.
using BetEntryFields = BetLogFormat::EntryFields;

// The entry as the memo receives it (BetLogFormat::entryText).
QString BetEntryText(const BetEntryFields &fields);

// The memo's lines that an entry adds (BetLogFormat::memoLines).
QStringList BetEntryMemoLines(const QString &entryText);

// What the log file receives for an entry (BetLogFormat::fileBytes).
QByteArray BetEntryFileBytes(const QString &entryText);

// Leading and trailing characters of code 32 or below removed (BetLogFormat::trimControls).
QString TrimControls(const QString &text);

} // namespace kavri
