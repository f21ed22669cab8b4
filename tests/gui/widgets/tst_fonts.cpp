// SPDX-License-Identifier: GPL-3.0-or-later
// Every font the windows name must show Chinese text in the Traditional Chinese Ming face,
// never as empty boxes, and Latin text in its metric-compatible face.

#include "gui/widgets/Fonts.h"

#include <QtTest>

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// The families (in lower case) of the faces that draw text in font, and whether any glyph
// is missing.
struct Drawn {
    // A set, because one text may be split over several faces when the first lacks some
    // characters.
    QSet<QString> families;
    bool missingGlyph = false;
};

// Lays the text out as Qt would for painting, so font substitution and fallback take part. The
// glyph runs exist only after a line has been created and the layout ended.
Drawn draw(const QString &text, const QFont &font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn drawn;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        drawn.families.insert(run.rawFont().familyName().toLower());
        // Glyph index 0 is the font's own "missing character" glyph, usually seen as an empty box.
        for (quint32 glyph : run.glyphIndexes())
            drawn.missingGlyph |= glyph == 0;
    }
    return drawn;
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    // Runs before all test functions, so the substitutions are in place when the first font is
    // resolved.
    void initTestCase() { kavri::installFontSubstitutions(); }
    void chineseText_data();
    void chineseText();
    void latinText_data();
    void latinText();
};

void TestFonts::chineseText_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("designFont");
    // Each of the five families gives two rows: by name, where the font is made directly from the
    // family, and as design font, where designFont builds it.
    for (const char *family : {"MS Sans Serif", "細明體", "Arial", "Book Antiqua", "System"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 by name").arg(QString::fromUtf8(family))))
            << QString::fromUtf8(family) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 as design font").arg(QString::fromUtf8(family))))
            << QString::fromUtf8(family) << true;
    }
}

void TestFonts::chineseText() {
    QFETCH(QString, family);
    QFETCH(bool, designFont);
    QFont font = designFont ? kavri::designFont(family, 16, true) : QFont(family);
    font.setPixelSize(16);
    const Drawn drawn = draw(QStringLiteral("開獎資料庫有空白或開獎資料庫已損毀特１"), font);
    QVERIFY(!drawn.missingGlyph);
    // Compares the whole set, so a single character borrowed from another face fails the test even
    // if no glyph is missing.
    QCOMPARE(drawn.families, QSet<QString>{kavri::chineseFontFamily().toLower()});
}

void TestFonts::latinText_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "liberation sans";
    QTest::newRow("Arial") << "Arial"
                           << "liberation sans";
    QTest::newRow("Book Antiqua") << "Book Antiqua"
                                  << "liberation serif";
}

void TestFonts::latinText() {
    QFETCH(QString, family);
    const Drawn drawn = draw(QStringLiteral("Quendra V 1.00"), kavri::designFont(family, 16));
    QVERIFY(!drawn.missingGlyph);
    QTEST(*drawn.families.cbegin(), "face");
    // With exactly one family in the set, the face compared above is the one that drew the whole
    // text.
    QCOMPARE(drawn.families.size(), 1);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
