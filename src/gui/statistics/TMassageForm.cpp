// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/statistics/TMassageForm.h"
#include "gui/widgets/DesignColors.h"

#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace kavri {

using namespace colors;

namespace {

// Builds a small frameless window from two blue strips, with yellow labels for the pick count, the
// bets and the stake. The constructor lays everything out by fixed coordinates and places the
// window last. After that the show functions replace label texts, present() brings the window up,
// and the exit button hides it with its texts kept.
const QString kMing = QStringLiteral("細明體");

constexpr int kWidth = 300;
constexpr int kHeight = 80;
constexpr int kUpperHeight = 41;
constexpr int kLowerHeight = 38;
constexpr int kTextTop = 10;

QFrame *makeStrip(QWidget *parent, const QString &name, int top, int height) {
    auto *strip = new QFrame(parent);
    strip->setObjectName(name);
    strip->setGeometry(0, top, kWidth, height);
    strip->setAutoFillBackground(true);
    setPaletteColor(strip, QPalette::Window, clBlue);
    return strip;
}

QLabel *makeLabel(QFrame *strip, const QString &name, int x, const QString &text) {
    auto *label = new QLabel(text, strip);
    label->setObjectName(name);
    label->setFont(designFont(kMing, 16, true));
    setPaletteColor(label, QPalette::WindowText, clYellow);
    label->move(x, kTextTop);
    // Sized after font and text are set, since adjustSize() measures both and no layout does it
    // later.
    label->adjustSize();
    return label;
}

// The labels grow with their texts, as the counts and stakes get longer.
void setLabelText(QLabel *label, const QString &text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

TMassageForm::TMassageForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("MassageForm"));
    setAttribute(Qt::WA_QuitOnClose, false);

    // The strips are stacked from the bottom edge: the upper starts at 80 - 38 - 41 = 1 and ends
    // where the lower begins, at 80 - 38 = 42.
    QFrame *upper =
        makeStrip(this, QStringLiteral("Panel1"), kHeight - kLowerHeight - kUpperHeight, kUpperHeight);
    QFrame *lower = makeStrip(this, QStringLiteral("Panel2"), kHeight - kLowerHeight, kLowerHeight);
    m_countLabel = makeLabel(upper, QStringLiteral("Label1"), 7, QStringLiteral("選擇吉號:  "));
    makeLabel(upper, QStringLiteral("Label3"), 124, QStringLiteral("個"));
    m_betsLabel = makeLabel(upper, QStringLiteral("Label4"), 161, QStringLiteral("簽注組數: "));
    m_stakeLabel = makeLabel(lower, QStringLiteral("Label2"), 6, QStringLiteral("簽注金額: "));

    QToolButton *close = makeSpeedButton(
        lower, {"SpeedButton1", QStringLiteral("離開"), clWhite, QString(), {258, 4, 39, 30}}, kMing, 13);
    connect(close, &QToolButton::clicked, this, &TMassageForm::SpeedButton1Click);

    FormCreate();
}

void TMassageForm::FormCreate() {
    setGeometry(500, 475, kWidth, kHeight);
}

void TMassageForm::SpeedButton1Click() {
    hide();
}

// The text replaces the whole line, so it must bring its own caption; the same holds for
// showBetCost().
void TMassageForm::showPickCount(const QString &text) {
    setLabelText(m_countLabel, text);
}

void TMassageForm::showBetCost(const QString &bets, const QString &stake) {
    setLabelText(m_betsLabel, bets);
    setLabelText(m_stakeLabel, stake);
}

void TMassageForm::present() {
    show();
    // show() does nothing for a window already visible, so raise() is what lifts it then.
    raise();
}

} // namespace kavri
