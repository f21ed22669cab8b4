// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/TDRLabel.h"

#include "gui/widgets/DesignColors.h"
#include "gui/widgets/Palette.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

namespace kavri {

namespace systemColors {
// These colours are looked up in the application palette at each call, so a repaint follows a
// changed desktop theme. The label's m_shadowColor is different: it is taken once, in the
// constructor.
QColor btnHighlight() {
    return QApplication::palette().color(QPalette::Active, QPalette::Light);
}
QColor btnShadow() {
    return QApplication::palette().color(QPalette::Active, QPalette::Dark);
}
QColor windowFrame() {
    return QApplication::palette().color(QPalette::Active, QPalette::Shadow);
}
QColor grayText() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}
} // namespace systemColors

namespace {
// Limits only what paintEvent() draws; text() still returns the whole caption.
constexpr int kMaxCaption = 255;
} // namespace

TDRLabel::TDRLabel(QWidget *parent)
    : QLabel(parent), m_hiColor(colors::clBlue), m_loColor(colors::clNavy),
      m_shadowColor(systemColors::btnHighlight()) {
    // Gives the saved colour a valid value before setBlink() or BlinkTick() can put it back.
    m_savedFontColor = fontColor();
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    // The timer is only prepared here; setBlink() starts and stops it.
    m_blinkTimer->setInterval(m_blinkInterval);
    connect(m_blinkTimer, &QTimer::timeout, this, &TDRLabel::BlinkTick);
    // Room for the shadow, keeping the label's place.
    resize(width() + m_deep, height() + m_deep);
}

void TDRLabel::setHiColor(const QColor &color) {
    if (color == m_hiColor)
        return;
    m_hiColor = color;
    update();
}

void TDRLabel::setLoColor(const QColor &color) {
    if (color == m_loColor)
        return;
    m_loColor = color;
    update();
}

void TDRLabel::setBorder(Border border) {
    if (border == m_border)
        return;
    m_border = border;
    update();
}

void TDRLabel::setCtl3D(bool on) {
    if (on == m_ctl3D)
        return;
    m_ctl3D = on;
    update();
}

void TDRLabel::setBlinkInterval(int msec) {
    if (msec == m_blinkInterval)
        return;
    m_blinkInterval = msec;
    // On a running timer this begins a new period with the new length.
    m_blinkTimer->setInterval(msec);
    update();
}

void TDRLabel::setBlink(BlinkMode mode) {
    // Setting the same mode again must do nothing: in the hidden phase of Blink the font has the
    // background colour, and that would be saved as the real one.
    if (mode == m_blink)
        return;
    m_blink = mode;
    // Blink needs the present colour for its visible phase. The other modes put the saved colour
    // back, so a label stopped in its hidden phase shows its text again.
    if (mode == BlinkMode::Blink)
        m_savedFontColor = fontColor();
    else
        setFontColor(m_savedFontColor);
    if (mode == BlinkMode::None)
        m_blinkTimer->stop();
    else
        m_blinkTimer->start();
    update();
}

void TDRLabel::setShadowColor(const QColor &color) {
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    update();
}

// The label keeps its size here; room for the shadow is added once, in the constructor.
void TDRLabel::setDeep(int deep) {
    if (deep == m_deep || deep < 1 || deep > 2)
        return;
    m_deep = deep;
    update();
}

QColor TDRLabel::fontColor() const {
    // Reading one group is enough, because setFontColor() writes the colour to all of them.
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TDRLabel::setFontColor(const QColor &color) {
    if (color == fontColor())
        return;
    setPaletteColor(this, QPalette::WindowText, color);
    update();
}

QColor TDRLabel::color() const {
    return palette().color(QPalette::Active, QPalette::Window);
}

void TDRLabel::setColor(const QColor &color) {
    if (color == this->color())
        return;
    setPaletteColor(this, QPalette::Window, color);
    update();
}

void TDRLabel::setTransparent(bool transparent) {
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    update();
}

void TDRLabel::setShowAccelChar(bool on) {
    if (on == m_showAccelChar)
        return;
    m_showAccelChar = on;
    update();
}

void TDRLabel::BlinkTick() {
    switch (m_blink) {
    case BlinkMode::HiLo:
        // A font in neither colour turns to m_hiColor on the first tick, and then the two
        // alternate.
        setFontColor(fontColor() == m_hiColor ? m_loColor : m_hiColor);
        break;
    case BlinkMode::Blink:
        // A font in the background colour is not drawn at all: the text goes and comes back.
        setFontColor(fontColor() == color() ? m_savedFontColor : color());
        break;
    case BlinkMode::None:
        break;
    }
}

// Draws from back to front: background, frame, shadow, caption. The base class is not called, so
// what QLabel itself would paint does not appear.
void TDRLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect client = rect();
    if (!m_transparent)
        painter.fillRect(client, color());

    if (m_border != Border::None) {
        QColor first = systemColors::windowFrame();
        QColor second = first;
        if (m_border == Border::Raised) {
            first = systemColors::btnHighlight();
            second = systemColors::btnShadow();
        } else if (m_border == Border::Lowered) {
            first = systemColors::btnShadow();
            second = systemColors::btnHighlight();
        }
        // The frame ends one pixel short of the right and bottom edges; the last column and
        // row are left to the shadow.
        const int l = client.left(), t = client.top();
        // QRect includes both of its corner points. With a width of 100, r is 98 and column 99
        // stays outside the frame.
        const int r = client.left() + client.width() - 2, b = client.top() + client.height() - 2;
        // The order decides the corners: the right and bottom lines come later, so the top-right
        // and bottom-left corners get the second colour.
        painter.fillRect(QRect(QPoint(l, t), QPoint(r, t)), first);
        painter.fillRect(QRect(QPoint(l, t), QPoint(l, b)), first);
        painter.fillRect(QRect(QPoint(r, t), QPoint(r, b)), second);
        painter.fillRect(QRect(QPoint(l, b), QPoint(r, b)), second);
    }

    int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignTop;
    // Only the horizontal part of the alignment counts; the caption starts at the top whatever the
    // vertical part says.
    flags |= int(alignment() & Qt::AlignHorizontal_Mask);
    // Without this flag an ampersand is drawn as it is instead of underlining the next character.
    flags |= m_showAccelChar ? Qt::TextShowMnemonic : 0;
    const QString caption = text().left(kMaxCaption);

    painter.setFont(font());
    const QColor f = fontColor();
    // This is how Blink hides the text: shadow and caption are both left out when font and
    // background match, on a transparent label too.
    const bool visible = f != color();
    if (m_ctl3D && visible) {
        painter.setPen(m_shadowColor);
        // The rectangle is moved, not shrunk, so the shadow wraps at the same places as the
        // caption above it.
        painter.drawText(client.translated(m_deep, m_deep), flags, caption);
    }
    if (visible) {
        painter.setPen(isEnabled() ? f : systemColors::grayText());
        painter.drawText(client, flags, caption);
    }
}

} // namespace kavri
