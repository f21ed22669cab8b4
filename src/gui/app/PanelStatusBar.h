// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of fixed-width text panels, the last one running on to the right edge, or
// one simple panel across the whole bar. Unlike QStatusBar it has no temporary messages,
// so nothing but its owner and the hint feed writes into it.

#include <QFrame>
#include <QVector>

class QLabel;
class QStackedLayout;

namespace kavri {

class PanelStatusBar final : public QFrame {
    Q_OBJECT
public:
    explicit PanelStatusBar(const QVector<int> &panelWidths, QWidget *parent = nullptr);

    int panelCount() const { return m_panels.size(); }
    QString panelText(int index) const;                // empty for an index out of range
    void setPanelText(int index, const QString &text); // ignored for an index out of range
    // Widens a fixed panel beyond its design width where sample would not fit in it, so the
    // longest text the panel is meant to hold is never clipped.
    void fitPanelTo(int index, const QString &sample);

    bool isSimplePanel() const { return m_simple; }
    void setSimplePanel(bool simple);
    QString simpleText() const;
    void setSimpleText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyWidths();

    QVector<int> m_designWidths;
    QVector<QString> m_samples;
    QVector<QLabel *> m_panels;
    QLabel *m_simpleLabel = nullptr;
    QStackedLayout *m_pages = nullptr;
    bool m_simple = false;
};

} // namespace kavri
