// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-number tallies of the statistics board. A tally is kept as the text its counter
// shows, a decimal integer without sign or leading zeros: every reader converts the text,
// every writer writes the new integer back as text, and the highlight compares texts.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <stdexcept>

namespace kavri {

// A counter text that is not a decimal integer.
class TallyError : public std::runtime_error {
public:
    explicit TallyError(const QString &text);
    QString message() const { return QString::fromUtf8(what()); }
};

class Tallies {
public:
    static constexpr int kNumbers = 42;

    Tallies(); // every tally "0"

    QString text(int n) const; // n = 1..42
    // Puts a text in as it stands; only the tally arithmetic below writes tallies in use.
    void setText(int n, const QString &text);
    int value(int n) const;      // throws TallyError
    void add(int n, int amount); // throws TallyError; the text is left as it was then

    // Called with n after tally n's text changed.
    void setOnChanged(std::function<void(int)> onChanged) { m_onChanged = std::move(onChanged); }

private:
    std::array<QString, kNumbers> m_texts;
    std::function<void(int)> m_onChanged;
};

// One record of the shake board: for each tile in order, the tally of the number it shows
// goes up by one ("00" and other texts add nothing). A tally that is not an integer stops
// the recording there; tallies raised before it keep their new values.
void recordTiles(const QStringList &tileTexts, Tallies &tallies);

// The sums that "統計" shows. tails[i] is the sum of the tail digit in row i of the board's
// table, digits 1, 2, ..., 9, 0.
struct TallySums {
    std::array<int, 10> tails{};
    int odd = 0;
    int even = 0;
};
TallySums computeSums(const Tallies &tallies); // throws TallyError

// The tail digit of each row of the sums table.
constexpr std::array<int, 10> kTailDigits{1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// The tally highlight: a counter is marked when its text equals the spin edit's text.
// Texts, not numbers: "10" must not mark "010", and an empty text marks nothing.
bool tallyMarked(const QString &tallyText, const QString &highlightText);

} // namespace kavri
