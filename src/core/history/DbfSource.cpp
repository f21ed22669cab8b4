// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/DbfSource.h"

#include "core/history/DrawText.h"
#include "core/table/Big5.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawFields.h"
#include "core/table/TableError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavri {

namespace {

// The language driver bytes of UTF-8 that tools write (none is standard; 0 says nothing).
bool saysUtf8(const QString &codePage) {
    const QString c = codePage.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    return c == QLatin1String("UTF8") || c == QLatin1String("65001");
}

bool saysBig5(const QString &codePage) {
    const QString c = codePage.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    return c == QLatin1String("BIG5") || c == QLatin1String("950") || c == QLatin1String("CP950") ||
           c == QLatin1String("MS950") || c == QLatin1String("BIG5HKSCS") || c == QLatin1String("WINDOWS950");
}

QByteArray dateText(const QDate &date) {
    if (date.year() < 1912)
        return date.toString(Qt::ISODate).toLatin1();
    return QByteArray::number(date.year() - 1911) + '.' + QByteArray::number(date.month()) + '.' +
           QByteArray::number(date.day());
}

} // namespace

QString codePageBeside(const QString &path) {
    const QFileInfo info(path);
    const QDir dir = info.dir();
    const QString base = info.completeBaseName();
    for (const QString &name : dir.entryList({base + QStringLiteral(".*")}, QDir::Files))
        if (QFileInfo(name).suffix().compare(QLatin1String("cpg"), Qt::CaseInsensitive) == 0) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                return QString::fromLatin1(f.read(64)).section(QLatin1Char('\n'), 0, 0).trimmed();
        }
    return {};
}

DbfRecordSource::DbfRecordSource(const QByteArray &bytes, const QString &codePage) : m_bytes(bytes) {
    dbf::Image image;
    try {
        image = dbf::validateAnyLayout(bytes, QStringLiteral("這個 dBASE 資料表"));
    } catch (const TableError &e) {
        m_read.readable = false;
        m_read.unreadableReason = e.message();
        m_bytes.clear();
        return;
    }
    const dbf::Header &h = image.header;
    QStringList missing;
    for (int i = 0; i < drawfield::Count; ++i) {
        const QLatin1String name(kDrawFieldDefs[i].name);
        for (const dbf::Field &f : h.fields)
            if (QString::fromLatin1(f.name).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                m_places[i] = {f.offset, f.width, f.type};
        if (m_places[i].width == 0 && i != drawfield::Total)
            missing << name;
    }
    QStringList names;
    for (const dbf::Field &f : h.fields)
        names << QString::fromLatin1(f.name);
    if (!missing.isEmpty()) {
        m_read.readable = false;
        m_read.unreadableReason =
            QStringLiteral("這個 dBASE 資料表沒有 %1 欄位（它的欄位是 %2）；要匯入的資料表要有 YEARNO、DATENO、WEEK、"
                           "L1～L7 這些欄位（TOTAL 可有可無），寬度和順序不拘")
                .arg(missing.join(QStringLiteral("、")), names.join(QStringLiteral("、")));
        m_bytes.clear();
        return;
    }
    // The character set: a .cpg beside the table says it; else the language driver byte
    // (0x78 and 0x00, which says nothing, are read as Big5; UTF-8 has no byte of its own).
    QString charset = QStringLiteral("Big5");
    if (!codePage.isEmpty()) {
        if (saysUtf8(codePage)) {
            m_utf8 = true;
            charset = QStringLiteral("UTF-8");
        } else if (!saysBig5(codePage)) {
            m_read.readable = false;
            m_read.unreadableReason =
                QStringLiteral("這個 dBASE 資料表旁的 .cpg 檔說它的文字是 %1；只能匯入 Big5（950）或 UTF-8 的資料表："
                               "請用原來的程式以 Big5 或 UTF-8 另存一份再匯入")
                    .arg(codePage);
            m_bytes.clear();
            return;
        }
    }
    m_headerLength = h.headerLength;
    m_recordLength = h.recordLength;
    m_records = int(h.recordCount);
    m_read.readAs = QStringLiteral("dBASE 資料表的欄位 %1，依欄位名稱對應，文字以 %2 讀取（第 N 行是第 N 筆記錄）")
                        .arg(names.join(QStringLiteral("、")), charset);
}

void DbfRecordSource::forEachRecord(const std::function<void(const RawRecord &)> &take, ImportLanes) const {
    RawRecord record;
    QByteArray texts[drawfield::Count];
    for (int r = 0; r < m_records; ++r) {
        const char *bytes = m_bytes.constData() + m_headerLength + qsizetype(r) * m_recordLength;
        if (bytes[0] == '*')
            continue;
        record.clear();
        record.startAt(r + 1);
        bool blank = true;
        for (int i = 0; i < drawfield::Count; ++i) {
            const Place &p = m_places[i];
            QByteArray raw(bytes + p.offset, p.width);
            // Blanks and NULs pad a field on the right, and right-align a number.
            while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\0'))
                raw.chop(1);
            if (p.type != 'C')
                raw = raw.trimmed();
            if (p.type == 'D' && raw.size() == 8) {
                const QDate date = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyyMMdd"));
                if (date.isValid())
                    raw = dateText(date);
            }
            texts[i] = m_utf8 ? raw : big5::decode(raw).toUtf8();
            for (const char c : raw)
                blank = blank && (c == ' ' || c == '\0');
            record.addField(texts[i].constData(), size_t(texts[i].size()), false);
        }
        if (!blank)
            take(record);
    }
}

} // namespace kavri
