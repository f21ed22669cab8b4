// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/TLTForm.h"
#include "gui/widgets/DesignColors.h"

#include "core/history/RangeSearch.h"
#include "core/history/SampleHistory.h"
#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/TableFile.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TUCStatusbarAutofeed.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/history/HistoryCellPainter.h"
#include "gui/history/HistoryCommands.h"
#include "gui/history/HistoryGridBehaviour.h"
#include "gui/history/HistoryGridModel.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/shaking/ShakeLog.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavri {

using namespace colors;

const QString TLTForm::kDamagedTableMessage = QStringLiteral("開獎資料庫有空白或開獎資料庫已損毀 !");

namespace {


const QString kFormFont = QStringLiteral("MS Sans Serif");
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 553;
constexpr int kHistoryPaneWidth = 300;
constexpr int kButtonFontPixels = 16;

const QString kGridHint = QStringLiteral("樂透歷史資料快點二下取數字啟動機率搖獎");
const QColor kGridColor(255, 244, 244);
const QColor kFixedColor(191, 255, 255);
constexpr int kGridFontPixels = 13;

// The command buttons of the left region: the history column at the right edge, then the
// row under the shake board. Positions are in the left region at the design size.
// clang-format off
const SpeedButtonRow kButtons[] = {
    // name                    caption                       font colour  hint                                                   geometry             balloon enabled
    {"DeleteSpeedButton",      QStringLiteral("刪除"),         clRed,     QStringLiteral("刪除樂透彩開獎歷史資料"),                 {429, 13, 58, 26},   true},
    {"AddSpeedButton",         QStringLiteral("新增"),         clBlue,    QStringLiteral("新增樂透彩開獎歷史資料"),                 {429, 40, 58, 26},   true},
    {"primoSpeedButton4",      QStringLiteral("首筆"),         clRed,     QStringLiteral("樂透彩開獎第一筆歷史資料"),               {428, 69, 58, 26},   true},
    {"UpNumberSpeedButton",    QStringLiteral("上筆"),         clBlue,    QStringLiteral("樂透彩開獎往上一筆歷史資料"),             {428, 97, 58, 26},   true},
    {"DownNumberSpeedButton",  QStringLiteral("下筆"),         clBlue,    QStringLiteral("樂透彩開獎往下一筆歷史資料"),             {428, 125, 58, 26},  true},
    {"LastSpeedButton",        QStringLiteral("尾筆"),         clRed,     QStringLiteral("樂透彩開獎最後一筆歷史資料"),             {428, 153, 58, 26},  true},
    {"GetNumberSpeedButton",   QStringLiteral("取數字"),       clRed,     QStringLiteral("取得右方樂透彩開獎歷史資料數字作啟動機率搖獎"), {428, 181, 58, 26}, true},
    {"UpSpeedButton",          QStringLiteral("上期開"),       clFuchsia, QStringLiteral("往上移可知己開獎過的數字是否符合機率搖獎的數字"), {428, 209, 58, 26}, false, false},
    {"DownSpeedButton",        QStringLiteral("下期開"),       clFuchsia, QStringLiteral("往下移可知己開獎過的數字是否符合機率搖獎的數字"), {428, 237, 58, 26}, false, false},
    {"SearchSpeedButton",      QStringLiteral("搜尋"),         clNavy,    QStringLiteral("搜尋指定範圍作開獎資料方便預測下期開獎吉數"), {428, 265, 58, 26}, true},
    {"ReCordSpeedButton",      QStringLiteral("記錄"),         clNavy,    QStringLiteral("記錄機率開獎的數字"),                     {428, 293, 58, 26},  true},
    {"TotalSpeedButton",       QStringLiteral("統計"),         clFuchsia, QStringLiteral("統計機率搖獎資料"),                       {428, 321, 58, 26},  true, false},
    {"CloseSpeedButton",       QStringLiteral("離開"),         clRed,     QStringLiteral("離開Quendra系統程式"),                    {428, 350, 56, 26},  true},
    // Under the board. "清除機率數字" lies beyond the left region's design width and shows
    // once the window is wider than designed. The start button is wide enough for its
    // caption up to "1000 次  啟動吉數", and "終止啟動" stands right of it.
    {"StrokeSpeedButton",      QStringLiteral("不勾選"),       clRed,     QStringLiteral("勾選那一組要啟動機率搖獎"),               {7, 352, 80, 26}},
    {"RangeSpeedButton",       QStringLiteral("歸零清除"),     clGreen,   QStringLiteral("機率搖獎歸零"),                           {90, 351, 94, 26},   true, false},
    {"StartSpeedButton",       QStringLiteral("啟動機率搖獎"), clNavy,    QStringLiteral("啟動機率搖獎"),                           {187, 351, 148, 26}},
    {"StopStartSpeedButton",   QStringLiteral("終止啟動"),     clNavy,    QStringLiteral("終止啟動機率搖獎"),                       {337, 351, 88, 26},  false, false},
    {"ClearNumberSpeedButton", QStringLiteral("清除機率數字"), clNavy,    QStringLiteral("清除機率搖獎數字"),                       {503, 350, 110, 26}, true, false},
};

struct MenuEntry {
    const char *name;
    const char *caption; // nullptr for a separator
    // The signal by which the entry asks for a window of its own; null for the entries
    // that act on the history, which are connected where those operations live.
    void (TLTForm::*request)() = nullptr;
};

// The grid's popup menu, before export and import.
const MenuEntry kGridMenu[] = {
    {"N1", "搜尋回復"}, {"N2", "總和"}, {"N3", nullptr}, {"N4", "開出次數"},
    {"N5", "幾期未開", &TLTForm::overdueWindowRequested}, {"N6", nullptr}, {"N7", "資料庫整合"},
};
// The entries after export and import: each asks for its window. A new window that the
// grid opens is one more row here and one more request signal.
const MenuEntry kWindowEntries[] = {
    {"BetCheckSeparator", nullptr},
    {"BetCheckItem", "對獎", &TLTForm::betCheckRequested},
    {"FairnessItem", "公平性檢定", &TLTForm::fairnessWindowRequested},
    {"WheelItem", "縮水包牌", &TLTForm::wheelWindowRequested},
    {"FilterItem", "條件選號", &TLTForm::filterWindowRequested},
};
// clang-format on

template <size_t N> void addMenuEntries(QMenu *menu, TLTForm *form, const MenuEntry (&entries)[N]) {
    for (const MenuEntry &entry : entries) {
        QAction *action =
            entry.caption ? menu->addAction(QString::fromUtf8(entry.caption)) : menu->addSeparator();
        action->setObjectName(QString::fromLatin1(entry.name));
        if (entry.request)
            QObject::connect(action, &QAction::triggered, form, entry.request);
    }
}

// Grid column widths in pixels; TOTAL keeps a grid column's default width, 64.
const int kColumnWidths[HistoryGridModel::ColumnCount] = {60, 22, 25, 25, 25, 25, 25, 25, 25, 84, 64};

} // namespace

TLTForm::TLTForm(const Services &services, const DataFolder &data, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_services(services), m_data(data), m_clock(services.clock, services.beeper) {
    setObjectName(QStringLiteral("LTForm"));
    setWindowTitle(QStringLiteral("Quendra V " KAVRI_VERSION));
    setFont(designFont(kFormFont, 16, true));
    resize(kDesignWidth, kDesignHeight);

    m_table = new DrawTable(this);
    m_table->setObjectName(QStringLiteral("LT"));
    m_gridModel = new HistoryGridModel(m_table, this);
    m_gridModel->setObjectName(QStringLiteral("LtDataSource"));

    buildRegions();
    buildGrid();
    m_board = new ShakeBoard(m_left, m_table, m_services, this);
    m_board->setObjectName(QStringLiteral("ShakeBoard"));
    m_board->setHistoryGrid(m_grid);
    buildButtons();
    m_shakeLog = new ShakeLog(m_left, m_board, button("ReCordSpeedButton"), this);
    m_shakeLog->setObjectName(QStringLiteral("ShakeLog"));
    connect(m_shakeLog, &ShakeLog::recorded, this, &TLTForm::shakeRecorded);
    connect(m_shakeLog, &ShakeLog::boardToggled, this, &TLTForm::statisticsBoardToggled);
    buildGridMenu();
    attachHistoryCommands();
    attachTextTransfer();
    addWindowEntries();
    buildMenuBar();

    m_hintFeed = new TUCStatusbarAutofeed(&ApplicationHint::instance(), this);
    m_hintFeed->setObjectName(QStringLiteral("UCStatusbarAutofeed1"));
    m_hintFeed->setStatusbar(m_statusBar);
    m_hintFeed->setPanelIndex(3);
    // Any change to the table may make the sample the user's own history, or put the
    // sample back (a replacement by it, a restart on another folder).
    connect(m_table, &DrawTable::tableReset, this, &TLTForm::updateSampleNote);
    connect(m_table, &DrawTable::tableReset, this, &TLTForm::updateRangePanel);
    connect(m_table, &DrawTable::rowChanged, this, &TLTForm::updateSampleNote);
    // Said once the post that left it is over, never inside the grid's editing.
    connect(
        m_table, &DrawTable::writeWarned, this,
        [this](const QString &warning) { m_services.messages->inform(warning); }, Qt::QueuedConnection);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("TimerTimer"));
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TLTForm::TimerTimerTimer);
    m_clockTimer->start();

    // The desktop session ending, or the application quitting by any other way, stores a
    // row being typed as closing the window does. A session that asks first is held back
    // when the row cannot be stored.
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (!storeTypedRow())
            manager.cancel();
    });
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TLTForm::endingRequested);

    FormCreate();
}

TLTForm::~TLTForm()
{
    // Qt deletes children in the order they were made, the table first; what holds on to
    // the table goes before it.
    delete m_shakeLog;
    delete m_board;
    delete m_grid;
    delete m_gridModel;
}

void TLTForm::buildRegions() {
    m_left = new QFrame(this);
    m_left->setObjectName(QStringLiteral("Panel111"));
    m_right = new QFrame(this);
    m_right->setObjectName(QStringLiteral("Panel112"));
    m_right->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_right->setFixedWidth(kHistoryPaneWidth);

    m_statusBar = new PanelStatusBar({60, 50, 100, 50}, this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFont(designFont(kFormFont, 13));
    // Room for the longest date and time the clock writes.
    m_statusBar->fitPanelTo(0, StatusClock::formatDate(QDate(2888, 12, 28)));
    m_statusBar->fitPanelTo(1, StatusClock::formatTime(QTime(23, 58, 58)));
    m_statusBar->fitPanelTo(2, QStringLiteral("範圍：113001–113050（搜尋回復 顯示全部）"));

    auto *regions = new QHBoxLayout;
    regions->setContentsMargins(0, 0, 0, 0);
    regions->setSpacing(0);
    regions->addWidget(m_left, 1);
    regions->addWidget(m_right);

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addLayout(regions, 1);
    window->addWidget(m_statusBar);
}

void TLTForm::buildGrid() {
    m_grid = new QTableView(m_right);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setStatusTip(kGridHint);
    m_grid->setModel(m_gridModel);
    m_grid->setItemDelegate(new HistoryCellPainter(m_grid));
    // The cells hold digits and a few Chinese characters, which need no shaping: skipping it
    // makes painting tens of cells after every move or range search much cheaper.
    QFont gridFont = designFont(kFormFont, kGridFontPixels, true);
    gridFont.setStyleStrategy(QFont::StyleStrategy(gridFont.styleStrategy() | QFont::PreferNoShaping));
    m_grid->setFont(gridFont);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    m_grid->setTabKeyNavigation(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_grid->font()).height() + 4);

    setPaletteColor(m_grid, QPalette::Base, kGridColor);
    setPaletteColor(m_grid, QPalette::Text, clNavy);
    // The selected cell stays marked while another control has the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        setPaletteColor(m_grid, QPalette::Inactive, role, m_grid->palette().color(QPalette::Active, role));

    QHeaderView *titles = m_grid->horizontalHeader();
    setPaletteColor(titles, QPalette::Button, kFixedColor);
    setPaletteColor(titles, QPalette::Window, kFixedColor);
    setPaletteColor(titles, QPalette::ButtonText, clNavy);
    titles->setFont(designFont(kFormFont, kGridFontPixels, true));
    titles->setMinimumSectionSize(8);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    titles->setTextElideMode(Qt::ElideNone);
    for (int column = 0; column < HistoryGridModel::ColumnCount; ++column)
        titles->resizeSection(column, kColumnWidths[column]);

    auto *layout = new QVBoxLayout(m_right);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_grid);

    connect(m_gridModel, &HistoryGridModel::editFailed, this,
            [this](const QString &message) { m_services.messages->error(message); });

    // A double click anywhere in the cells takes the draw's numbers, as "取數字" does.
    m_gridViewport = m_grid->viewport();
    m_gridViewport->installEventFilter(this);
}

void TLTForm::buildButtons() {
    for (const SpeedButtonRow &row : kButtons)
        makeSpeedButton(m_left, row, kFormFont, kButtonFontPixels);

    connect(button("CloseSpeedButton"), &QToolButton::clicked, this, &TLTForm::CloseSpeedButtonClick);
    connect(button("RangeSpeedButton"), &QToolButton::clicked, this, &TLTForm::RangeSpeedButtonClick);
    connect(button("SearchSpeedButton"), &QToolButton::clicked, this, &TLTForm::SearchSpeedButtonClick);
    connect(button("TotalSpeedButton"), &QToolButton::clicked, this, &TLTForm::totalRequested);

    m_board->attachButtons(BoardButtons::findIn(m_left));
}

void TLTForm::buildGridMenu() {
    m_gridMenu = new QMenu(m_grid);
    m_gridMenu->setObjectName(QStringLiteral("PopupMenu2"));
    addMenuEntries(m_gridMenu, this, kGridMenu);
    connect(m_gridMenu->findChild<QAction *>(QStringLiteral("N1")), &QAction::triggered, this, &TLTForm::N1Click);
    connect(m_gridMenu->findChild<QAction *>(QStringLiteral("N4")), &QAction::triggered, this,
            &TLTForm::N4Click);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(pos)); });

    m_unusedMenu = new QMenu(this);
    m_unusedMenu->setObjectName(QStringLiteral("PopupMenu1"));
}

void TLTForm::attachHistoryCommands() {
    m_gridBehaviour = new HistoryGridBehaviour(m_grid, m_services.messages, true, m_grid);
    m_history = new HistoryCommands(m_table, m_services, this);
    m_history->setObjectName(QStringLiteral("HistoryCommands"));
    HistoryControls controls;
    controls.first = button("primoSpeedButton4");
    controls.prior = button("UpNumberSpeedButton");
    controls.next = button("DownNumberSpeedButton");
    controls.last = button("LastSpeedButton");
    controls.add = button("AddSpeedButton");
    controls.remove = button("DeleteSpeedButton");
    controls.matchUp = button("UpSpeedButton");
    controls.matchDown = button("DownSpeedButton");
    controls.total = m_gridMenu->findChild<QAction *>(QStringLiteral("N2"));
    controls.consolidate = m_gridMenu->findChild<QAction *>(QStringLiteral("N7"));
    controls.gridBehaviour = m_gridBehaviour;
    controls.dateText = [this] { return dateText(); };
    m_history->attach(controls);
}

// "對獎", after a separator, and "公平性檢定" end the grid's popup, after export and import;
// both only ask for their windows.
void TLTForm::addWindowEntries() {
    addMenuEntries(m_gridMenu, this, kWindowEntries);
}

// The menu bar, a region of its own above the board and the grid, which keep their layout:
// every window the popups open, and help. Each entry calls what the popup's entry calls (one
// request signal, or the same command); the entries for windows that AppWindows has not
// connected stay disabled until it does.
void TLTForm::buildMenuBar() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu"));
    m_menuBar->setFont(designFont(kFormFont, 13));
    const auto entry = [this](QMenu *menu, const char *name, const QString &caption, auto target) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(caption);
        connect(action, &QAction::triggered, this, target);
        return action;
    };
    QMenu *file = m_menuBar->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("FileMenu"));
    entry(file, "MenuImportDraws", QStringLiteral("匯入開獎資料…"), [this] { m_textTransfer->ImportDrawsClick(); });
    entry(file, "MenuExportDraws", QStringLiteral("匯出開獎資料…"), [this] { m_textTransfer->ExportDrawsClick(); });
    entry(file, "MenuPrintBets", QStringLiteral("列印下注…"), &TLTForm::printBetsRequested)->setEnabled(false);
    file->addSeparator();
    QAction *quit = entry(file, "MenuQuit", QStringLiteral("離開"), &TLTForm::CloseSpeedButtonClick);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);

    QMenu *analysis = m_menuBar->addMenu(QStringLiteral("分析"));
    analysis->setObjectName(QStringLiteral("AnalysisMenu"));
    entry(analysis, "MenuOverdue", QStringLiteral("幾期未開"), &TLTForm::overdueWindowRequested);
    entry(analysis, "MenuBetCheck", QStringLiteral("對獎"), &TLTForm::betCheckRequested);
    entry(analysis, "MenuFairness", QStringLiteral("公平性檢定"), &TLTForm::fairnessWindowRequested);
    entry(analysis, "MenuWheel", QStringLiteral("縮水包牌"), &TLTForm::wheelWindowRequested)->setEnabled(false);
    entry(analysis, "MenuFilter", QStringLiteral("條件選號"), &TLTForm::filterWindowRequested)->setEnabled(false);

    QMenu *help = m_menuBar->addMenu(QStringLiteral("說明"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    QAction *guide = entry(help, "MenuGuide", QStringLiteral("使用說明"), &TLTForm::guideRequested);
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    guide->setShortcutContext(Qt::WindowShortcut);
    entry(help, "MenuAbout", QStringLiteral("關於 Quendra"), &TLTForm::aboutRequested);

    // Above the regions: the layout gives it its own height, the regions keep theirs.
    layout()->setMenuBar(m_menuBar);
}

void TLTForm::setMenuEntryEnabled(const QString &objectName, bool enabled) {
    if (QAction *action = m_menuBar->findChild<QAction *>(objectName))
        action->setEnabled(enabled);
}

// Export and import come after the popup's own entries. What is being typed in the grid
// is stored first, so the text holds it and an import appends after it.
void TLTForm::attachTextTransfer() {
    m_textTransfer = new DrawTextTransfer(m_table, m_grid, m_services, m_data, this);
    m_textTransfer->setObjectName(QStringLiteral("DrawTextTransfer"));
    m_textTransfer->addMenuEntries(m_gridMenu);
    m_textTransfer->setBeforeTableUse([this] {
        if (m_gridBehaviour) {
            m_gridBehaviour->storeOpenEditor();
            m_gridBehaviour->storePendingEdit();
        }
    });
}

// A row still being typed in the grid is stored before the table closes: closing alone
// would drop it, and with it a draw the user has entered.
bool TLTForm::storeTypedRow() {
    if (!m_table->isActive() || !m_gridBehaviour)
        return true;
    const QString stays = QStringLiteral("正在輸入的這一筆沒有存入，程式不會結束：請修正它，或刪除它後再結束。");
    try {
        // A refused cell text has been shown already, by the grid.
        if (!m_gridBehaviour->storeOpenEditor()) {
            m_services.messages->error(stays);
            return false;
        }
        m_gridBehaviour->storePendingEdit();
    } catch (const TableError &e) {
        m_services.messages->error(QStringLiteral("%1\n\n%2").arg(e.message(), stays));
        return false;
    }
    return true;
}

bool TLTForm::storeTypedCell() {
    return !m_gridBehaviour || m_gridBehaviour->storeOpenEditor();
}

void TLTForm::endingRequested() {
    if (storeTypedRow())
        m_table->close();
}

QString TLTForm::jumpModeText() const {
    return m_board->jumpModeText();
}

QToolButton *TLTForm::button(const char *objectName) const {
    return m_left->findChild<QToolButton *>(QString::fromLatin1(objectName));
}

void TLTForm::showHint(const QString &text) {
    m_hintFeed->FeedText(text);
}

void TLTForm::updateRangePanel() {
    m_statusBar->setPanelText(2, RangeSearch::rangeText(*m_table));
}

void TLTForm::updateSampleNote() {
    const bool sample = m_table->isActive() && isUntouchedSample(m_table->filePath());
    m_hintFeed->setRestingText(sample ? sampleHistoryNote() : QString());
}

QString TLTForm::dateText() const {
    return m_statusBar->panelText(0);
}

QString TLTForm::timeText() const {
    return m_statusBar->panelText(1);
}

void TLTForm::FormCreate() {
    for (const char *name : {"DownSpeedButton", "RangeSpeedButton", "UpSpeedButton", "ClearNumberSpeedButton",
                             "StopStartSpeedButton", "TotalSpeedButton"})
        button(name)->setEnabled(false);
    // The shake log stays out of sight until its first use.
    for (const char *name : {"Memo1", "MemoConfigPanel"})
        if (QWidget *log = m_left->findChild<QWidget *>(QString::fromLatin1(name)))
            log->hide();

    if (!big5::available())
        m_services.messages->error(QStringLiteral("這台電腦缺少 Big5 字碼，開獎資料庫的中文無法正確讀出或存入；"
                                                  "在補上之前，寫入中文的動作都會被拒絕。"));

    try {
        m_table->setDatabaseName(m_data.directory);
        m_table->setTableName(tableFileName());
        try {
            m_table->open();
        } catch (const DamagedTableError &e) {
            // Mended only as the user chooses, after a copy; then opened again.
            if (!offerRepair(e.message()))
                return;
            m_table->open();
        }
        m_table->last();
    } catch (const TableError &e) {
        // The window still opens, with an empty grid and the targets at their default.
        m_services.messages->error(e.message());
        return;
    }

    // What an interrupted write left past the header's count was cut off: said once.
    if (!m_table->recoveryNote().isEmpty())
        m_services.messages->inform(m_table->recoveryNote());

    try {
        m_board->loadTargetsFromCurrentDraw();
    } catch (const ConversionError &) {
        m_services.messages->inform(kDamagedTableMessage);
    } catch (const TableError &e) {
        m_services.messages->error(e.message());
    }
}

// A table whose count disagrees with its size: keep the records past the count, cut them,
// or leave the table as it is (the window then opens without it). Returns true when it was
// mended.
bool TLTForm::offerRepair(const QString &damage) {
    const int choice = m_services.messages->choose(
        damage, {QStringLiteral("保留（keep）"), QStringLiteral("截斷（cut）"), QStringLiteral("不修復")});
    if (choice != 0 && choice != 1)
        return false;
    const RepairOutcome outcome = repairTable(m_table->filePath(), choice == 0 ? RepairChoice::Keep : RepairChoice::Cut,
                                              m_services.clock ? m_services.clock->localNow() : QDateTime::currentDateTime());
    if (outcome.result == RepairOutcome::Failed) {
        m_services.messages->error(outcome.message);
        return false;
    }
    m_services.messages->inform(outcome.message);
    return true;
}

void TLTForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TLTForm::FormShow() {
    m_grid->setFocus();
    button("ReCordSpeedButton")->setEnabled(false);
}

bool TLTForm::eventFilter(QObject *watched, QEvent *event) {
    // Compared by the pointer kept at installation: while the grid is being destroyed its
    // viewport still sends events here, and the grid may no longer be asked for it.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_gridViewport)
        m_board->DBGrid1DblClick();
    return QWidget::eventFilter(watched, event);
}

void TLTForm::TimerTimerTimer() {
    m_clock.tick();
    m_statusBar->setPanelText(0, m_clock.dateText());
    m_statusBar->setPanelText(1, m_clock.timeText());
}

// The close button, Alt+F4, "離開" and the end of a run all come here.
void TLTForm::closeEvent(QCloseEvent *event) {
    if (!storeTypedRow()) {
        event->ignore();
        return;
    }
    m_table->close();
    QWidget::closeEvent(event);
}

void TLTForm::CloseSpeedButtonClick() {
    close();
}

void TLTForm::RangeSpeedButtonClick() {
    restartProgram();
}

void TLTForm::restartProgram() {
    // The table is closed before the new copy starts, so that copy finds LT.DBF free. The
    // copy is started by this program's own absolute path: a bare file name would depend
    // on the working directory and on PATH.
    // A row that cannot be stored keeps this copy running: a new copy would start on a
    // table without it.
    if (!storeTypedRow())
        return;
    m_table->close();
    m_board->destroyTimers();
    m_services.launcher->startDetached(QCoreApplication::applicationFilePath(), m_restartArguments);
    close();
}

void TLTForm::SearchSpeedButtonClick() {
    button("RangeSpeedButton")->setEnabled(false);
    button("SearchSpeedButton")->setEnabled(false);
    emit rangeBarRequested(410);
}

void TLTForm::N1Click() {
    try {
        storeTypedCell();
        RangeSearch::removeFrom(*m_table);
    } catch (const TableError &e) {
        m_services.messages->error(e.message());
    }
}

void TLTForm::N4Click() {
    showBoardWithRangeBar();
}

// "開出次數" of the grid's popup: the board, whose "開出次數" counts, with the range bar
// beside it to choose the draws counted.
void TLTForm::showBoardWithRangeBar() {
    emit statisticsBoardRequested();
    emit rangeBarRequested(260);
}

void TLTForm::showRangeApplied() {
    activateWindow();
    m_grid->setFocus();
    button("RangeSpeedButton")->setEnabled(true);
    button("SearchSpeedButton")->setEnabled(true);
    loadTargetsFromLastDraw();
}

// A blank number in the last visible draw, or no draw in the range at all: the targets
// read so far keep their new values and the user is told.
void TLTForm::loadTargetsFromLastDraw() {
    try {
        m_table->last();
        m_board->loadTargetsFromCurrentDraw();
    } catch (const std::exception &) {
        m_services.messages->inform(kDamagedTableMessage);
    }
}

void TLTForm::enableRestart() {
    button("RangeSpeedButton")->setEnabled(true);
}

void TLTForm::focusGrid() {
    m_grid->setFocus();
}

void TLTForm::hideShakeLog() {
    m_shakeLog->hideLog();
}

} // namespace kavri
