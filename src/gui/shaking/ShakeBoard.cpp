// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shaking/ShakeBoard.h"

#include "core/draws/DrawMatch.h"
#include "core/shaking/GroupTimer.h"
#include "core/shaking/ShakeRandom.h"
#include "core/shaking/ShakeRun.h"
#include "core/table/DrawTable.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

#include <array>

namespace kavri {

// Looks each button up by object name anywhere below region, which must not be null. A name that
// is absent, or that belongs to a widget of another kind, leaves its member null, so code that
// uses these members tests them first.
BoardButtons BoardButtons::findIn(const QWidget *region)
{
    auto find = [region](const char *name) { return region->findChild<QAbstractButton *>(QLatin1String(name)); };
    BoardButtons b;
    b.start = find("StartSpeedButton");
    b.stopStart = find("StopStartSpeedButton");
    b.clearNumber = find("ClearNumberSpeedButton");
    b.stroke = find("StrokeSpeedButton");
    b.getNumber = find("GetNumberSpeedButton");
    b.up = find("UpSpeedButton");
    b.down = find("DownSpeedButton");
    b.record = find("ReCordSpeedButton");
    b.total = find("TotalSpeedButton");
    b.search = find("SearchSpeedButton");
    return b;
}

using namespace colors;

namespace {

// Geometry of the board inside the left region, at the window's design size.
constexpr QRect kFrameRect(9, 13, 411, 334);
constexpr std::array<int, kTilesPerGroup> kTileX{59, 108, 157, 205, 254, 303};
constexpr std::array<int, kShakeGroupCount> kRowY{21, 67, 113, 159, 204, 250, 296};
constexpr int kTileSize = 38;
// Each bar sits in the gap between two rows. Row 0 ends at 21 + 38 = 59, its bar covers 61 to 65
// and row 1 begins at 67. A change to kRowY or kTileSize has to be carried over here.
constexpr std::array<int, kShakeGroupCount - 1> kSeparatorY{61, 107, 153, 199, 244, 290};
constexpr int kSeparatorX = 12, kSeparatorWidth = 401, kSeparatorHeight = 4;
constexpr int kGroupLabelX = 17, kGroupLabelWidth = 20, kGroupLabelHeight = 28;
constexpr int kCheckBoxX = 38, kCheckBoxSize = 20;
constexpr int kTargetX = 348, kTargetWidth = 65, kTargetHeight = 34;
constexpr QRect kJumpModeRect(11, 427, 240, 93);
constexpr QRect kGroupCountRect(263, 427, 218, 93);

const QColor kTargetBackground(0xFF, 0xFF, 0xDD);

const QString kTileEmpty = QStringLiteral("00");

void setHint(QWidget *widget, const QString &hint, bool tooltip) {
    widget->setStatusTip(hint);
    if (tooltip)
        widget->setToolTip(hint);
}

// Lets the enabling rules below be written without a null test for each button.
void setEnabled(QAbstractButton *button, bool enabled) {
    if (button)
        button->setEnabled(enabled);
}

// Builds a framed column of radio buttons and hands back their button group through group. An
// item's id is its index in items, so the order of the captions fixes the numbers that checkedId()
// returns. The list must not be empty, because its size is a divisor and item 0 gets checked.
QGroupBox *makeRadioGroup(QWidget *parent, const QString &name, const QString &caption, const QRect &rect,
                          const QStringList &items, QButtonGroup **group) {
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(rect);
    box->setFont(designFont(QStringLiteral("Book Antiqua"), 19, false));
    setPaletteColor(box, QPalette::WindowText, clNavy);
    auto *buttons = new QButtonGroup(box);
    // The 24 pixels are kept for the caption and the lower edge. With height 93 and three items
    // each gets (93 - 24) / 3 = 23, which puts them at y 22, 45 and 68 and ends the last at 91.
    const int itemHeight = (rect.height() - 24) / items.size();
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], box);
        item->setGeometry(8, 22 + i * itemHeight, rect.width() - 16, itemHeight);
        buttons->addButton(item, i);
    }
    // Checked before the caller connects to the group, so this first selection runs no handler.
    buttons->button(0)->setChecked(true);
    *group = buttons;
    return box;
}

} // namespace

TargetSpinEdit::TargetSpinEdit(QWidget *parent) : QSpinBox(parent) {
    setLocale(QLocale::c());
    // textEdited comes from the user's typing only, not from a setText() on the line edit, so the
    // text that setText() below puts in does not clear itself.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_text.clear(); });
}

// Shows text exactly as given and moves the numeric value along only if it is a number in range.
// "05" gives value 5 and shows "05"; "abc" leaves the value as it was and shows "abc".
void TargetSpinEdit::setText(const QString &text) {
    m_text.clear();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // An out-of-range number must not reach setValue(), which would clamp it. With the range 1 to
    // 700, "900" would turn the value into 700; here the value stays and only the text says 900.
    if (ok && value >= minimum() && value <= maximum())
        setValue(value);
    m_text = text;
    // Remembers the value the text now stands beside, even when the text could not be converted.
    // Both kept fields are set before the line edit changes, so a refresh from then on finds them.
    m_keptValue = this->value();
    lineEdit()->setText(text);
}

// The spin box calls this whenever it rewrites its display. The kept text is returned only while
// the value is still the one it was stored with; a setValue() to another number brings back the
// normal formatting.
QString TargetSpinEdit::textFromValue(int value) const {
    if (!m_text.isEmpty() && value == m_keptValue)
        return m_text;
    return QSpinBox::textFromValue(value);
}

void TargetSpinEdit::stepBy(int steps) {
    // Dropped before stepping, because a step at a limit leaves the value unchanged. With "01"
    // kept at value 1, a step down stays at 1 and would go on showing "01".
    m_text.clear();
    QSpinBox::stepBy(steps);
}

// The board's working state. The arrays are 0-based, while the public methods count groups and
// tiles from 1. The widgets belong to the left region and the timers to the board; the other
// pointers are borrowed and have to stay valid as long as they are used.
struct ShakeBoard::Impl {
    Impl(DrawTable *t, const Services &s) : table(t), services(s), random(s.clock) {}

    DrawTable *table;
    Services services;
    QWidget *historyGrid = nullptr;
    BoardButtons buttons;

    std::array<QLabel *, kShakeTileCount> tiles{};
    std::array<QLabel *, kShakeGroupCount> groupLabels{};
    std::array<QCheckBox *, kShakeGroupCount> checkBoxes{};
    std::array<TargetSpinEdit *, kShakeGroupCount> targets{};
    std::array<GroupTimer *, kShakeGroupCount> timers{};
    QGroupBox *jumpModeBox = nullptr;
    QButtonGroup *jumpModes = nullptr;
    QGroupBox *groupCountBox = nullptr;

    // Passed to shakeTick() with every tick. Stopping, clearing and starting do not reset them,
    // which is what lets a stopped group carry on with its count.
    std::array<qint32, kShakeGroupCount> jumpCounters{1, 1, 1, 1, 1, 1, 1};
    int startCount = 0;
    ShakeRandom random;

    // A running group with a broken target fails on every tick; it is reported once, until
    // one of its ticks succeeds again.
    std::array<bool, kShakeGroupCount> failureReported{};
    // Timer ticks go on while an error box is open; errors raised meanwhile wait for it to
    // close instead of opening boxes on top of it.
    QStringList pendingErrors;
    // True while showError() is working through pendingErrors; a nested call then only adds to the
    // list.
    bool showingError = false;
};

ShakeBoard::ShakeBoard(QWidget *leftRegion, DrawTable *table, const Services &services, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(table, services)) {
    // Built first because later siblings are stacked above earlier ones; created after the tiles,
    // the frame would lie on top of them.
    buildFrame(leftRegion);
    // Row by row, in the order the controls take the focus.
    for (int g = 0; g < kShakeGroupCount; ++g) {
        buildGroupHead(leftRegion, g);
        buildTiles(leftRegion, g);
        buildTarget(leftRegion, g);
        buildTimer(g);
    }
    // Comes after the rows because its handler, RadioGroup1Click(), goes through all the targets.
    buildJumpModes(leftRegion);
    buildGroupCounts(leftRegion);
}

// The raised frame around the seven rows, and the red bars between them.
void ShakeBoard::buildFrame(QWidget *leftRegion) {
    auto *frame = new QFrame(leftRegion);
    frame->setObjectName(QStringLiteral("BoardFrame"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    frame->setGeometry(kFrameRect);

    for (int i = 0; i < kShakeGroupCount - 1; ++i) {
        auto *bar = new QFrame(leftRegion);
        bar->setObjectName(QStringLiteral("SeparatorBar%1").arg(i + 1));
        bar->setGeometry(kSeparatorX, kSeparatorY[i], kSeparatorWidth, kSeparatorHeight);
        bar->setAutoFillBackground(true);
        setPaletteColor(bar, QPalette::Window, clRed);
    }
}

// Group g's number and check box (0-based g); only the first row's show a tooltip.
void ShakeBoard::buildGroupHead(QWidget *leftRegion, int g) {
    const int y = kRowY[g];
    const bool firstRow = g == 0;

    auto *label = new QLabel(QString::number(g + 1), leftRegion);
    label->setObjectName(QStringLiteral("GroupLabel%1").arg(g + 1));
    // Centres the label on its row: (38 - 28) / 2 = 5, so the first one is at y 26. The check box
    // below uses the same formula and lands at 21 + 9 = 30.
    label->setGeometry(kGroupLabelX, y + (kTileSize - kGroupLabelHeight) / 2, kGroupLabelWidth,
                       kGroupLabelHeight);
    label->setFont(designFont(QStringLiteral("MS Sans Serif"), 24, true));
    setPaletteColor(label, QPalette::WindowText, clFuchsia);
    setHint(label, QStringLiteral("可任意勾選"), firstRow);
    d->groupLabels[g] = label;

    auto *box = new QCheckBox(leftRegion);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(g + 1));
    box->setGeometry(kCheckBoxX, y + (kTileSize - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize);
    box->setFont(designFont(QStringLiteral("MS Sans Serif"), 19, true));
    setPaletteColor(box, QPalette::WindowText, clNavy);
    // All groups begin checked, so a first start without any change runs all seven.
    box->setChecked(true);
    setHint(box, QStringLiteral("任意勾選預機率搖獎"), firstRow);
    d->checkBoxes[g] = box;
}

// Group g's six tiles, Panel(6g + 1)..Panel(6g + 6).
void ShakeBoard::buildTiles(QWidget *leftRegion, int g) {
    const QFont tileFont = designFont(QStringLiteral("MS Sans Serif"), 24, true);
    for (int c = 0; c < kTilesPerGroup; ++c) {
        auto *tile = new QLabel(kTileEmpty, leftRegion);
        // Object names count from 1 and the array from 0. Row g = 2, column c = 3 is Panel16,
        // stored at index 15.
        tile->setObjectName(QStringLiteral("Panel%1").arg(g * kTilesPerGroup + c + 1));
        tile->setGeometry(kTileX[c], kRowY[g], kTileSize, kTileSize);
        tile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        tile->setLineWidth(1);
        tile->setAlignment(Qt::AlignCenter);
        tile->setFont(tileFont);
        tile->setAutoFillBackground(true);
        setPaletteColor(tile, QPalette::Window, clYellow);
        setPaletteColor(tile, QPalette::WindowText, clBlue);
        d->tiles[g * kTilesPerGroup + c] = tile;
    }
}

void ShakeBoard::buildTarget(QWidget *leftRegion, int g) {
    auto *target = new TargetSpinEdit(leftRegion);
    target->setObjectName(QStringLiteral("SpinEdit%1").arg(g + 1));
    target->setGeometry(kTargetX, kRowY[g] + (kTileSize - kTargetHeight) / 2, kTargetWidth, kTargetHeight);
    // TargetSpinEdit::setText() tests against this range, so it decides which texts also become
    // the spin box's value.
    target->setRange(1, 700);
    target->setValue(1);
    target->setFont(designFont(QStringLiteral("Arial"), 21, true));
    setPaletteColor(target, QPalette::Base, kTargetBackground);
    setPaletteColor(target, QPalette::Text, clSilver);
    setHint(target, QStringLiteral("按取數字或雙擊右方歷史資料或方框中任意輸數字"), false);
    d->targets[g] = target;
}

// The timer is a child of the board and its connection carries the 1-based group number, so one
// handler serves all seven. Deleting the timer also removes the connection.
void ShakeBoard::buildTimer(int g) {
    auto *timer = new GroupTimer(this);
    timer->setObjectName(QStringLiteral("Timer%1").arg(g + 1));
    const int k = g + 1;
    connect(timer, &GroupTimer::timeout, this, [this, k] { TimerTimer(k); });
    d->timers[g] = timer;
}

void ShakeBoard::buildJumpModes(QWidget *leftRegion) {
    d->jumpModeBox = makeRadioGroup(
        leftRegion, QStringLiteral("RadioGroup1"), QStringLiteral("跳動次數"), kJumpModeRect,
        {QStringLiteral("輸入 1 -- 42 號"), QStringLiteral("隨機次數"), QStringLiteral("固定 42 號次數")},
        &d->jumpModes);
    setHint(d->jumpModeBox, QStringLiteral("機率搖獎的方式"), true);
    // A change of mode toggles two buttons, the old one off and the new one on; the test lets the
    // handler run once. Unlike clicked, this signal also comes when setJumpMode() changes the
    // selection from code.
    connect(d->jumpModes, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });
}

// Shows only that seven groups are on the board; nothing reads it.
void ShakeBoard::buildGroupCounts(QWidget *leftRegion) {
    QButtonGroup *groupCounts = nullptr;
    d->groupCountBox = makeRadioGroup(
        leftRegion, QStringLiteral("RadioGroup2"), QStringLiteral("排列組數"), kGroupCountRect,
        {QStringLiteral("7 組顯示"), QStringLiteral("25  組顯示"), QStringLiteral("50  組顯示")},
        &groupCounts);
    d->groupCountBox->setEnabled(false);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
ShakeBoard::~ShakeBoard() = default;

// Stores all the buttons and connects seven of them; record, total and search are kept just for
// enabling. Call it once per set of buttons, since a second call would connect the handlers again
// and run them twice per click.
void ShakeBoard::attachButtons(const BoardButtons &buttons) {
    d->buttons = buttons;
    const auto wire = [this](QAbstractButton *button, void (ShakeBoard::*handler)()) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    wire(buttons.start, &ShakeBoard::StartSpeedButtonClick);
    wire(buttons.stopStart, &ShakeBoard::StopStartSpeedButtonClick);
    wire(buttons.clearNumber, &ShakeBoard::ClearNumberSpeedButtonClick);
    wire(buttons.stroke, &ShakeBoard::StrokeSpeedButtonClick);
    wire(buttons.getNumber, &ShakeBoard::GetNumberSpeedButtonClick);
    wire(buttons.up, &ShakeBoard::UpSpeedButtonClick);
    wire(buttons.down, &ShakeBoard::DownSpeedButtonClick);
}

void ShakeBoard::setHistoryGrid(QWidget *grid) {
    d->historyGrid = grid;
}

void ShakeBoard::loadTargetsFromCurrentDraw() {
    if (!d->table)
        return;
    for (int k = 1; k <= kShakeGroupCount; ++k)
        d->targets[k - 1]->setText(d->table->asString(QStringLiteral("L%1").arg(k)));
}

// The loop takes each pointer by reference so that the array itself is nulled. The stop button and
// runGroupTick() test for null, so later clicks on start or stop find no timer and do nothing to
// it.
void ShakeBoard::destroyTimers() {
    for (GroupTimer *&timer : d->timers) {
        delete timer;
        timer = nullptr;
    }
}

// Undoes the lock that StartSpeedButtonClick() puts on start and total. The buttons not named here
// keep their state.
void ShakeBoard::applyRecordButtons() {
    const BoardButtons &b = d->buttons;
    setEnabled(b.start, true);
    setEnabled(b.record, false);
    setEnabled(b.total, true);
}

QStringList ShakeBoard::tileTexts() const {
    QStringList texts;
    for (const QLabel *tile : d->tiles)
        texts << tile->text();
    return texts;
}

qint32 ShakeBoard::jumpCounter(int k) const {
    return d->jumpCounters.at(k - 1);
}

int ShakeBoard::jumpMode() const {
    return d->jumpModes->checkedId();
}

// mode must be the id of an existing item, 0 to 2, because button() returns null for others. A
// real change runs RadioGroup1Click() through the group's signal; choosing the current mode again
// does nothing.
void ShakeBoard::setJumpMode(int mode) {
    d->jumpModes->button(mode)->setChecked(true);
}

QString ShakeBoard::jumpModeText() const {
    const QAbstractButton *item = d->jumpModes->checkedButton();
    return item ? item->text() : QString();
}

int ShakeBoard::startCount() const {
    return d->startCount;
}

// Begins a run: clears the board, counts the start, gives each checked group its first tick, then
// switches the buttons to their running state. An error is held back as text until the end.
void ShakeBoard::StartSpeedButtonClick() {
    const BoardButtons &b = d->buttons;
    // Has to come first: it resets the tile texts and fonts, turns the start button navy and
    // disables buttons that are coloured and enabled again further down.
    ClearNumberSpeedButtonClick();
    setEnabled(b.total, false);
    // The count stops rising at 1000; later starts still run but show the same number.
    if (d->startCount < 1000)
        ++d->startCount;
    if (b.start) {
        setButtonFontColor(b.start, clFuchsia);
        // The first start reads "1 次  啟動吉數".
        b.start->setText(QString::number(d->startCount) + QStringLiteral(" 次") +
                         QStringLiteral("  啟動吉數"));
    }

    // A failing group ends the loop: the groups after it are not started, and the
    // failing one keeps its blue font. The buttons are set all the same.
    QString failure;
    try {
        for (int k = 1; k <= kShakeGroupCount; ++k) {
            // An unchecked group is only skipped; its timer is left as it is.
            if (!d->checkBoxes[k - 1]->isChecked())
                continue;
            // A start is the user's own action: report a broken target again even if its
            // running group had already reported it.
            d->failureReported[k - 1] = false;
            try {
                // The start is one tick made by hand, on the same path the timer's ticks take.
                runGroupTick(k);
            } catch (const TargetConversionError &) {
                // Marked as reported because the handler shows this error itself at the end; a
                // timer tick failing on the same target then stays quiet.
                d->failureReported[k - 1] = true;
                throw;
            }
            SetGroupFontColor(k, true);
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }

    setEnabled(b.start, false);
    setEnabled(b.clearNumber, true);
    setEnabled(b.down, true);
    setEnabled(b.up, true);
    setEnabled(b.getNumber, true);
    setEnabled(b.stopStart, true);
    setEnabled(b.search, true);
    setEnabled(b.record, true);
    setEnabled(b.total, false);

    // Shown last so that the buttons already have their final state while the error box is open.
    if (!failure.isEmpty())
        showError(failure);
}

// Halts the groups and leaves tiles, colours and jump counters alone. The start button is not
// enabled here; applyRecordButtons() does that.
void ShakeBoard::StopStartSpeedButtonClick() {
    setEnabled(d->buttons.stopStart, false);
    // Interval 0 with the enabled flag kept: the group is halted, and its next start
    // continues the count where it ended.
    for (GroupTimer *timer : d->timers) {
        if (timer)
            timer->setInterval(0);
    }
}

// Resets how the board looks and which buttons can be used. Timers, jump counters, the start count
// and the start button's caption are not touched.
void ShakeBoard::ClearNumberSpeedButtonClick() {
    const BoardButtons &b = d->buttons;
    setEnabled(b.down, false);
    setEnabled(b.up, false);
    setEnabled(b.clearNumber, false);
    setEnabled(b.stopStart, false);
    for (QLabel *tile : d->tiles)
        setPaletteColor(tile, QPalette::Window, clYellow);
    for (int k = 1; k <= kShakeGroupCount; ++k)
        SetGroupFontColor(k, false);
    ResetTileTexts();
    if (b.start)
        setButtonFontColor(b.start, clNavy);
}

// Inverts every box rather than setting them all alike. With only box 1 checked, a click leaves
// boxes 2 to 7 checked and, as box 1 is now off, shows "全選".
void ShakeBoard::StrokeSpeedButtonClick() {
    for (int k = 1; k <= kShakeGroupCount; ++k) {
        QCheckBox *box = d->checkBoxes[k - 1];
        box->setChecked(!box->isChecked());
        // The caption follows box 1 alone; with mixed boxes the button is no all-on/all-off.
        if (k == 1 && d->buttons.stroke)
            d->buttons.stroke->setText(box->isChecked() ? QStringLiteral("不勾選") : QStringLiteral("全選"));
    }
}

void ShakeBoard::GetNumberSpeedButtonClick() {
    try {
        // A blank field ends the load part way. If L3 is blank, targets 1 and 2 already hold the
        // new draw, 3 to 7 keep their old texts, and the error is shown.
        loadTargetsFromCurrentDraw();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ShakeBoard::DBGrid1DblClick() {
    GetNumberSpeedButtonClick();
}

void ShakeBoard::UpSpeedButtonClick() {
    stepHistory(-1);
}

void ShakeBoard::DownSpeedButtonClick() {
    stepHistory(1);
}

void ShakeBoard::stepHistory(int delta) {
    try {
        if (d->historyGrid)
            d->historyGrid->setFocus();
        if (d->table)
            d->table->moveBy(delta);
        // Must follow the move, since it compares the tiles with the draw the table then stands
        // on. If the move throws, the old colours stay.
        MarkDrawOnTiles();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ShakeBoard::RadioGroup1Click() {
    // Hidden targets keep their texts, and running groups go on reading them.
    const bool entered = jumpMode() == EnteredJumps;
    setEnabled(d->buttons.getNumber, entered);
    for (TargetSpinEdit *target : d->targets)
        target->setVisible(entered);
}

// Slot behind the seven timers. Exceptions end here because they must not pass through Qt's signal
// delivery into the event loop.
void ShakeBoard::TimerTimer(int k) {
    try {
        runGroupTick(k);
        // A good tick re-arms the report: if the target is broken again later, the user is told
        // again.
        d->failureReported[k - 1] = false;
    } catch (const TargetConversionError &e) {
        if (!d->failureReported[k - 1]) {
            d->failureReported[k - 1] = true;
            showError(e.message());
        }
    } catch (const std::exception &e) {
        // Other errors have no once-only flag and are reported at each tick that raises them.
        showError(QString::fromUtf8(e.what()));
    }
}

// Runs one tick of group k, for a start and for the timer alike, and copies the six results onto
// its tiles.
void ShakeBoard::runGroupTick(int k) {
    GroupTimer *timer = d->timers[k - 1];
    if (!timer)
        return;
    TileRow row;
    // Mode and target are read afresh each tick, so changes during a run take effect. It passes
    // the text, not the value, so an unreadable target is noticed. If this throws, the tiles keep
    // their previous texts, as they are written only afterwards.
    shakeTick(k, jumpMode(), d->targets[k - 1]->text(), d->jumpCounters[k - 1], *timer, d->random, row);
    for (int c = 0; c < kTilesPerGroup; ++c)
        d->tiles[(k - 1) * kTilesPerGroup + c]->setText(row[c]);
}

// k must be 1 to 7; the index is not checked. Only the font colour changes, so the background set
// by MarkDrawOnTiles() is kept.
void ShakeBoard::SetGroupFontColor(int k, bool started) {
    for (int c = 0; c < kTilesPerGroup; ++c)
        setPaletteColor(d->tiles[(k - 1) * kTilesPerGroup + c], QPalette::WindowText,
                        started ? clRed : clBlue);
}

void ShakeBoard::ResetTileTexts() {
    for (QLabel *tile : d->tiles)
        tile->setText(kTileEmpty);
}

// Colours the tiles by their texts at this moment. Later ticks change the texts without
// recolouring, so the marks hold until the next call or a clear.
void ShakeBoard::MarkDrawOnTiles() {
    const DrawNumbers draw = d->table ? currentDrawNumbers(*d->table) : DrawNumbers{};
    for (QLabel *tile : d->tiles)
        setPaletteColor(tile, QPalette::Window, matchesDraw(tile->text(), draw) ? clLime : clYellow);
}

// Shows errors one after another. If a tick fails while box A is open, the nested call queues B
// and returns; once A closes, the loop takes B.
void ShakeBoard::showError(const QString &text) {
    d->pendingErrors.append(text);
    if (d->showingError)
        return; // the loop below, further up the stack, shows it when the open box closes
    d->showingError = true;
    // Resets the flag on every way out, including an exception; left set, it would keep all later
    // errors in the queue.
    const auto done = qScopeGuard([this] { d->showingError = false; });
    while (!d->pendingErrors.isEmpty()) {
        const QString next = d->pendingErrors.takeFirst();
        // Without a message service the texts are still taken off the list, so the loop ends.
        if (d->services.messages)
            d->services.messages->error(next);
    }
}

} // namespace kavri
