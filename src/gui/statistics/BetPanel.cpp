// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/statistics/BetPanel.h"

#include "core/draws/DrawMatch.h"
#include "core/history/DrawTotals.h"
#include "core/statistics/BetEntry.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawFields.h"
#include "core/table/DrawTable.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace kavri {

using namespace colors;

namespace {

// Geometry on the board's main panel (the bottom bar for the step buttons).
const QRect kSaveButtonRect(8, 259, 72, 27);
// The right edge is 5 + 256 = 261, which leaves 19 pixels before the clear labels' right edge at
// 280; a label that grows to the left has to fit in that strip.
const QRect kMemoRect(5, 290, 256, 219);
const QPoint kWorkingLabelPos(517, 262);                 // beyond the panel's right edge: never seen
// The lowest byte of the value is red: 16777183 is 0xFFFFDF, so red is 0xDF (223) and green and
// blue are 0xFF.
const QColor kMemoBackground = fromColorValue(16777183); // RGB(223, 255, 255)
// Row r starts at 265 + 23 * (r - 1), so row 10 is at 472. The pitch is smaller than the boxes' 24
// and the cells' 25 pixels, so neighbouring rows overlap by a pixel or two and share their
// borders.
constexpr int kRowTop = 265, kRowPitch = 23;
// Columns are 27 pixels apart for cells 25 wide, which leaves a gap of 2. The first starts 3
// pixels after the draw-number box ends (283 + 51 = 334).
constexpr std::array<int, kComparisonCells> kCellX{337, 364, 391, 418, 445, 472};
constexpr int kCellSize = 25;
constexpr int kBoxX = 283, kBoxWidth = 51, kBoxHeight = 24;
constexpr int kClearLabelRight = 280, kClearLabelTop = 270;
const QRect kStepForwardRect(302, 7, 71, 26);
const QRect kStepBackRect(374, 7, 71, 26);

// Cell panels of each row in screen order; in rows 6 to 9 the lowest-numbered panel
// stands at the right end.
constexpr int kCellPanels[kComparisonRows][kComparisonCells] = {
    {56, 57, 58, 59, 60, 61},       {62, 63, 64, 65, 66, 67},     {68, 69, 70, 71, 72, 73},
    {74, 75, 76, 77, 78, 79},       {80, 81, 82, 83, 84, 85},     {87, 88, 89, 90, 91, 86},
    {93, 94, 95, 96, 97, 92},       {99, 100, 101, 102, 103, 98}, {105, 106, 107, 108, 109, 104},
    {110, 111, 112, 113, 114, 115},
};
// The row whose draw number keeps the selection's blanks.
constexpr int kRowKeepingBlanks = 5;

// Popup items in menu order; an empty caption is a separator.
struct MenuRow {
    // Becomes the action's object name, which menuAction searches by. A name changed here must
    // also change in kRowItems or in the connects of buildMemoMenu, or the lookup gives null and
    // the item does nothing.
    const char *name;
    QString caption;
};
const MenuRow kMenuRows[] = {
    {"OpenData", QStringLiteral("開啟歷史資料")},
    {"N3", QStringLiteral("儲存為歷史資料")},
    {"N4", QStringLiteral("修改  列印")},
    {"N1", QString()},
    {"N11", QStringLiteral("存為對獎 1")},
    {"N121", QStringLiteral("存為對獎 2")},
    {"N31", QStringLiteral("存為對獎 3")},
    {"N41", QStringLiteral("存為對獎 4")},
    {"N51", QStringLiteral("存為對獎 5")},
    {"N61", QStringLiteral("存為對獎 6")},
    {"N71", QStringLiteral("存為對獎 7")},
    {"N81", QStringLiteral("存為對獎 8")},
    {"N91", QStringLiteral("存為對獎 9")},
    {"N101", QStringLiteral("存為對獎 10")},
    {"N5", QString()},
    {"N2", QStringLiteral("清除")},
    {"BetCheckSeparator", QString()},
    {"BetCheckItem", QStringLiteral("對獎")},
    {"FilterItem", QStringLiteral("條件選號")},
    {"PrintBetsItem", QStringLiteral("列印下注…")},
    {"WheelItem", QStringLiteral("以選號縮水包牌…")},
};
// The items that fill rows 1..10.
const char *const kRowItems[kComparisonRows] = {"N11", "N121", "N31", "N41", "N51",
                                                "N61", "N71",  "N81", "N91", "N101"};

// Takes the row number counted from 1: rows 1, 3, 5 and so on are red, the even ones blue. A row's
// box text and its clear label both use it, so they match.
const QColor &rowColor(int r) {
    return r % 2 == 1 ? clRed : clBlue;
}

} // namespace

// Plain pointers to widgets that belong to their Qt parents, so nothing is deleted through them
// and they must not be used once the main panel or the bottom bar is gone. The arrays count from
// 0, while the rows and cells in the public methods count from 1.
struct BetPanel::Impl {
    // The table, the callbacks and the services may each be unset; the methods test them before
    // use and then do without, except that saving a bet needs the table.
    BetContext ctx;
    QWidget *mainPanel = nullptr;
    QToolButton *saveButton = nullptr;
    QPlainTextEdit *memo = nullptr;
    QMenu *menu = nullptr;
    QLabel *workingLabel = nullptr;
    std::array<QLineEdit *, kComparisonRows> boxes{};
    std::array<std::array<QLabel *, kComparisonCells>, kComparisonRows> cells{};
    std::array<QLabel *, kComparisonRows> clearLabels{};
    QToolButton *stepForward = nullptr;
    QToolButton *stepBack = nullptr;
};

// The context and the main panel are stored before anything is built because the build methods
// read them from d. buildMemo must also come before buildMemoMenu, which hangs the menu on the
// memo.
BetPanel::BetPanel(QWidget *mainPanel, QWidget *bottomBar, const BetContext &context, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>()) {
    d->ctx = context;
    d->mainPanel = mainPanel;
    buildSaveButton();
    buildMemo();
    buildMemoMenu();
    buildWorkingLabel();
    buildComparisonRows();
    buildStepButtons(bottomBar);
}

// Defined here, where Impl is a complete type; the unique_ptr could not delete it from the header,
// which only declares it.
BetPanel::~BetPanel() = default;

void BetPanel::buildSaveButton() {
    QWidget *mainPanel = d->mainPanel;
    d->saveButton = makeSpeedButton(mainPanel,
                                    {"SaveSpeedButton", QStringLiteral("儲存下注"), clBlue,
                                     QStringLiteral("儲存比對歷史資料"), kSaveButtonRect},
                                    QStringLiteral("Arial"), 16);
    connect(d->saveButton, &QAbstractButton::clicked, this, &BetPanel::SaveSpeedButtonClick);
}

// The bet memo MEMO1: read-only, its lines selected to fill the comparison rows.
void BetPanel::buildMemo() {
    auto *memo = new QPlainTextEdit(d->mainPanel);
    memo->setObjectName(QStringLiteral("MEMO1"));
    memo->setGeometry(kMemoRect);
    memo->setReadOnly(true);
    // Has to follow setReadOnly, which resets the interaction flags to mouse selection; in the
    // other order selecting by keyboard would be lost.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(designFont(QStringLiteral("Arial"), 15, true));
    setPaletteColor(memo, QPalette::Base, kMemoBackground);
    setPaletteColor(memo, QPalette::Text, clRed);
    memo->setStatusTip(QStringLiteral("選取六個號碼按右鍵點上右方存為對獎"));
    d->memo = memo;
}

// The memo's popup menu PopupMenu1, its entries in kMenuRows' order.
void BetPanel::buildMemoMenu() {
    QPlainTextEdit *memo = d->memo;
    d->menu = new QMenu(memo);
    d->menu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const MenuRow &row : kMenuRows) {
        QAction *action = row.caption.isEmpty() ? d->menu->addSeparator() : d->menu->addAction(row.caption);
        action->setObjectName(QLatin1String(row.name));
    }
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { d->menu->popup(d->memo->viewport()->mapToGlobal(pos)); });
    connect(menuAction(QStringLiteral("OpenData")), &QAction::triggered, this, &BetPanel::OpenDataClick);
    connect(menuAction(QStringLiteral("N3")), &QAction::triggered, this, &BetPanel::SaveSpeedButtonClick);
    connect(menuAction(QStringLiteral("N4")), &QAction::triggered, this, &BetPanel::N4Click);
    for (int r = 1; r <= kComparisonRows; ++r)
        connect(menuAction(QLatin1String(kRowItems[r - 1])), &QAction::triggered, this,
                [this, r] { FillComparisonRow(r); });
    connect(menuAction(QStringLiteral("N2")), &QAction::triggered, this, &BetPanel::N2Click);
    connect(menuAction(QStringLiteral("BetCheckItem")), &QAction::triggered, this,
            &BetPanel::betCheckRequested);
    connect(menuAction(QStringLiteral("FilterItem")), &QAction::triggered, this,
            &BetPanel::filterWindowRequested);
    connect(menuAction(QStringLiteral("PrintBetsItem")), &QAction::triggered, this,
            &BetPanel::printBetsRequested);
    connect(menuAction(QStringLiteral("WheelItem")), &QAction::triggered, this, &BetPanel::wheelRequested);
}

// Label1144, where a save puts its picks line.
void BetPanel::buildWorkingLabel() {
    d->workingLabel = new QLabel(QStringLiteral("最多取六個吉數為宜"), d->mainPanel);
    d->workingLabel->setObjectName(QStringLiteral("Label1144"));
    d->workingLabel->setFont(designFont(QStringLiteral("Arial"), 21, true));
    setPaletteColor(d->workingLabel, QPalette::WindowText, clPurple);
    d->workingLabel->move(kWorkingLabelPos);
    d->workingLabel->adjustSize();
}

// Ten rows of a draw-number box, six cells and a clear label.
void BetPanel::buildComparisonRows() {
    QWidget *mainPanel = d->mainPanel;
    const QFont cellFont = designFont(QStringLiteral("MS Sans Serif"), 13, true);
    const QFont boxFont = designFont(QStringLiteral("Arial"), 13, true);
    // The System face is a 16-pixel raster font whatever size is asked for; the labels were
    // laid out (8 x 16 for a digit) around that height.
    const QFont clearFont = designFont(QStringLiteral("System"), 16, true);
    const QString rowHint = QStringLiteral("收集吉數為對獎號");
    for (int r = 1; r <= kComparisonRows; ++r) {
        const int y = kRowTop + kRowPitch * (r - 1);

        auto *box = new QLineEdit(mainPanel);
        box->setObjectName(QStringLiteral("Edit%1").arg(r));
        box->setGeometry(kBoxX, y, kBoxWidth, kBoxHeight);
        box->setReadOnly(true);
        // Six digits must fit the 51-pixel box; the style's inner margins would cut the last.
        box->setTextMargins(-2, 0, -2, 0);
        box->setFont(boxFont);
        setPaletteColor(box, QPalette::Text, rowColor(r));
        box->setStatusTip(rowHint);
        d->boxes[size_t(r - 1)] = box;

        for (int c = 0; c < kComparisonCells; ++c) {
            auto *cell = new QLabel(QStringLiteral("0"), mainPanel);
            cell->setObjectName(comparisonCellName(r, c + 1));
            cell->setGeometry(kCellX[size_t(c)], y, kCellSize, kCellSize);
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            cell->setLineWidth(1);
            cell->setAlignment(Qt::AlignCenter);
            cell->setFont(cellFont);
            cell->setAutoFillBackground(true);
            setPaletteColor(cell, QPalette::Window, clNavy);
            setPaletteColor(cell, QPalette::WindowText, clYellow);
            cell->setStatusTip(rowHint);
            d->cells[size_t(r - 1)][size_t(c)] = cell;
        }

        // The clear labels are numbered from the bottom row up: row 1 has Label53.
        auto *clear = new QLabel(QString::number(r), mainPanel);
        clear->setObjectName(QStringLiteral("Label%1").arg(54 - r));
        clear->setFont(clearFont);
        // Right-aligned at the design's right edge, and wide enough for the digits in the
        // face used here ("10" needs more than the design's 16 pixels).
        const int designWidth = r == kComparisonRows ? 16 : 8;
        const int width = std::max(designWidth, clear->sizeHint().width());
        clear->setGeometry(kClearLabelRight - width, kClearLabelTop + kRowPitch * (r - 1), width, 16);
        clear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setPaletteColor(clear, QPalette::WindowText, rowColor(r));
        clear->setStatusTip(QStringLiteral("清除預投注吉數"));
        clear->installEventFilter(this);
        d->clearLabels[size_t(r - 1)] = clear;
    }
}

// The bottom bar's "下期開" and "上期開".
void BetPanel::buildStepButtons(QWidget *bottomBar) {
    d->stepForward = makeSpeedButton(
        bottomBar, {"SpeedButton5", QStringLiteral("下期開"), clFuchsia, {}, kStepForwardRect},
        QStringLiteral("MS Sans Serif"), 16);
    d->stepBack =
        makeSpeedButton(bottomBar, {"SpeedButton3", QStringLiteral("上期開"), clFuchsia, {}, kStepBackRect},
                        QStringLiteral("MS Sans Serif"), 16);
    connect(d->stepForward, &QAbstractButton::clicked, this, &BetPanel::SpeedButton5Click);
    connect(d->stepBack, &QAbstractButton::clicked, this, &BetPanel::SpeedButton3Click);
}

QString BetPanel::comparisonCellName(int r, int c) {
    return QStringLiteral("Panel%1").arg(kCellPanels[r - 1][c - 1]);
}

// Gives null when no item has the name.
QAction *BetPanel::menuAction(const QString &objectName) const {
    for (QAction *action : d->menu->actions())
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

// An empty document still holds one blank block; the check makes an empty memo give an empty list
// rather than one empty line.
QStringList BetPanel::memoLines() const {
    QStringList lines;
    const QTextDocument *doc = d->memo->document();
    if (doc->isEmpty())
        return lines;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Adds below what the memo already shows, starting a new paragraph. An empty memo has its text set
// directly, so the first line lands at the top.
void BetPanel::appendMemoLines(const QStringList &lines) {
    const QString text = lines.join(QLatin1Char('\n'));
    if (d->memo->document()->isEmpty())
        d->memo->setPlainText(text);
    else
        d->memo->appendPlainText(text);
}

QString BetPanel::memoSelection() const {
    // Lines of a selection are joined as in the text they came from: CR LF.
    QString s = d->memo->textCursor().selectedText();
    // Qt returns the breaks inside a selection as U+2029 between paragraphs and U+2028 within one,
    // never as a newline character, so both are replaced before the text is sliced.
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    s.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return s;
}

void BetPanel::showError(const QString &text) {
    if (d->ctx.services.messages)
        d->ctx.services.messages->error(text);
}

// Exceptions must not escape a slot into Qt's event loop, so whatever saveBet throws ends here as
// a message.
void BetPanel::SaveSpeedButtonClick() {
    try {
        saveBet();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// A bet is for the draw after the cursor's. When the history has that draw already (the
// cursor stands on an older one: after 資料庫整合, 搜尋回復 or stepping back), the user is
// asked first, both draws named; true to go on.
bool BetPanel::confirmDrawAfterCursor() {
    DrawTable *table = d->ctx.table;
    if (!table || !table->isActive() || !d->ctx.services.messages)
        return true;
    qint64 next = 0;
    try {
        next = qint64(textToInteger(table->asString(QStringLiteral("YEARNO")), QStringLiteral("開獎期數"))) + 1;
    } catch (const std::exception &) {
        return true; // the save itself says what is wrong
    }
    const DrawFields &f = drawFields();
    bool drawn = false;
    table->forEachRecord(RecordScope::Whole, [&](const StoredRecord &record) {
        drawn = drawn || storedDrawNumber(record.field(f.yearNo), f.yearNoWidth) == next;
    });
    if (!drawn)
        return true;
    return d->ctx.services.messages->confirm(
        QStringLiteral("游標在 %1 期，這筆下注會記為 %2 期，這期已經開獎；最新一期是 %3。仍要儲存嗎？")
            .arg(next - 1)
            .arg(next)
            .arg(table->newestDisplayText(QStringLiteral("YEARNO")).trimmed()));
}

void BetPanel::saveBet() {
    const QString joined =
        JoinPickedNumbers(d->ctx.pickedNumbers ? d->ctx.pickedNumbers() : QVector<QString>());
    // Declined: nothing is written and the button stays as it was.
    if (!joined.isEmpty() && !confirmDrawAfterCursor())
        return;
    d->saveButton->setEnabled(false);
    d->workingLabel->setText(joined);
    if (joined.isEmpty())
        return;
    const QString picks = PicksLine(joined);
    d->workingLabel->setText(picks);

    if (!d->ctx.table)
        throw TableError(QStringLiteral("開獎資料庫沒有開啟"));
    BetEntryFields fields;
    fields.nextDrawNo =
        qint64(textToInteger(d->ctx.table->asString(QStringLiteral("YEARNO")), QStringLiteral("開獎期數"))) +
        1;
    fields.dateNo = d->ctx.table->asString(QStringLiteral("DATENO"));
    fields.timeText = d->ctx.timeText ? d->ctx.timeText() : QString();
    fields.jumpMode = d->ctx.jumpModeText ? d->ctx.jumpModeText() : QString();
    fields.picksLine = picks;
    const QString entry = BetEntryText(fields);

    appendMemoLines(BetEntryMemoLines(entry));
    appendToBetLog(d->ctx.data.betLogPath, BetEntryFileBytes(entry));
}

void BetPanel::OpenDataClick() {
    d->memo->setFrameShape(QFrame::NoFrame);
    try {
        const QStringList lines = loadBetLog(d->ctx.data.betLogPath);
        d->memo->setPlainText(lines.join(QLatin1Char('\n')));
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void BetPanel::N2Click() {
    clearMemo();
}

// Empties only what is on screen; the log file and the comparison rows keep their content.
void BetPanel::clearMemo() {
    d->workingLabel->clear();
    d->memo->clear();
}

void BetPanel::N4Click() {
    openPrintLog();
}

// The bet log in the program the desktop opens text files with, for editing and printing;
// when it is missing the user is told and may choose another file. A desktop with no program
// for it is said to have none, and the program's own printing is offered instead.
void BetPanel::openPrintLog() {
    QString path = d->ctx.data.betLogPath;
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("記錄列印日誌檔不存在"));
        if (d->ctx.services.files)
            path = d->ctx.services.files->openFileName(QString(), QDir(d->ctx.data.directory).absolutePath(),
                                                       QStringLiteral(" (*.Txt *.txt *.TXT)"));
        else
            path.clear();
        if (path.isEmpty())
            return;
    }
    if (!d->ctx.services.shell || d->ctx.services.shell->open(path))
        return;
    const QString text =
        QStringLiteral("這個桌面沒有可以開啟 %1 的程式，無法在那裡修改或列印。\n"
                       "要用 Kavri 自己的「列印下注…」列印下注記錄嗎？")
            .arg(QDir::toNativeSeparators(path));
    if (d->ctx.services.messages &&
        d->ctx.services.messages->choose(text, {QStringLiteral("列印下注…"), QStringLiteral("取消")}) == 0)
        emit printBetsRequested();
}

// Takes the row number counted from 1 and uses the memo's current selection; with nothing selected
// the row stays as it is.
void BetPanel::FillComparisonRow(int r) {
    if (r < 1 || r > kComparisonRows)
        return;
    const QString s = memoSelection();
    if (s.isEmpty())
        return;
    // The box's text is the mark of a filled row, here and in ClearComparisonRow, so a row has to
    // be cleared before it takes another bet.
    QLineEdit *box = d->boxes[size_t(r - 1)];
    if (!box->text().isEmpty())
        return; // a filled row is never overwritten
    const ComparisonSlice slice = sliceBetLine(s, r == kRowKeepingBlanks);
    box->setText(slice.drawNo);
    // Only the texts change; the cells keep their background colours until MarkRowsAgainstDraw
    // runs.
    for (int c = 0; c < kComparisonCells; ++c)
        d->cells[size_t(r - 1)][size_t(c)]->setText(slice.cells[size_t(c)]);
}

// A row with an empty box counts as clear and is left alone. As in filling, the backgrounds are
// not repainted here.
void BetPanel::ClearComparisonRow(int r) {
    if (r < 1 || r > kComparisonRows)
        return;
    QLineEdit *box = d->boxes[size_t(r - 1)];
    if (box->text().isEmpty())
        return;
    box->clear();
    for (QLabel *cell : d->cells[size_t(r - 1)])
        cell->setText(QStringLiteral("0"));
}

void BetPanel::SpeedButton3Click() {
    step(-1);
}

void BetPanel::SpeedButton5Click() {
    step(1);
}

// A delta of -1 goes to the previous row of the table and 1 to the next. The signal comes first,
// so directly connected slots still see the old row; the marks come last because they compare with
// the new one. If the move throws, the old marks stay.
void BetPanel::step(int delta) {
    try {
        emit historyStepping();
        if (d->ctx.table)
            d->ctx.table->moveBy(delta);
        MarkRowsAgainstDraw();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void BetPanel::allowSave() {
    d->saveButton->setEnabled(true);
}

// Repaints all the cells, not only those that match, so red left by the previous draw goes back to
// navy. Without a table the comparison is with a default DrawNumbers.
void BetPanel::MarkRowsAgainstDraw() {
    const DrawNumbers draw = d->ctx.table ? currentDrawNumbers(*d->ctx.table) : DrawNumbers{};
    for (const auto &row : d->cells) {
        for (QLabel *cell : row)
            setPaletteColor(cell, QPalette::Window, matchesDraw(cell->text(), draw) ? clRed : clNavy);
    }
}

bool BetPanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        for (int r = 1; r <= kComparisonRows; ++r) {
            QLabel *label = d->clearLabels[size_t(r - 1)];
            // The label pressed also gets the release when the pointer has left it, so the
            // rectangle test lets the user cancel by dragging off. Testing watched first also
            // keeps a label not built yet, still null, from being dereferenced.
            if (watched == label && mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint())) {
                ClearComparisonRow(r);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
