// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 說明: the user guide, opened in the desktop's own browser when it can be and otherwise
// shown in a window of ours, and 關於 Quendra.

#include "core/Services.h"

#include <QWidget>

#include <memory>

class QLabel;
class QTextBrowser;

namespace kavri {

class DrawTable;

// The guide in a window of ours: its Markdown rendered, or where it was looked for.
class GuideWindow final : public QWidget {
    Q_OBJECT
public:
    explicit GuideWindow(const QString &guidePath, const QStringList &lookedAt, QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
};

// Opens the guide found from programDirectory through services' shell; when there is no
// guide, or the desktop cannot open it, returns a GuideWindow to show (null otherwise).
std::unique_ptr<GuideWindow> openUserGuide(const Services &services, const QString &programDirectory);

// 關於 Quendra: the version, the licence, the data folder and the table's draw count, with
// a button that opens the folder in the desktop's file manager.
class AboutWindow final : public QWidget {
    Q_OBJECT
public:
    AboutWindow(const Services &services, const QString &dataDirectory, const DrawTable *table,
                QWidget *parent = nullptr);
    // Read again each time the window is shown: the count follows imports and additions.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Services m_services;
    QString m_dataDirectory;
    const DrawTable *m_table;
    QLabel *m_text = nullptr;
};

} // namespace kavri
