// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Big5 text of the table and the bet log. Decoding never fails: a byte that cannot start
// or finish a Big5 character reads as U+FFFD, so damaged text shows as visible marks.

#include <QByteArray>
#include <QString>

namespace kavri::big5 {

QString decode(const char *bytes, int length);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), int(bytes.size())); }
QByteArray encode(const QString &text);
// Whether the Big5 codec is there at all (it comes with the C library's or ICU's tables).
bool available();
// Tests: act as if the codec were missing (false) or as it is (true).
void setAvailableForTest(bool available);
// The first character of text that Big5 cannot store (empty when there is none): the
// codec would write "?" in its place.
QString firstUnencodable(const QString &text);
// Length of the longest prefix of bytes, at most width, that ends on a character boundary.
int fitWidth(const QByteArray &bytes, int width);
inline bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
inline bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

} // namespace kavri::big5
