// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/HelpWindows.h"

#include "core/app/UserGuide.h"
#include "core/table/DrawTable.h"
#include "gui/widgets/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

namespace kavri {

namespace {

const QString kFont = QStringLiteral("MS Sans Serif");

} // namespace

GuideWindow::GuideWindow(const QString &guidePath, const QStringList &lookedAt, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("使用說明"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("GuideText"));
    m_browser->setOpenExternalLinks(true);
    QFile file(guidePath);
    if (!guidePath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        m_browser->setSearchPaths({QFileInfo(guidePath).absolutePath()});
        m_browser->setMarkdown(QString::fromUtf8(file.readAll()));
    } else {
        QStringList places;
        for (const QString &place : lookedAt)
            places << QDir::toNativeSeparators(place);
        m_browser->setPlainText(QStringLiteral("找不到使用說明。找過這些地方：\n%1\n\n"
                                               "命令列的用法請見 Kavri --help 或 man Kavri。")
                                    .arg(places.join(QLatin1Char('\n'))));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_browser);
    resize(720, 560);
}

std::unique_ptr<GuideWindow> openUserGuide(const Services &services, const QString &programDirectory) {
    const QString guide = findUserGuide(programDirectory);
    if (!guide.isEmpty() && services.shell && services.shell->open(guide))
        return nullptr;
    return std::make_unique<GuideWindow>(guide, userGuideCandidates(programDirectory));
}

AboutWindow::AboutWindow(const Services &services, const QString &dataDirectory, const DrawTable *table,
                         QWidget *parent)
    : QWidget(parent, Qt::Window), m_services(services), m_dataDirectory(dataDirectory), m_table(table) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("關於 Quendra"));
    setFont(designFont(kFont, 13));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("AboutText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *openFolder = new QPushButton(QStringLiteral("開啟資料夾"), this);
    openFolder->setObjectName(QStringLiteral("OpenDataFolder"));
    connect(openFolder, &QPushButton::clicked, this, [this] {
        if (m_services.shell && !m_services.shell->open(m_dataDirectory) && m_services.messages)
            m_services.messages->error(
                QStringLiteral("無法開啟資料夾 %1").arg(QDir::toNativeSeparators(m_dataDirectory)));
    });
    auto *close = new QPushButton(QStringLiteral("關閉"), this);
    close->setObjectName(QStringLiteral("CloseAbout"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openFolder);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    refresh();
    setMinimumWidth(460);
}

void AboutWindow::refresh() {
    const int draws = m_table && m_table->isActive() ? m_table->recordCount() : 0;
    m_text->setText(QStringLiteral("Quendra %1（程式 Kavri）\n"
                                   "四十二個號碼樂透的開獎資料、機率搖獎、統計、選號與下注記錄；\n"
                                   "每個數字旁都寫著純屬機率時的值。\n\n"
                                   "授權：GNU 通用公共授權條款第 3 版或更新版本（GPL-3.0-or-later）；\n"
                                   "不提供任何擔保。\n\n"
                                   "資料夾：%2\n"
                                   "開獎資料：%3 期")
                        .arg(QStringLiteral(KAVRI_VERSION), QDir::toNativeSeparators(m_dataDirectory))
                        .arg(draws));
}

void AboutWindow::showEvent(QShowEvent *event) {
    refresh();
    QWidget::showEvent(event);
}

} // namespace kavri
