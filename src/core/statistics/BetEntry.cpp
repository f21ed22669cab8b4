// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/BetEntry.h"

#include "core/table/Big5.h"

namespace kavri {

namespace {
// Builds the text of a saved bet and its two output forms. The pick slots are joined into one
// string, which is cut into spaced pairs and set under a header and a separator; the finished
// entry then becomes either memo lines or Big5 bytes for the log. The functions work on their
// arguments alone and touch no file.
const QString kCrLf = QStringLiteral("\r\n");
const QString kPairGap = QStringLiteral("  ");
// Pads the bet line for the printout; 24 full-width spaces, two Big5 bytes (A1 40) each.
const QString kLineTail = QString(24, QChar(0x3000));
} // namespace

QString JoinPickedNumbers(const QVector<QString> &pickSlots) {
    QString joined;
    for (const QString &slot : pickSlots)
        joined += slot;
    return joined;
}

QString PicksLine(const QString &joinedPicks) {
    QString line;
    int pairs = 0;
    for (int i = 0; i < joinedPicks.size() && pairs < kMaxPicksPerLine; i += 2) {
        if (pairs > 0)
            line += kPairGap;
        line += joinedPicks.mid(i, 2);
        ++pairs;
    }
    // With 25 pairs the line ends on the last pair, 98 characters long; 24 pairs end in the gap,
    // at 96.
    if (pairs > 0 && pairs < kMaxPicksPerLine)
        line += kPairGap;
    return line;
}

QString DropLastChars(const QString &text, int n) {
    if (text.isEmpty() || n < 0 || n > text.size())
        return {};
    return text.left(text.size() - n);
}

QString BetLogPath(const QString &directory, const QString &programFileName) {
    QString base = programFileName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) // a leading dot is part of the name, not an extension
        base.truncate(dot);
    QString dir = directory;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir + base + QStringLiteral(".Txt");
}

QString BetEntryText(const BetEntryFields &f) {
    return kCrLf + kCrLf + QLatin1Char(' ') + f.dateNo + QLatin1Char(' ') + QStringLiteral("時間") +
           f.timeText + f.jumpMode + kCrLf + QString(40, QLatin1Char('-')) + QLatin1Char(' ') + kCrLf +
           QLatin1Char(' ') + QString::number(f.nextDrawNo) + kPairGap + f.picksLine + kLineTail + kCrLf;
}

QStringList BetEntryMemoLines(const QString &entryText) {
    QString text = entryText;
    // Left in place, the closing line end would make the split add an empty sixth line after the
    // bet line.
    if (text.endsWith(kCrLf))
        text.chop(kCrLf.size());
    return text.split(kCrLf);
}

QString TrimControls(const QString &text) {
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QByteArray BetEntryFileBytes(const QString &entryText) {
    // The trim drops the two leading line ends and the header's first blank, but the full-width
    // tail stays, its code being above 32.
    return big5::encode(TrimControls(entryText) + kCrLf);
}

} // namespace kavri
