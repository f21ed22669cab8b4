// Writes the fuzzer's seed corpus: small tables made by the project's own writer, and
// damaged copies of them like those the table tests reject or recover.
//   make_fuzz_seeds DIR

#include "core/table/DbfFormat.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace kavri;

namespace {

QVector<QStringList> draws(int count) {
    QVector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{QString::number(91001 + i),
                            QStringLiteral("  91.1.%1").arg(22 + i),
                            i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                            QStringLiteral("01"),
                            QStringLiteral("02"),
                            QStringLiteral("03"),
                            QStringLiteral("04"),
                            QStringLiteral("05"),
                            QStringLiteral("06"),
                            QStringLiteral("%1").arg(10 + i),
                            QStringLiteral("31")};
    return rows;
}

QByteArray tableBytes(const QString &dir, const QVector<QStringList> &rows, const QVector<int> &deleted = {},
                      const DrawFileOptions &options = {}) {
    const QString path = dir + QStringLiteral("/scratch.dbf");
    createDrawFile(path, rows, deleted, options);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

QByteArray patched(QByteArray b, int at, const QByteArray &with) {
    b.replace(at, with.size(), with);
    return b;
}

// Tables as other dBASE tools lay them out, which the project's writer never does: fields
// in another order or with extra ones, padding after the field list, another version byte,
// no field terminator. Byte mutations alone rarely build such a header.
struct Layout {
    QVector<dbf::Field> fields;
    int headerPadding = 0;
    unsigned char version = 0x03;
    bool terminator = true;
};

QByteArray layoutBytes(const Layout &layout, const QVector<QStringList> &rows) {
    dbf::Header h = dbf::makeHeader(layout.fields, quint32(rows.size()), 0x78);
    h.version = layout.version;
    QByteArray bytes = dbf::serializeHeader(h);
    if (!layout.terminator)
        bytes.chop(1);
    bytes.append(QByteArray(layout.headerPadding, '\0'));
    bytes[8] = char(bytes.size() & 0xFF);
    bytes[9] = char(bytes.size() >> 8);
    const auto &draw = DrawTable::layout();
    for (const QStringList &row : rows) {
        QByteArray record(1, ' ');
        for (const dbf::Field &f : h.fields) {
            QString text;
            for (int i = 0; i < draw.size(); ++i)
                if (f.name.compare(draw[i].name, Qt::CaseInsensitive) == 0 && i < row.size())
                    text = row[i];
            if (f.type == 'N')
                text = QStringLiteral("7");
            record += DrawTable::encodeField(text, f.width);
        }
        bytes += record;
    }
    bytes += dbf::kEndOfFile;
    return bytes;
}

QVector<dbf::Field> drawFields() {
    QVector<dbf::Field> fields;
    for (const FieldDef &f : DrawTable::layout())
        fields.append({QByteArray(f.name), 'C', f.width, 0});
    return fields;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 64;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    int written = 0;
    auto seed = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir + QStringLiteral("/seed-") + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size())
            ++written;
    };

    const QByteArray three = tableBytes(dir, draws(3));
    const int headerLength = quint8(three[8]) | quint8(three[9]) << 8;

    seed("empty-table", tableBytes(dir, {}));
    seed("one-draw", tableBytes(dir, draws(1)));
    seed("three-draws", three);
    seed("deleted-marks", tableBytes(dir, draws(5), {1, 3}));
    seed("all-deleted", tableBytes(dir, draws(2), {0, 1}));
    QVector<QStringList> blanks = draws(2);
    blanks[0][5] = QString(); // L3
    blanks[1] = QStringList{QString()};
    seed("blank-fields", tableBytes(dir, blanks));
    DrawFileOptions other;
    other.languageDriver = 0x4F;
    other.endOfFileMark = false;
    seed("other-driver-no-end-mark", tableBytes(dir, draws(2), {}, other));

    QByteArray badBig5 = three;
    const int week = int(badBig5.indexOf("91001")) + 6 + 10;
    badBig5[week] = char(0xFF);
    badBig5[week + 1] = char(0x80);
    seed("invalid-big5", badBig5);
    QByteArray behind = three;
    behind[4] = 2; // the header missed the last append
    seed("count-behind-records", behind);
    QByteArray partial = three;
    partial.chop(1);
    partial.append(" 0910", 5);
    seed("partial-record-at-end", partial);
    QByteArray lower = three;
    for (const char *name : {"YEARNO", "TOTAL"}) {
        const int at = int(lower.indexOf(name));
        lower.replace(at, int(qstrlen(name)), QByteArray(name).toLower());
    }
    seed("lower-case-names", lower);

    Layout reversed;
    for (const dbf::Field &f : drawFields())
        reversed.fields.prepend(f);
    seed("fields-in-reverse-order", layoutBytes(reversed, draws(3)));
    Layout extra;
    extra.fields = drawFields();
    extra.fields.insert(3, {QByteArray("MEMO"), 'C', 5, 0});
    extra.fields.append({QByteArray("AMOUNT"), 'N', 4, 0});
    seed("extra-fields", layoutBytes(extra, draws(3)));
    Layout padded;
    padded.fields = drawFields();
    padded.headerPadding = 263; // room some tools keep after the field list
    seed("header-padding", layoutBytes(padded, draws(2)));
    Layout version;
    version.fields = drawFields();
    version.version = 0x83;
    seed("version-0x83", layoutBytes(version, draws(2)));
    Layout unterminated;
    unterminated.fields = drawFields();
    unterminated.terminator = false;
    seed("no-field-terminator", layoutBytes(unterminated, draws(2)));
    Layout twice;
    twice.fields = drawFields();
    twice.fields.prepend({QByteArray("yearno"), 'C', 4, 0});
    seed("field-name-twice", layoutBytes(twice, draws(2)));
    seed("forty-draws", tableBytes(dir, draws(40), {5, 17, 39}));

    seed("damaged-empty-file", QByteArray());
    seed("damaged-header-too-short", three.left(20));
    seed("damaged-not-dbase", patched(three, 0, "\x07"));
    seed("damaged-header-length-beyond-file", patched(three, 8, QByteArray("\xff\x7f", 2)));
    seed("damaged-header-length-too-small", patched(three, 8, QByteArray("\x21\x00", 2)));
    seed("damaged-record-length", patched(three, 10, QByteArray("\x30\x00", 2)));
    seed("damaged-count-beyond-file", patched(three, 4, QByteArray("\x10\x00\x00\x00", 4)));
    seed("damaged-huge-count", patched(three, 4, QByteArray("\xff\xff\xff\xff", 4)));
    seed("damaged-deletion-flag", patched(three, headerLength, "X"));
    seed("damaged-missing-field", patched(three, 32 + 2 * 32, QByteArray("WEEX", 4)));
    seed("damaged-field-type", patched(three, 32 + 11, "N"));
    seed("damaged-field-width", patched(three, 32 + 16, "\x07"));
    seed("damaged-truncated-header", three.left(100));

    std::printf("%d seeds in %s\n", written, qPrintable(dir));
    return written == 0 ? 1 : 0;
}
