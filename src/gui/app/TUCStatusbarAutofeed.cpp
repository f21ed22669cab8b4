// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/TUCStatusbarAutofeed.h"

#include "gui/app/PanelStatusBar.h"

namespace kavri {

TUCStatusbarAutofeed::TUCStatusbarAutofeed(ApplicationHint *application, QObject *parent)
    : QObject(parent), m_application(application) {
    install();
    m_enabled = true;
}

TUCStatusbarAutofeed::~TUCStatusbarAutofeed() {
    // Never leave our handler behind: it would call into a destroyed feed.
    if (installed())
        m_application->setOnHint(m_previousOnHint, m_previousOwner);
}

void TUCStatusbarAutofeed::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        install();
    } else if (m_previousOnHint && installed()) {
        m_application->setOnHint(m_previousOnHint, m_previousOwner);
        m_previousOnHint = nullptr;
        m_previousOwner = nullptr;
    }
}

void TUCStatusbarAutofeed::setPanelIndex(int index) {
    if (index < 0 || index == m_panelIndex)
        return;
    m_panelIndex = index;
}

void TUCStatusbarAutofeed::HintChanged() {
    if (m_statusbar)
        FeedText(m_application->hint());
}

void TUCStatusbarAutofeed::FeedText(const QString &text) {
    if (!m_statusbar || !m_enabled)
        return;
    m_hintShowing = !text.isEmpty();
    const QString shown = text.isEmpty() ? m_restingText : text;
    if (m_statusbar->isSimplePanel())
        m_statusbar->setSimpleText(shown);
    else if (m_panelIndex < m_statusbar->panelCount())
        m_statusbar->setPanelText(m_panelIndex, shown);
}

void TUCStatusbarAutofeed::setRestingText(const QString &text) {
    if (text == m_restingText)
        return;
    m_restingText = text;
    if (!m_hintShowing)
        FeedText(QString());
}

void TUCStatusbarAutofeed::install() {
    // Saving our own handler as the previous one would chain the feed to itself, so a
    // re-enable while still installed keeps the handler saved before.
    if (installed())
        return;
    m_previousOnHint = m_application->onHint();
    m_previousOwner = m_application->onHintOwner();
    m_application->setOnHint([this] { HintChanged(); }, this);
}

bool TUCStatusbarAutofeed::installed() const {
    return m_application->onHintOwner() == this;
}

} // namespace kavri
