// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/BetLogFormat.h"

#include "core/table/Big5.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kavri::BetLogFormat {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kGap = QString(kGapWidth, QLatin1Char(' '));
const QString kTimeLabel = QStringLiteral("時間");
constexpr int kSeparatorHyphens = 40;
// Full-width spaces closing a bet line, padding it for the printout (Big5 A1 40 each).
constexpr int kLineTailSpaces = 24;
constexpr char16_t kFullWidthSpace = 0x3000;
constexpr int kMaxDrawNoDigits = 18; // still fits a qint64

// 1-based columns as they are told to the user: the numbers start at 10, 14, ..., 30.
static_assert(kDrawNoColumnWidth == 7 && numberColumnAt(0) == 9 && numberColumnAt(5) == 29);

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
// What may follow a bet line's numbers and a separator's hyphens.
bool isFill(QChar c) {
    return c.unicode() == ' ' || c.unicode() == kFullWidthSpace;
}

QString headerLine(const EntryFields &f) {
    return QLatin1Char(' ') + f.dateNo + QLatin1Char(' ') + kTimeLabel + f.timeText + f.jumpMode;
}

QString separatorLine() {
    return QString(kSeparatorHyphens, QLatin1Char('-')) + QLatin1Char(' ');
}

QString betLine(qint64 nextDrawNo, const QString &picks) {
    return QLatin1Char(' ') + QString::number(nextDrawNo) + kGap + picks +
           QString(kLineTailSpaces, QChar(kFullWidthSpace));
}

enum class LineKind { Empty, Separator, Bet, Other };

bool isEmptyLine(const QString &line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) { return isFill(c) || c == QLatin1Char('\t'); });
}

bool isSeparator(const QString &line) {
    if (line.size() < kSeparatorHyphens)
        return false;
    for (int i = 0; i < kSeparatorHyphens; ++i)
        if (line.at(i) != QLatin1Char('-'))
            return false;
    return std::all_of(line.begin() + kSeparatorHyphens, line.end(), isFill);
}

// " N  p1  p2  ...  p25" and then only fill; false for anything else.
bool parseBetLine(const QString &line, qint64 &drawNo, quint64 &picks) {
    const qsizetype n = line.size();
    const QChar *p = line.constData();
    if (n < 1 || p[0] != QLatin1Char(' '))
        return false;
    qsizetype i = 1;
    drawNo = 0;
    while (i < n && isDigit(p[i])) {
        if (i > kMaxDrawNoDigits)
            return false;
        drawNo = drawNo * 10 + (p[i].unicode() - '0');
        ++i;
    }
    const auto gapAt = [&](qsizetype at) {
        return at + kGapWidth <= n && p[at] == QLatin1Char(' ') && p[at + 1] == QLatin1Char(' ');
    };
    if (i == 1 || !gapAt(i))
        return false;
    i += kGapWidth;

    picks = 0;
    int count = 0;
    for (;;) {
        if (i + kNumberWidth > n || !isDigit(p[i]) || !isDigit(p[i + 1]))
            return false;
        const int number = (p[i].unicode() - '0') * 10 + (p[i + 1].unicode() - '0');
        if (number < 1 || number > kHighestNumber || (picks & (quint64(1) << number)))
            return false;
        picks |= quint64(1) << number;
        ++count;
        i += kNumberWidth;
        if (!gapAt(i)) {
            if (count < kMaxPicks)
                return false; // only the 25th number may end the line without its blanks
            break;
        }
        i += kGapWidth;
        if (count == kMaxPicks || i >= n || !isDigit(p[i]))
            break;
    }
    for (; i < n; ++i)
        if (!isFill(p[i]))
            return false;
    return true;
}

} // namespace

// ---- writing ----

QString picksLine(const QString &joinedPicks) {
    QString line;
    int pairs = 0;
    for (int i = 0; i < joinedPicks.size() && pairs < kMaxPicks; i += kNumberWidth) {
        if (pairs > 0)
            line += kGap;
        line += joinedPicks.mid(i, kNumberWidth);
        ++pairs;
    }
    if (pairs > 0 && pairs < kMaxPicks)
        line += kGap;
    return line;
}

QString entryText(const EntryFields &f) {
    return kLineEnd + kLineEnd + headerLine(f) + kLineEnd + separatorLine() + kLineEnd +
           betLine(f.nextDrawNo, f.picksLine) + kLineEnd;
}

QStringList memoLines(const QString &entryText) {
    QString text = entryText;
    if (text.endsWith(kLineEnd))
        text.chop(kLineEnd.size());
    return text.split(kLineEnd);
}

QString trimControls(const QString &text) {
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QByteArray fileBytes(const QString &entryText) {
    return big5::encode(trimControls(entryText) + kLineEnd);
}

QByteArray lineEndBytes() {
    return QByteArrayLiteral("\r\n");
}

// ---- reading ----

QStringList splitLines(const QString &text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList splitLines(const QByteArray &bytes) {
    QStringList lines;
    const char *data = bytes.constData();
    const char *const end = data + bytes.size();
    // The next CR and the next LF, each searched for again only once passed.
    const auto next = [end](const char *from, char c) {
        const void *at = std::memchr(from, c, size_t(end - from));
        return at ? static_cast<const char *>(at) : end;
    };
    const char *start = data;
    const char *cr = next(start, '\r'), *lf = next(start, '\n');
    while (start < end) {
        const char *stop = std::min(cr, lf);
        lines.append(big5::decode(start, int(stop - start)));
        if (stop == end)
            break;
        start = stop + 1;
        if (stop == cr && start < end && *start == '\n')
            ++start;
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
    return lines;
}

BetLogContents parse(const QStringList &lines) {
    const qsizetype count = lines.size();
    std::vector<LineKind> kinds(size_t(count), LineKind::Other);
    std::vector<qint64> drawNos(size_t(count), 0);
    std::vector<quint64> picks(size_t(count), 0);
    for (qsizetype i = 0; i < count; ++i) {
        const QString &line = lines.at(i);
        if (parseBetLine(line, drawNos[size_t(i)], picks[size_t(i)]))
            kinds[size_t(i)] = LineKind::Bet;
        else if (isSeparator(line))
            kinds[size_t(i)] = LineKind::Separator;
        else if (isEmptyLine(line))
            kinds[size_t(i)] = LineKind::Empty;
    }

    BetLogContents log;
    for (qsizetype i = 0; i < count; ++i) {
        switch (kinds[size_t(i)]) {
        case LineKind::Bet: {
            BetLogEntry e;
            e.line = int(i + 1);
            e.drawNo = drawNos[size_t(i)];
            e.picks = picks[size_t(i)];
            if (i >= 2 && kinds[size_t(i - 1)] == LineKind::Separator &&
                kinds[size_t(i - 2)] == LineKind::Other)
                e.header = lines.at(i - 2).trimmed();
            log.entries.append(e);
            break;
        }
        case LineKind::Other:
            // A line right above a separator is a header; any other is not understood.
            if (i + 1 >= count || kinds[size_t(i + 1)] != LineKind::Separator)
                log.skippedLines.append(int(i + 1));
            break;
        case LineKind::Separator:
        case LineKind::Empty:
            break;
        }
    }
    return log;
}

// ---- columns ----

QString drawNoColumn(const QString &line) {
    return line.mid(kDrawNoColumnAt, kDrawNoColumnWidth);
}

QString numberColumn(const QString &line, int k) {
    return line.mid(numberColumnAt(k), kNumberWidth);
}

} // namespace kavri::BetLogFormat
