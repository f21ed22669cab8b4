// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/Tallies.h"

#include "core/draws/NumberText.h"

namespace kavri {

// Keeps 42 counters as text and does arithmetic on them by converting at each use. Recording goes
// through add, which reads with value and writes with setText, so the change callback runs for
// each raised tally; computeSums only reads. A text that value rejects ends any of these with
// TallyError.
TallyError::TallyError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' 不是有效的整數值").arg(text).toStdString()) {}

Tallies::Tallies() {
    m_texts.fill(QStringLiteral("0"));
}

QString Tallies::text(int n) const {
    return m_texts.at(n - 1);
}

void Tallies::setText(int n, const QString &text) {
    QString &slot = m_texts.at(n - 1);
    // An unchanged text makes no call. The slot is written before the call, so the callback
    // already reads the new text.
    if (slot == text)
        return;
    slot = text;
    if (m_onChanged)
        m_onChanged(n);
}

int Tallies::value(int n) const {
    const QString &text = m_texts.at(n - 1);
    // Only plain decimal digits, as the counters are written; the library conversion
    // would also take blanks around the number.
    bool digits = !text.isEmpty();
    for (int i = 0; i < text.size() && digits; ++i) {
        const QChar c = text.at(i);
        // A minus passes only in first place: "-3" goes on to the conversion, "3-" and " 3" do
        // not.
        digits = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (i == 0 && c == QLatin1Char('-'));
    }
    const std::optional<qint32> value = digits ? parseDecimalInt(text) : std::nullopt;
    if (!value)
        throw TallyError(text);
    return *value;
}

void Tallies::add(int n, int amount) {
    setText(n, QString::number(value(n) + amount));
}

void recordTiles(const QStringList &tileTexts, Tallies &tallies) {
    for (const QString &tile : tileTexts) {
        for (int n = 1; n <= Tallies::kNumbers; ++n) {
            if (tile == numberText(n))
                tallies.add(n, 1);
        }
    }
}

TallySums computeSums(const Tallies &tallies) {
    TallySums sums;
    for (int row = 0; row < 10; ++row) {
        for (int n = 1; n <= Tallies::kNumbers; ++n) {
            // Row 0 takes 1, 11, 21, 31 and 41; row 9, digit 0, takes 10, 20, 30 and 40.
            if (n % 10 == kTailDigits[row])
                sums.tails[row] += tallies.value(n);
        }
    }
    for (int row = 0; row < 10; ++row)
        (kTailDigits[row] % 2 ? sums.odd : sums.even) += sums.tails[row];
    return sums;
}

bool tallyMarked(const QString &tallyText, const QString &highlightText) {
    return !highlightText.isEmpty() && tallyText == highlightText;
}

} // namespace kavri
