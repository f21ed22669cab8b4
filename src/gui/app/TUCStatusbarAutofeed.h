// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feeds the program's current hint into a status bar: into its simple text when the bar
// is in simple mode, else into the panel PanelIndex. Takes over the hint handler of the
// ApplicationHint while enabled and puts the previous one back when disabled or destroyed.

#include <QObject>
#include <QPointer>

#include "gui/app/ApplicationHint.h"

namespace kavri {

class PanelStatusBar;

class TUCStatusbarAutofeed final : public QObject {
    Q_OBJECT
public:
    explicit TUCStatusbarAutofeed(ApplicationHint *application, QObject *parent = nullptr);
    ~TUCStatusbarAutofeed() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setStatusbar(PanelStatusBar *statusbar) { m_statusbar = statusbar; }

    int panelIndex() const { return m_panelIndex; }
    void setPanelIndex(int index); // negative values are ignored

    // The hint handler: passes the application's hint to FeedText. The previous handler is
    // not called.
    void HintChanged();
    void FeedText(const QString &text);

    // What the panel shows whenever no hint is showing (an empty hint fed); empty by
    // default, when the panel simply empties. Shown at once while no hint is showing.
    void setRestingText(const QString &text);
    QString restingText() const { return m_restingText; }

private:
    void install();
    bool installed() const;

    ApplicationHint *m_application;
    QPointer<PanelStatusBar> m_statusbar;
    int m_panelIndex = 0;
    bool m_enabled = false;
    QString m_restingText;
    bool m_hintShowing = false;
    ApplicationHint::Handler m_previousOnHint;
    const void *m_previousOwner = nullptr;
};

} // namespace kavri
