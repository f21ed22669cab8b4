// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/Big5.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <vector>

namespace kavri::big5 {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

QStringDecoder &decoder()
{
    thread_local QStringDecoder d("Big5");
    return d;
}
// Each two-byte character is converted once through the codec and then looked up:
// a table is read in one pass of tens of thousands of short fields. Writes the character
// at out and returns the position after it; the rare pair that the codec turns into more
// than one character (outside the Basic Multilingual Plane) goes through text instead.
// The cache is the calling thread's, fetched once per decode (pairCache).
std::vector<char16_t> &pairCache() {
    thread_local std::vector<char16_t> cache(0x10000, 0);
    return cache;
}
QChar *decodePair(std::vector<char16_t> &cache, QChar *out, unsigned char lead, unsigned char trail,
                  QString &text) {
    const int key = lead << 8 | trail;
    char16_t &slot = cache[size_t(key)];
    if (slot == 0) {
        auto &d = decoder();
        d.resetState();
        const char pair[2] = {char(lead), char(trail)};
        text = d.decode(QByteArrayView(pair, 2));
        if (text.size() != 1) {
            if (text.isEmpty()) // no mapping
                text = QString(QChar(kReplacement));
            return nullptr;
        }
        slot = text.at(0).unicode();
    }
    *out = QChar(slot);
    return out + 1;
}
} // namespace

QString decode(const char *bytes, int length)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    int i = 0;
    // Eight bytes at a time while all of them are ASCII, the usual case.
    for (quint64 word; i + 8 <= length; i += 8) {
        std::memcpy(&word, b + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < length && b[i] < 0x80)
        ++i;
    if (i == length)
        return QString::fromLatin1(bytes, length);

    // Never more characters than bytes, but for a pair outside the Basic Multilingual
    // Plane: the text is written in place and grown only then.
    QString out(length, Qt::Uninitialized);
    QChar *p = out.data();
    for (int k = 0; k < i; ++k)
        *p++ = QLatin1Char(char(b[k]));
    QString wide;
    std::vector<char16_t> &cache = pairCache();
    while (i < length) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            *p++ = QLatin1Char(char(c));
            ++i;
        } else if (isLeadByte(c) && i + 1 < length && isTrailByte(b[i + 1])) {
            if (QChar *next = decodePair(cache, p, c, b[i + 1], wide)) {
                p = next;
            } else {
                const qsizetype at = p - out.constData();
                out.resize(out.size() + wide.size());
                p = out.data() + at;
                for (const QChar w : wide)
                    *p++ = w;
            }
            i += 2;
        } else {
            *p++ = QChar(kReplacement);
            ++i;
        }
    }
    out.truncate(p - out.constData());
    return out;
}

namespace {
QByteArray encodeThroughCodec(QStringView text)
{
    thread_local QStringEncoder e("Big5");
    e.resetState();
    return e.encode(text);
}

// What the codec writes for one character of the Basic Multilingual Plane, looked up
// after its first use (Big5 keeps no state between characters): one or two bytes in the
// low half, the length above them; 0 not yet known, kWhole when the character has to go
// through the codec with its neighbours.
constexpr quint32 kWhole = 0xFFFFFFFF;
quint32 encodedChar(char16_t c)
{
    thread_local std::vector<quint32> cache(0x10000, 0);
    quint32 &slot = cache[c];
    if (slot == 0) {
        const QChar one(c);
        const QByteArray bytes = encodeThroughCodec(QStringView(&one, 1));
        if (bytes.size() == 1)
            slot = 1u << 16 | quint8(bytes[0]);
        else if (bytes.size() == 2)
            slot = 2u << 16 | quint32(quint8(bytes[0])) << 8 | quint8(bytes[1]);
        else
            slot = kWhole;
    }
    return slot;
}
} // namespace

QByteArray encode(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() < 0x80)
        ++i;
    if (i == text.size())
        return text.toLatin1();
    if (!available())
        return encodeThroughCodec(text);
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *p = out.data();
    for (qsizetype k = 0; k < i; ++k)
        *p++ = char(text.at(k).unicode());
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (QChar::isSurrogate(c))
            return encodeThroughCodec(text);
        const quint32 coded = encodedChar(c);
        if (coded == kWhole)
            return encodeThroughCodec(text);
        if (coded >> 16 == 2)
            *p++ = char((coded >> 8) & 0xFF);
        *p++ = char(coded & 0xFF);
    }
    out.truncate(p - out.constData());
    return out;
}

namespace {
bool g_hiddenForTest = false;
}

bool available()
{
    static const bool valid = QStringEncoder("Big5").isValid() && QStringDecoder("Big5").isValid();
    return valid && !g_hiddenForTest;
}

void setAvailableForTest(bool available) { g_hiddenForTest = !available; }

QString firstUnencodable(const QString &text)
{
    if (!available()) {
        for (QChar c : text)
            if (c.unicode() >= 0x80)
                return QString(c);
        return {};
    }
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).unicode() < 0x80) {
            ++i;
            continue;
        }
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (length == 1 && !text.at(i).isSurrogate()) {
            // Whether the character comes back from its two bytes, worked out once.
            thread_local std::vector<qint8> stored(0x10000, 0);
            qint8 &known = stored[text.at(i).unicode()];
            if (known == 0) {
                const QString one(text.at(i));
                const QByteArray bytes = encode(one);
                known = bytes.size() == 2 && decode(bytes) == one ? 1 : -1;
            }
            if (known < 0)
                return QString(text.at(i));
            ++i;
            continue;
        }
        const QString one = text.mid(i, length);
        i += length;
        const QByteArray bytes = encode(one);
        if (bytes.size() != 2 || decode(bytes) != one)
            return one;
    }
    return {};
}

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
