// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DbfFormat.h"

#include "core/table/DrawTable.h"

#include <QFileInfo>

#include <algorithm>

namespace kavri::dbf {

namespace {
quint32 le32(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
int le16(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return int(p[0]) | int(p[1]) << 8;
}
// The file's name as its messages say it: "開獎資料庫 /path/LT.DBF", or another file's words.
[[noreturn]] void fail(const QString &file, const QString &what)
{
    throw TableOpenError(QStringLiteral("%1 已損毀：%2").arg(file, what));
}

// The field of the draw's layout that a file's fields do not have as the table has it, in
// words; empty when every one is there with its type and width.
QString layoutDifference(const Header &h)
{
    for (const FieldDef &def : DrawTable::layout()) {
        const Field *found = nullptr;
        for (const Field &f : h.fields)
            if (QString::fromLatin1(f.name).compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0)
                found = &f;
        if (!found)
            return QStringLiteral("缺少欄位 %1").arg(QLatin1String(def.name));
        if (found->type != 'C' || found->width != def.width)
            return QStringLiteral("欄位 %1 應為寬度 %2 的字元欄位（檔案中為 %3 型、寬度 %4）")
                .arg(QLatin1String(def.name))
                .arg(def.width)
                .arg(QChar::fromLatin1(found->type))
                .arg(found->width);
    }
    return {};
}
} // namespace

Image validate(const QByteArray &file, const QString &path)
{
    // A whole dBASE file, but not the table's layout: another program's table, to be
    // imported rather than opened.
    Image image = validateAnyLayout(file, QStringLiteral("開獎資料庫 %1").arg(path));
    if (const QString difference = layoutDifference(image.header); !difference.isEmpty())
        throw TableOpenError(
            QStringLiteral("開獎資料庫 %1 的欄位不是 Kavri 的配置：%2。這像是另一個程式寫的 dBASE 資料表；"
                           "請把它改成別的名稱（例如 other.dbf），再用 Kavri --import other.dbf"
                           "（或視窗的「匯入開獎資料…」）匯入它的開獎資料。")
                .arg(path, difference));
    return image;
}

Image validateAnyLayout(const QByteArray &file, const QString &path)
{
    const qint64 size = file.size();
    if (size < kHeaderSize + 1)
        fail(path, QStringLiteral("檔頭不完整（檔案只有 %1 位元組）").arg(size));

    Image image;
    Header &h = image.header;
    h.version = static_cast<unsigned char>(file[0]);
    h.recordCount = le32(file, 4);
    h.headerLength = le16(file, 8);
    h.recordLength = le16(file, 10);
    h.languageDriver = static_cast<unsigned char>(file[29]);

    if ((h.version & 0x07) != 0x03)
        fail(path, QStringLiteral("不是 dBASE 資料表（版本位元組 0x%1）").arg(h.version, 2, 16, QLatin1Char('0')));
    if (h.headerLength < kHeaderSize + kDescriptorSize + 1 || h.headerLength > size)
        fail(path, QStringLiteral("檔頭長度 %1 不合理").arg(h.headerLength));

    int offset = 1;
    for (int at = kHeaderSize; at < h.headerLength; at += kDescriptorSize) {
        if (file[at] == kFieldTerminator)
            break;
        if (at + kDescriptorSize > h.headerLength)
            fail(path, QStringLiteral("欄位描述超出檔頭"));
        Field f;
        const QByteArray rawName = file.mid(at, 11);
        const int nul = rawName.indexOf('\0');
        f.name = nul >= 0 ? rawName.left(nul) : rawName;
        f.type = file[at + 11];
        f.width = static_cast<unsigned char>(file[at + 16]);
        f.offset = offset;
        if (f.name.isEmpty() || f.width == 0)
            fail(path, QStringLiteral("第 %1 個欄位描述不正確").arg(h.fields.size() + 1));
        offset += f.width;
        h.fields.append(f);
    }
    if (h.fields.isEmpty())
        fail(path, QStringLiteral("沒有任何欄位"));
    if (offset != h.recordLength)
        fail(path, QStringLiteral("記錄長度 %1 與欄位寬度總和 %2 不符").arg(h.recordLength).arg(offset));

    const qint64 dataBytes = size - h.headerLength;
    if (qint64(h.recordCount) * h.recordLength > dataBytes)
        fail(path, QStringLiteral("檔頭記載 %1 筆記錄，但檔案大小只容得下 %2 筆")
                       .arg(h.recordCount)
                       .arg(dataBytes / h.recordLength));

    auto flagOk = [&](qint64 record) {
        const char flag = file[qsizetype(h.headerLength + record * h.recordLength)];
        return flag == ' ' || flag == '*';
    };
    for (quint32 r = 0; r < h.recordCount; ++r)
        if (!flagOk(r))
            fail(path, QStringLiteral("第 %1 筆記錄的刪除旗標不正確").arg(r + 1));

    image.recordsEnd = h.headerLength + qint64(h.recordCount) * h.recordLength;
    image.tailBytes = size - image.recordsEnd;
    image.cleanTail =
        image.tailBytes == 0 || (image.tailBytes == 1 && file[qsizetype(image.recordsEnd)] == kEndOfFile);
    if (!image.cleanTail) {
        qint64 whole = h.recordCount;
        const qint64 wholeRecords = dataBytes / h.recordLength;
        while (whole < wholeRecords && flagOk(whole))
            ++whole;
        image.uncountedRecords = int(whole - h.recordCount);
    }
    return image;
}

Header makeHeader(const QVector<Field> &fields, quint32 recordCount, unsigned char languageDriver)
{
    Header h;
    h.languageDriver = languageDriver;
    h.recordCount = recordCount;
    // For the 11 draw fields this gives 32 + 11 * 32 + 1 = 385.
    h.headerLength = kHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    int offset = 1;
    for (Field f : fields) {
        f.offset = offset;
        offset += f.width;
        h.fields.append(f);
    }
    h.recordLength = offset;
    return h;
}

QByteArray serializeHeader(const Header &h)
{
    QByteArray out(h.headerLength, '\0');
    auto put16 = [&](int at, int v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char((v >> 8) & 0xFF);
    };
    out[0] = char(h.version);
    putUpdateDate(out, updateDate());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((h.recordCount >> (8 * i)) & 0xFF);
    put16(8, h.headerLength);
    put16(10, h.recordLength);
    out[29] = char(h.languageDriver);
    int at = kHeaderSize;
    for (const Field &f : h.fields) {
        // At most 10 bytes of the name go in, so its eleventh stays NUL and ends it.
        for (int i = 0; i < f.name.size() && i < 10; ++i)
            out[at + i] = f.name[i];
        out[at + 11] = f.type;
        out[at + 16] = char(f.width);
        at += kDescriptorSize;
    }
    out[at] = kFieldTerminator;
    return out;
}

namespace {
QDate g_fixedUpdateDate;
} // namespace

void fixUpdateDate(const QDate &day)
{
    g_fixedUpdateDate = day;
}

QDate fixedUpdateDate()
{
    return g_fixedUpdateDate;
}

QDate updateDate()
{
    return g_fixedUpdateDate.isValid() ? g_fixedUpdateDate : QDate::currentDate();
}

void putUpdateDate(QByteArray &header, const QDate &day)
{
    if (header.size() < 4)
        return;
    const QDate written = std::clamp(day, QDate(1900, 1, 1), QDate(2155, 12, 31));
    header[1] = char(written.year() - 1900);
    header[2] = char(written.month());
    header[3] = char(written.day());
}

QDate lastUpdateDate(const QByteArray &header)
{
    if (header.size() < 4)
        return {};
    // quint8 keeps the bytes unsigned: 2030 is stored as 130, which a signed char would read as a
    // negative number.
    return QDate(1900 + quint8(header[1]), quint8(header[2]), quint8(header[3]));
}

} // namespace kavri::dbf
