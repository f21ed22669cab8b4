// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/BetEntry.h"

namespace kavri {

QString JoinPickedNumbers(const QVector<QString> &pickSlots) {
    QString joined;
    for (const QString &slot : pickSlots)
        joined += slot;
    return joined;
}

QString PicksLine(const QString &joinedPicks) {
    return BetLogFormat::picksLine(joinedPicks);
}

QString DropLastChars(const QString &text, int n) {
    if (text.isEmpty() || n < 0 || n > text.size())
        return {};
    return text.left(text.size() - n);
}

QString BetEntryText(const BetEntryFields &f) {
    return BetLogFormat::entryText(f);
}

QStringList BetEntryMemoLines(const QString &entryText) {
    return BetLogFormat::memoLines(entryText);
}

QString TrimControls(const QString &text) {
    return BetLogFormat::trimControls(text);
}

QByteArray BetEntryFileBytes(const QString &entryText) {
    return BetLogFormat::fileBytes(entryText);
}

} // namespace kavri
