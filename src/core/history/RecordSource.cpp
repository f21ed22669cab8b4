// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/RecordSource.h"

namespace kavri {

QString separatorName(Separator separator) {
    switch (separator) {
    case Separator::Comma:
        return QStringLiteral("逗號");
    case Separator::Semicolon:
        return QStringLiteral("分號");
    case Separator::Tab:
        return QStringLiteral("定位字元（Tab）");
    case Separator::Blanks:
        return QStringLiteral("空白");
    }
    return {};
}

// A kept field as a text: the bytes as UTF-8, a field longer than any column cut to as
// much as a message shows of it.
QString RawRecord::fieldText(QByteArrayView data, bool cut) const {
    const qsizetype length = data.size();
    if (length == 0)
        return QString();
    if (length > 3 || cut) {
        QString s = QString::fromUtf8(data);
        if (cut || s.size() > TextRecord::kKeptFieldLength) {
            s.truncate(TextRecord::kKeptFieldLength);
            s += QChar(0x2026);
        }
        return s;
    }
    quint32 key = quint32(length) << 24;
    for (qsizetype i = 0; i < length; ++i)
        key |= quint32(quint8(data[i])) << (8 * i);
    auto it = m_shortTexts.find(key);
    if (it == m_shortTexts.end())
        it = m_shortTexts.insert(key, QString::fromUtf8(data));
    return *it;
}

TextRecord RawRecord::text() const {
    TextRecord record;
    record.line = m_line;
    record.fieldCount = m_fieldCount;
    record.fields.reserve(m_kept);
    for (int i = 0; i < m_kept; ++i)
        record.fields.append(fieldText(field(i), m_cut[i]));
    return record;
}

} // namespace kavri
