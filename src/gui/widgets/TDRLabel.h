// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text label with a raised look: the caption is drawn twice, first shifted right and down
// in a shadow colour, then in the font colour on top. It can draw a one-pixel frame and
// blink its text, either on and off or between two colours.
//
// The blink timer runs only while a blink mode is set; BlinkTick() is what each of its
// ticks does, so a test can drive the blinking without waiting.

#include <QColor>
#include <QLabel>

class QTimer;

namespace kavri {

// The desktop's own colours the label is drawn with.
namespace systemColors {
QColor btnHighlight();
QColor btnShadow();
QColor windowFrame();
QColor grayText();
} // namespace systemColors

class TDRLabel : public QLabel {
    Q_OBJECT
public:
    enum class Border { None, Single, Raised, Lowered };
    enum class BlinkMode { None, Blink, HiLo };

    explicit TDRLabel(QWidget *parent = nullptr);

    QColor hiColor() const { return m_hiColor; }
    void setHiColor(const QColor &color);
    QColor loColor() const { return m_loColor; }
    void setLoColor(const QColor &color);
    Border border() const { return m_border; }
    void setBorder(Border border);
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);
    int blinkInterval() const { return m_blinkInterval; }
    void setBlinkInterval(int msec);
    BlinkMode blink() const { return m_blink; }
    void setBlink(BlinkMode mode);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    int deep() const { return m_deep; }
    void setDeep(int deep); // only 1 and 2 are taken

    // The base label's settings that painting uses.
    QColor fontColor() const;
    void setFontColor(const QColor &color);
    QColor color() const; // background
    void setColor(const QColor &color);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);

    QColor savedFontColor() const { return m_savedFontColor; }

public slots:
    void BlinkTick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_hiColor;
    QColor m_loColor;
    Border m_border = Border::None;
    bool m_ctl3D = true;
    int m_blinkInterval = 300;
    BlinkMode m_blink = BlinkMode::None;
    QColor m_shadowColor;
    int m_deep = 1;
    bool m_transparent = false;
    bool m_showAccelChar = true;
    QColor m_savedFontColor;
    QTimer *m_blinkTimer = nullptr;
};

} // namespace kavri
