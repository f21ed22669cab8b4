// SPDX-License-Identifier: GPL-3.0-or-later
// The effect label: its settings and their defaults, what it paints (checked pixel by pixel
// on rendered images, with text drawn without antialiasing) and its blinking, driven tick
// by tick.

#include "gui/widgets/DesignColors.h"
#include "gui/widgets/TDRLabel.h"

#include "WindowParts.h"

#include <QtTest>

#include <QImage>
#include <QPainter>
#include <QTimer>

using kavri::TDRLabel;
using namespace kavri::colors;
using kavri::test::blinkTimer;
namespace sys = kavri::systemColors;

namespace {

// Four clearly different colours, so the colour of a pixel tells which layer painted it last:
// background, shadow or text. kUnpainted is given to no label; finding it in an image means the
// label left that pixel alone.
const QColor kBack(255, 255, 255);
const QColor kShadow(255, 0, 0);
const QColor kText(0, 0, 255);
const QColor kUnpainted(10, 20, 30);

// A label whose text is drawn with sharp edges, so every pixel is one of the set colours.
std::unique_ptr<TDRLabel> makeLabel(const QString &text = QStringLiteral("W8")) {
    auto label = std::make_unique<TDRLabel>();
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    label->setFont(font);
    label->setText(text);
    label->setColor(kBack);
    label->setShadowColor(kShadow);
    label->setFontColor(kText);
    // An explicit size makes the labels built here start from the same 40 by 24 area, so the text
    // pixels found in one image can serve as the expectation for another.
    label->resize(40, 24);
    return label;
}

QImage render(TDRLabel &label) {
    QImage image(label.size(), QImage::Format_RGB32);
    // Prefilled because a new QImage holds undefined pixels, and because a transparent label is
    // recognised by this colour showing through.
    image.fill(kUnpainted);
    // The empty render flags matter: the default ones include DrawWindowBackground, which would
    // fill the image before the label paints and hide whether the label filled its own background.
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Matches exact colours only. A blended edge pixel would belong to no set, which is why the labels
// under test draw their text without antialiasing.
QSet<QPoint> pixelsOf(const QImage &image, const QColor &color) {
    QSet<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color.rgb())
                points.insert({x, y});
    return points;
}

} // namespace

class TestDRLabel : public QObject {
    Q_OBJECT
private slots:
    void newLabelSettings();
    void settersTakeOnlyNewValues();
    void shadowLiesUnderTheTextAtDeep_data();
    void shadowLiesUnderTheTextAtDeep();
    void frameEdges_data();
    void frameEdges();
    void nothingDrawnInTheBackgroundColour_data();
    void nothingDrawnInTheBackgroundColour();
    void blinkSequence_data();
    void blinkSequence();
};

void TestDRLabel::newLabelSettings() {
    QWidget parent;
    auto *label = new TDRLabel(&parent);
    const QSize before = QLabel(&parent).size();
    QCOMPARE(label->hiColor(), clBlue);
    QCOMPARE(label->loColor(), clNavy);
    QCOMPARE(label->border(), TDRLabel::Border::None);
    QVERIFY(label->ctl3D());
    QCOMPARE(label->blinkInterval(), 300);
    QCOMPARE(label->blink(), TDRLabel::BlinkMode::None);
    QCOMPARE(label->shadowColor(), sys::btnHighlight());
    QCOMPARE(label->deep(), 1);
    QCOMPARE(label->savedFontColor(), label->fontColor());
    QCOMPARE(blinkTimer(label)->interval(), 300);
    QVERIFY(!blinkTimer(label)->isActive());
    QCOMPARE(blinkTimer(label)->parent(), label);
    // Grown by the shadow's depth, in place.
    QCOMPARE(label->size(), before + QSize(1, 1));
    QCOMPARE(label->pos(), QPoint(0, 0));
}

void TestDRLabel::settersTakeOnlyNewValues() {
    auto label = makeLabel();
    label->setBlinkInterval(120);
    QCOMPARE(blinkTimer(label.get())->interval(), 120);
    label->setDeep(2);
    QCOMPARE(label->deep(), 2);
    label->setDeep(0);
    label->setDeep(3);
    QCOMPARE(label->deep(), 2);
    label->setHiColor(clYellow);
    label->setLoColor(clLime);
    QCOMPARE(label->hiColor(), clYellow);
    QCOMPARE(label->loColor(), clLime);
}

void TestDRLabel::shadowLiesUnderTheTextAtDeep_data() {
    QTest::addColumn<QList<int>>("deeps"); // set in turn
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("ctl3D");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("new label: one pixel") << QList<int>{} << 1 << true << true;
    QTest::newRow("deep 2") << QList<int>{2} << 2 << true << true;
    QTest::newRow("deep 0 ignored") << QList<int>{0} << 1 << true << true;
    QTest::newRow("deep 3 ignored after 2") << QList<int>{2, 3} << 2 << true << true;
    QTest::newRow("Ctl3D off: no shadow") << QList<int>{} << 0 << false << true;
    QTest::newRow("disabled: grey text, shadow kept") << QList<int>{} << 1 << true << false;
}

// Takes the text's pixels from a label without shadow, works out from them where the shadow must
// lie, then checks the whole image of the label under test. With offset 2, a text pixel at (10, 5)
// calls for shadow at (12, 7), unless the text itself covers that point.
void TestDRLabel::shadowLiesUnderTheTextAtDeep() {
    QFETCH(QList<int>, deeps);
    QFETCH(int, offset);
    QFETCH(bool, ctl3D);
    QFETCH(bool, enabled);

    auto plain = makeLabel();
    plain->setCtl3D(false);
    const QSet<QPoint> text = pixelsOf(render(*plain), kText);
    // Guards against an empty reference: if the font drew nothing, the comparison below would
    // expect plain background and prove nothing about text or shadow.
    QVERIFY(text.size() > 20);

    auto label = makeLabel();
    for (int deep : deeps)
        label->setDeep(deep);
    label->setCtl3D(ctl3D);
    label->setEnabled(enabled);
    const QImage image = render(*label);

    // Disabling changes the expected text colour only. The reference label stays enabled, because
    // just the positions of its pixels are used.
    const QColor main = enabled ? kText : sys::grayText();
    QSet<QPoint> shadow;
    if (offset > 0)
        for (const QPoint &p : text)
            shadow.insert(p + QPoint(offset, offset));
    shadow.subtract(text);
    // Walks the image rather than the sets, so stray pixels outside text and shadow are caught
    // too, and shadow points shifted beyond the edge are never asked for.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            const QColor expected = text.contains(p) ? main : shadow.contains(p) ? kShadow : kBack;
            QVERIFY2(image.pixel(p) == expected.rgb(),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(image.pixelColor(p).name(), expected.name())));
        }
    }
}

// The first colour belongs to the top and left edges, the second to the right and bottom ones;
// raised and lowered swap the pair. The row without a border expects the label's own background on
// all four edges.
void TestDRLabel::frameEdges_data() {
    QTest::addColumn<int>("border");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::newRow("single") << int(TDRLabel::Border::Single) << sys::windowFrame() << sys::windowFrame();
    QTest::newRow("raised") << int(TDRLabel::Border::Raised) << sys::btnHighlight() << sys::btnShadow();
    QTest::newRow("lowered") << int(TDRLabel::Border::Lowered) << sys::btnShadow() << sys::btnHighlight();
    QTest::newRow("none") << int(TDRLabel::Border::None) << clAqua << clAqua;
}

void TestDRLabel::frameEdges() {
    QFETCH(int, border);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    // Without text the middle of the label must show plain background, so it can be sampled below.
    auto label = makeLabel(QString());
    label->setColor(clAqua); // no system colour
    label->setBorder(TDRLabel::Border(border));
    const QImage image = render(*label);
    // In an image of 40 by 24 the right edge is expected at x = 38 and the bottom edge at y = 22,
    // leaving column 39 and row 23 as background.
    const int w = image.width(), h = image.height();
    const auto at = [&image](int x, int y) { return image.pixel(x, y); };
    QCOMPARE(at(w / 2, 0), first.rgb());      // top
    QCOMPARE(at(0, h / 2), first.rgb());      // left
    QCOMPARE(at(w - 2, h / 2), second.rgb()); // right, one short of the edge
    QCOMPARE(at(w / 2, h - 2), second.rgb()); // bottom, one short of the edge
    // The last column and row stay outside the frame, and so does the inside.
    QCOMPARE(at(w - 1, h / 2), clAqua.rgb());
    QCOMPARE(at(w / 2, h - 1), clAqua.rgb());
    QCOMPARE(at(w / 2, h / 2), clAqua.rgb());
}

void TestDRLabel::nothingDrawnInTheBackgroundColour_data() {
    QTest::addColumn<bool>("transparent");
    QTest::newRow("opaque: background filled") << false;
    QTest::newRow("transparent: nothing painted") << true;
}

void TestDRLabel::nothingDrawnInTheBackgroundColour() {
    QFETCH(bool, transparent);
    auto label = makeLabel();
    label->setTransparent(transparent);
    label->setFontColor(kBack);
    const QImage image = render(*label);
    // The label still has its shadow switched on, in red. Every pixel must match, 960 in an image
    // of 40 by 24, so a shadow drawn without its text would fail the test as well.
    const QSet<QPoint> expected = pixelsOf(image, transparent ? kUnpainted : kBack);
    QCOMPARE(expected.size(), image.width() * image.height());
}

void TestDRLabel::blinkSequence_data() {
    // Colours by name: "created" is the font colour the label had when it was made; the
    // test sets maroon after creation, as the statistics board does with its counters.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("colours"); // after setting the mode, then after each tick
    QTest::addColumn<QString>("after");       // after setting the mode back to none
    QTest::newRow("hi-lo starts from the colour of creation")
        << int(TDRLabel::BlinkMode::HiLo) << QStringList{"created", "blue", "navy", "blue", "navy"}
        << "created";
    QTest::newRow("blink remembers the colour it starts with")
        << int(TDRLabel::BlinkMode::Blink) << QStringList{"maroon", "back", "maroon", "back"} << "maroon";
}

void TestDRLabel::blinkSequence() {
    QFETCH(int, mode);
    QFETCH(QStringList, colours);
    QFETCH(QString, after);
    TDRLabel label;
    const QHash<QString, QColor> named{{"created", label.fontColor()},
                                       {"maroon", clMaroon},
                                       {"blue", clBlue},
                                       {"navy", clNavy},
                                       {"back", kBack}};
    label.setColor(kBack);
    label.setFontColor(clMaroon);

    label.setBlink(TDRLabel::BlinkMode(mode));
    QVERIFY(blinkTimer(&label)->isActive());
    for (int i = 0; i < colours.size(); ++i) {
        if (i > 0)
            label.BlinkTick();
        QCOMPARE(label.fontColor(), named.value(colours[i]));
    }
    label.setBlink(TDRLabel::BlinkMode::None);
    QVERIFY(!blinkTimer(&label)->isActive());
    QCOMPARE(label.fontColor(), named.value(after));
    // Ticks that arrive after blinking stopped change nothing.
    label.BlinkTick();
    QCOMPARE(label.fontColor(), named.value(after));
}

QTEST_MAIN(TestDRLabel)
#include "tst_drlabel.moc"
