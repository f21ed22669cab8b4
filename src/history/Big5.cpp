/*
 * Converts text between QString and the Big5 bytes of fixed-width table fields. Plain ASCII
 * bypasses the codec in both directions, and decoded pairs are remembered per thread.
 * firstUnencodable() finds a character that would not survive the round trip through encode() and
 * decode(), and fitWidth() tells where encoded bytes can be cut without splitting a pair.
 */
#include "history/Big5.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace kavri::big5 {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

QStringDecoder &decoder()
{
    // A decoder carries state between calls, so each thread has its own.
    thread_local QStringDecoder d("Big5");
    return d;
}
// Each two-byte character is converted once through the codec and then looked up:
// a table is read in one pass of tens of thousands of short fields.
void appendPair(QString &out, unsigned char lead, unsigned char trail)
{
    // One slot for each lead and trail combination, 128 KB per thread; 0 marks a pair not
    // converted yet.
    thread_local std::vector<char16_t> cache(0x10000, 0);
    const int key = lead << 8 | trail;
    char16_t &slot = cache[size_t(key)];
    if (slot == 0) {
        auto &d = decoder();
        // Keeps a broken earlier pair from affecting this one.
        d.resetState();
        const char pair[2] = {char(lead), char(trail)};
        const QString text = d.decode(QByteArrayView(pair, 2));
        if (text.size() != 1) { // outside the Basic Multilingual Plane, or no mapping
            out += text.isEmpty() ? QString(QChar(kReplacement)) : text;
            return;
        }
        slot = text.at(0).unicode();
    }
    out += QChar(slot);
}
} // namespace

QString decode(const char *bytes, int length)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    int i = 0;
    while (i < length && b[i] < 0x80)
        ++i;
    if (i == length)
        return QString::fromLatin1(bytes, length);

    QString out;
    out.reserve(length);
    out += QLatin1String(bytes, i);
    while (i < length) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            out += QLatin1Char(char(c));
            ++i;
        } else if (isLeadByte(c) && i + 1 < length && isTrailByte(b[i + 1])) {
            appendPair(out, c, b[i + 1]);
            i += 2;
        } else {
            // A byte that starts no valid pair becomes one replacement character, and reading
            // resumes at the very next byte.
            out += QChar(kReplacement);
            ++i;
        }
    }
    return out;
}

QByteArray encode(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    thread_local QStringEncoder e("Big5");
    e.resetState();
    return e.encode(text);
}

bool available()
{
    static const bool valid = QStringEncoder("Big5").isValid() && QStringDecoder("Big5").isValid();
    return valid;
}

QString firstUnencodable(const QString &text)
{
    if (!available()) {
        for (QChar c : text)
            if (c.unicode() >= 0x80)
                return QString(c);
        return {};
    }
    for (qsizetype i = 0; i < text.size();) {
        // Keeps the two halves of a surrogate pair together as one character.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length;
        if (one.at(0).unicode() < 0x80)
            continue;
        const QByteArray bytes = encode(one);
        // Demands two bytes that decode to the same character, which rules out a substitute
        // written by the codec.
        if (bytes.size() != 2 || decode(bytes) != one)
            return one;
    }
    return {};
}

// With width 3, two double-byte characters give 2, because the second would end at byte 4.
int fitWidth(const QByteArray &bytes, int width)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int n = int(bytes.size());
    int i = 0;
    while (i < n && i < width) {
        const int step = (isLeadByte(b[i]) && i + 1 < n) ? 2 : 1;
        if (i + step > width)
            break; // a two-byte character across the width: drop its lone lead byte
        i += step;
    }
    return i;
}

} // namespace kavri::big5
