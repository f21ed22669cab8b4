// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/PanelStatusBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

#include <algorithm>

namespace kavri {

namespace {

QLabel *makePanel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Plain text keeps a string with tags or ampersand entities from being rendered as rich text;
    // it shows exactly as given.
    label->setTextFormat(Qt::PlainText);
    label->setIndent(2);
    // A long text must not widen the window: the panel clips it instead.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

// Builds two stacked pages, a row of panels and a single wide label, and shows one at a time.
// m_samples starts with one empty string per width, so the three vectors share the same indexes
// once the loop has run.
PanelStatusBar::PanelStatusBar(const QVector<int> &panelWidths, QWidget *parent)
    : QFrame(parent), m_designWidths(panelWidths), m_samples(panelWidths.size()) {
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);

    auto *panelPage = new QWidget(this);
    auto *row = new QHBoxLayout(panelPage);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < panelWidths.size(); ++i) {
        QLabel *panel = makePanel(panelPage);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        const bool last = i == panelWidths.size() - 1;
        // The last panel keeps the Ignored policy and takes the stretch, so it absorbs the spare
        // width; the others are switched to Fixed.
        if (last) {
            row->addWidget(panel, 1);
        } else {
            panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            row->addWidget(panel);
        }
        m_panels.append(panel);
    }
    // Without panels nothing else would take up the row's space.
    if (panelWidths.isEmpty())
        row->addStretch(1);
    applyWidths();
    m_pages->addWidget(panelPage);

    auto *simplePage = new QWidget(this);
    auto *simpleRow = new QHBoxLayout(simplePage);
    simpleRow->setContentsMargins(0, 2, 0, 0);
    m_simpleLabel = makePanel(simplePage);
    simpleRow->addWidget(m_simpleLabel);
    // The order of adding matters: the panel row is page 0 and the simple label page 1, the
    // indexes that setSimplePanel selects.
    m_pages->addWidget(simplePage);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString PanelStatusBar::panelText(int index) const {
    if (index < 0 || index >= m_panels.size())
        return {};
    return m_panels.at(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString &text) {
    if (index < 0 || index >= m_panels.size())
        return;
    m_panels.at(index)->setText(text);
}

// Each call replaces the panel's earlier sample, so a shorter one can shrink the panel again, down
// to its design width.
void PanelStatusBar::fitPanelTo(int index, const QString &sample) {
    if (index < 0 || index >= m_panels.size())
        return;
    m_samples[index] = sample;
    applyWidths();
}

void PanelStatusBar::applyWidths() {
    for (int i = 0; i < m_panels.size(); ++i) {
        QLabel *panel = m_panels.at(i);
        // Room for both frame edges, the indent and 4 spare pixels. With a frame width of 1 that
        // is 2 + 2 + 4 = 8, so a 90-pixel sample in a panel designed for 80 gives 98.
        const int frame = 2 * panel->frameWidth() + panel->indent() + 4;
        const int width =
            std::max(m_designWidths.at(i), fontMetrics().horizontalAdvance(m_samples.at(i)) + frame);
        // The last panel gets only a lower bound, since a fixed width would stop it from
        // stretching.
        if (i == m_panels.size() - 1)
            panel->setMinimumWidth(width);
        else
            panel->setFixedWidth(width);
    }
}

void PanelStatusBar::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    // The samples are measured in the bar's font, so a new font makes the old widths stale.
    if (event->type() == QEvent::FontChange)
        applyWidths();
}

// Only switches the visible page; texts set on the hidden page are kept and appear when it
// returns.
void PanelStatusBar::setSimplePanel(bool simple) {
    m_simple = simple;
    m_pages->setCurrentIndex(simple ? 1 : 0);
}

QString PanelStatusBar::simpleText() const {
    return m_simpleLabel->text();
}

void PanelStatusBar::setSimpleText(const QString &text) {
    m_simpleLabel->setText(text);
}

} // namespace kavri
