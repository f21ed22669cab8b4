// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/analysis/FairnessWindow.h"

#include "core/chance/ChanceText.h"
#include "core/chance/FairnessChance.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/HistoryFollower.h"

#include <QBoxLayout>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace kavri {

namespace {

const QColor kUnlikelyText(200, 30, 30);

const char *const kColumnTitles[FairnessWindow::ColumnCount] = {"檢定",   "檢查什麼", "統計量",
                                                                "自由度", "p 值",     "判定 (α = 0.01)"};

// What each test looks at, in FairnessTest order.
const char *const kMeasures[FairnessReport::kTests] = {
    "六個號碼中各號碼開出的次數（卡方，已校正一期六個不重複）",
    "各號碼當特別號的次數（卡方）",
    "和上一期重複的號碼個數：0、1、2、3 個以上（卡方）",
    "六個號碼中奇數的個數：0–1、2、3、4、5–6（卡方）",
    "六個號碼總和的平均，和 129 比（z，雙尾）",
    "最久未開的號碼已經幾期未開",
};

QString statisticText(const FairnessResult &r) {
    if (!r.enoughDraws)
        return QStringLiteral("期數不足");
    if (r.test == FairnessTest::Gap)
        return QString::number(qint64(r.statistic));
    return QString::number(r.statistic, 'f', 2);
}

QString pText(const FairnessResult &r) {
    if (!r.enoughDraws)
        return QStringLiteral("期數不足");
    return pValueText(r.p);
}

} // namespace

FairnessWindow::FairnessWindow(DrawTable *table, QWidget *parent)
    : QWidget(parent, Qt::Window), m_table(table) {
    setObjectName(QStringLiteral("FairnessForm"));
    setWindowTitle(QStringLiteral("公平性檢定"));
    // The program still ends when the main window closes, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildTable();
    layOut();
    new HistoryFollower(m_table, this, [this] { refresh(); });
    refresh();
    resize(900, sizeHint().height()); // fits a 1024×768 screen
}

FairnessWindow::~FairnessWindow() = default;

void FairnessWindow::buildTable() {
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("RangeLabel"));

    m_view = new QTableWidget(FairnessReport::kTests, ColumnCount, this);
    m_view->setObjectName(QStringLiteral("FairnessTable"));
    QStringList titles;
    for (const char *title : kColumnTitles)
        titles << QString::fromUtf8(title);
    m_view->setHorizontalHeaderLabels(titles);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 10);
    m_view->setWordWrap(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAlternatingRowColors(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setSectionResizeMode(Measures, QHeaderView::Stretch);
    for (int row = 0; row < FairnessReport::kTests; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(column == Measures ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            m_view->setItem(row, column, item);
        }
        m_view->item(row, Test)->setText(Fairness::testName(FairnessTest(row)));
        m_view->item(row, Measures)->setText(QString::fromUtf8(kMeasures[row]));
    }

    m_chanceNote = new QLabel(this);
    m_chanceNote->setObjectName(QStringLiteral("ChanceNote"));
    m_chanceNote->setWordWrap(true);

    m_print = new QPushButton(QStringLiteral("列印…"), this);
    m_print->setObjectName(QStringLiteral("PrintButton"));
    connect(m_print, &QPushButton::clicked, this, &FairnessWindow::printRequested);
}

void FairnessWindow::layOut() {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);
    layout->addWidget(m_chanceNote);
    layout->addStretch(1);
    layout->addWidget(m_print, 0, Qt::AlignRight);
}

void FairnessWindow::refresh() {
    m_report = Fairness::compute(*m_table);
    showReport();
}

void FairnessWindow::showReport() {
    const bool ranged = m_table->isActive() && m_table->isFiltered() && !m_table->rangeFilter().isEmpty();
    QString caption = m_report.draws == 0
                          ? (ranged ? QStringLiteral("搜尋範圍內沒有可檢定的開獎資料")
                                    : QStringLiteral("沒有可檢定的開獎資料"))
                          : QStringLiteral("%1 %2 期，依期數順序")
                                .arg(ranged ? QStringLiteral("搜尋範圍內") : QStringLiteral("全部"))
                                .arg(m_report.draws);
    if (m_report.leftOut() > 0)
        caption +=
            QStringLiteral("；另有 %1 期號碼空白、不是 01 到 42 或重複，未列入").arg(m_report.leftOut());
    m_caption->setText(caption);
    m_chanceNote->setText(FairnessChance::note(m_report.draws));

    for (const FairnessResult &r : m_report.results) {
        const int row = int(r.test);
        m_view->item(row, Statistic)->setText(statisticText(r));
        m_view->item(row, DegreesOfFreedom)
            ->setText(r.degreesOfFreedom ? QString::number(r.degreesOfFreedom) : QStringLiteral("—"));
        m_view->item(row, P)->setText(pText(r));
        QTableWidgetItem *verdict = m_view->item(row, Verdict);
        verdict->setText(r.enoughDraws ? Fairness::verdictText(r) : QString());
        const bool unlikely = r.enoughDraws && r.p < Fairness::kAlpha;
        verdict->setForeground(unlikely ? QBrush(kUnlikelyText) : QBrush());
        QFont font = verdict->font();
        font.setBold(unlikely);
        verdict->setFont(font);
    }
    // Six rows, all shown: the table takes their height and no more.
    m_view->setFixedHeight(m_view->horizontalHeader()->sizeHint().height() +
                           m_view->verticalHeader()->length() + 2 * m_view->frameWidth() + 2);
}

QString FairnessWindow::cellText(FairnessTest test, Column column) const {
    return m_view->item(int(test), column)->text();
}

} // namespace kavri
