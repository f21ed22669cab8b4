#include "history/Big5.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kavri::big5 {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

QStringDecoder &decoder()
{
    thread_local QStringDecoder d("Big5");
    return d;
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
    int runStart = i;
    auto flush = [&](int end) {
        if (end > runStart) {
            auto &d = decoder();
            d.resetState();
            out += d.decode(QByteArrayView(bytes + runStart, end - runStart));
        }
    };
    while (i < length) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
        } else if (isLeadByte(c) && i + 1 < length && isTrailByte(b[i + 1])) {
            i += 2;
        } else {
            flush(i);
            out += QChar(kReplacement);
            ++i;
            runStart = i;
        }
    }
    flush(length);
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
