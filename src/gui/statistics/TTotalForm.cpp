// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/statistics/TTotalForm.h"

#include "core/draws/DrawMatch.h"
#include "core/draws/NumberText.h"
#include "core/statistics/HitCount.h"
#include "core/table/DrawTable.h"

#include "gui/statistics/BetPanel.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/TDRLabel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace kavri {

using namespace colors;

namespace {

constexpr int kDesignWidth = 495;
constexpr int kDesignHeight = 547;
constexpr QRect kPlacement(0, 3, 500, 550);
constexpr int kBottomBarHeight = 37;

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kArial = QStringLiteral("Arial");

// Tiles and counters, by column (n - 1) mod 10 and row (n - 1) div 10, in the main panel.
constexpr std::array<int, 10> kTileX{11, 41, 71, 102, 132, 162, 192, 223, 253, 283};
constexpr std::array<int, 5> kTileY{7, 55, 101, 147, 194};
constexpr int kTileSize = 25;
constexpr std::array<int, 10> kCounterX{16, 46, 76, 107, 136, 167, 197, 227, 258, 288};
constexpr std::array<int, 5> kCounterY{34, 80, 127, 174, 221};
constexpr QSize kCounterSize(15, 18);

QRect tileRect(int n) {
    const int column = (n - 1) % 10, row = (n - 1) / 10;
    const int y = n == 11 ? 54 : kTileY[row];
    return {kTileX[column], y, kTileSize, kTileSize};
}

QRect counterRect(int n) {
    const int column = (n - 1) % 10, row = (n - 1) / 10;
    const int y = n >= 12 && n <= 20 ? 81 : kCounterY[row];
    return {QPoint(kCounterX[column], y), kCounterSize};
}

// The tail-digit table: one row per tail digit, in the order the sums are computed.
struct TailRow {
    const char *label;
    const char *caption;
    const char *panel;
    QRect labelRect;
    QRect panelRect;
};
// clang-format off
const TailRow kTailRows[10] = {
    {"Label111",  "1", "Panel43", {345, 5, 14, 22},  {360, 5, 37, 24}},
    {"Label112",  "2", "Panel44", {345, 28, 14, 22}, {360, 28, 37, 24}},
    {"Label113",  "3", "Panel45", {345, 51, 14, 22}, {360, 51, 37, 24}},
    {"Label114",  "4", "Panel46", {345, 74, 14, 22}, {360, 74, 37, 24}},
    {"Label115",  "5", "Panel47", {345, 98, 14, 22}, {360, 98, 37, 24}},
    {"Label116",  "6", "Panel49", {420, 5, 14, 22},  {436, 5, 38, 24}},
    {"Label117",  "7", "Panel50", {420, 28, 14, 22}, {436, 28, 38, 24}},
    {"Label118",  "8", "Panel51", {420, 51, 14, 22}, {436, 51, 38, 24}},
    {"Label119",  "9", "Panel52", {420, 74, 14, 22}, {436, 74, 38, 24}},
    {"Label1110", "0", "Panel53", {420, 98, 14, 22}, {436, 98, 38, 24}},
};

// Plain labels and value panels of the upper right.
struct TextPlace {
    const char *name;
    const char *caption;
    QRect rect;
    const char *hint;
};
const TextPlace kTailTitle{"Label43", "尾數", {395, 129, 40, 22}, ""};
const TextPlace kOddLabel{"Label1111", "單號", {358, 179, 40, 22}, "單號(奇數)有幾個"};
const TextPlace kEvenLabel{"Label1112", "雙號", {422, 179, 40, 22}, "雙號(偶數)有幾個"};
const TextPlace kOddPanel{"Panel54", "0", {359, 202, 39, 29}, "單號(奇數)有幾個"};
const TextPlace kEvenPanel{"Panel55", "0", {423, 202, 39, 29}, "雙號(偶數)有幾個"};

// The buttons of the upper half, in a row under the tiles.
const SpeedButtonRow kUpperButtons[] = {
    {"SpeedButton6",      QStringLiteral("開出次數"), clFuchsia, QString(),                                                   {83, 220, 65, 26}},
    {"SearchSpeedButton", QStringLiteral("搜尋"),     clNavy,    QStringLiteral("搜尋指定範圍作開獎資料方便預測下期開獎吉數"), {150, 220, 55, 26}},
    {"DownSpeedButton",   QStringLiteral("下期開"),   clFuchsia, QString(),                                                   {206, 220, 55, 26}},
    {"UpSpeedButton",     QStringLiteral("上期開"),   clFuchsia, QString(),                                                   {262, 220, 55, 26}},
};
const SpeedButtonRow kHighlightButton{"SpeedButton4", QStringLiteral("個顯示"), clRed, QStringLiteral("顯示紅色"), {173, 259, 57, 27}};
const SpeedButtonRow kExitButton{"SpeedButton16", QStringLiteral("離開"), clNavy, QStringLiteral("離統計系統程式"), {446, 7, 43, 26}};
// clang-format on

constexpr QRect kHorizontalBar(0, 249, kDesignWidth, 4); // Panel11168, across the whole width
constexpr QRect kVerticalBar(320, 0, 4, 251);            // Panel11169
constexpr QRect kHighlightEditRect(132, 259, 41, 26);

const QColor kSumColor = fromColorValue(208555); // RGB(171, 46, 3)
const QColor kHighlightEditColor(255, 255, 221);

const QString kTileHint = QStringLiteral("統計 1 - 42 號累積吉數字");
const QString kSumHint = QStringLiteral("統計各尾數");
const QString kDigitHint = QStringLiteral("統計各尾數及預投注吉數");

QLabel *makeText(QWidget *parent, const TextPlace &place, const QColor &color, const QFont &font) {
    auto *label = new QLabel(QString::fromUtf8(place.caption), parent);
    label->setObjectName(QString::fromLatin1(place.name));
    label->setGeometry(place.rect);
    label->setFont(font);
    setPaletteColor(label, QPalette::WindowText, color);
    label->setStatusTip(QString::fromUtf8(place.hint));
    return label;
}

// A bevelled value panel: coloured background, caption centred.
QLabel *makeValuePanel(QWidget *parent, const char *name, const QString &caption, const QRect &rect,
                       const QColor &background, const QColor &text, const QFont &font) {
    auto *panel = new QLabel(caption, parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(rect);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFont(font);
    panel->setAutoFillBackground(true);
    setPaletteColor(panel, QPalette::Window, background);
    setPaletteColor(panel, QPalette::WindowText, text);
    return panel;
}

QFrame *makeBar(QWidget *parent, const char *name, const QRect &rect, const QColor &color) {
    auto *bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(rect);
    bar->setAutoFillBackground(true);
    setPaletteColor(bar, QPalette::Window, color);
    return bar;
}

// The highlight box, telling after every step. A step writes the box's text with the line
// edit's signals held back, and on a box whose text was emptied it only puts the value back,
// which no signal reports; the focus leaving such a box does the same (editingFinished).
class HighlightBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void()> stepped;

    void stepBy(int steps) override {
        QSpinBox::stepBy(steps);
        if (stepped)
            stepped();
    }
};

} // namespace

TTotalForm::TTotalForm(DrawTable *table, const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_table(table),
      m_services(services) {
    setObjectName(QStringLiteral("TotalForm"));
    setWindowTitle(QStringLiteral("統計機率搖獎數字"));
    resize(kDesignWidth, kDesignHeight);
    // Closing the main window ends the program even while the board is up.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    m_tallies.setOnChanged([this](int n) { showTally(n); });
    FormCreate();
}

TTotalForm::~TTotalForm() = default;

// The controls, step by step, from the panels down to the bottom bar's "離開".
void TTotalForm::buildControls() {
    buildPanels();
    buildTilesAndCounters();
    buildSums();
    buildUpperButtons();
    buildHighlight();
    buildExitButton();
}

// The main panel over the bottom bar, and the lime and red bars that divide the main panel.
void TTotalForm::buildPanels() {
    m_mainPanel = new QFrame(this);
    m_mainPanel->setObjectName(QStringLiteral("Panel1222"));
    m_mainPanel->setStatusTip(QStringLiteral("預投注號碼"));
    m_bottomBar = new QFrame(this);
    m_bottomBar->setObjectName(QStringLiteral("Panel2222"));
    m_bottomBar->setFixedHeight(kBottomBarHeight);
    m_bottomBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainPanel, 1);
    layout->addWidget(m_bottomBar);

    makeBar(m_mainPanel, "Panel11168", kHorizontalBar, clLime);
    makeBar(m_mainPanel, "Panel11169", kVerticalBar, clRed);
}

// The 42 tiles, each with its counter under it.
void TTotalForm::buildTilesAndCounters() {
    const QFont tileFont = designFont(kSansSerif, 13, true);
    const QFont counterFont = designFont(kArial, 15, true);
    for (int n = 1; n <= kNumbers; ++n) {
        QLabel *tile =
            makeValuePanel(m_mainPanel, "", numberText(n), tileRect(n), clNavy, clYellow, tileFont);
        tile->setObjectName(QStringLiteral("Panel%1").arg(n));
        tile->setStatusTip(kTileHint);
        // Only these three show their hint as a balloon as well.
        if (n >= 11 && n <= 13)
            tile->setToolTip(kTileHint);
        tile->installEventFilter(this);
        m_tiles[n - 1] = tile;

        auto *counter = new TDRLabel(m_mainPanel);
        counter->setObjectName(QStringLiteral("DRLabel%1").arg(n));
        counter->setText(m_tallies.text(n));
        counter->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        counter->setFont(counterFont);
        counter->setFontColor(clMaroon);
        counter->setGeometry(counterRect(n));
        m_counters[n - 1] = counter;
    }
}

// The tail-digit table and the odd and even totals.
void TTotalForm::buildSums() {
    const QFont sumFont = designFont(kSansSerif, 19, true);
    const QFont digitFont = designFont(kArial, 19, true);
    for (int row = 0; row < 10; ++row) {
        const TailRow &r = kTailRows[row];
        makeText(m_mainPanel, {r.label, r.caption, r.labelRect, ""}, clNavy, digitFont)
            ->setStatusTip(kDigitHint);
        m_sumPanels[row] = makeValuePanel(m_mainPanel, r.panel, QStringLiteral("0"), r.panelRect, kSumColor,
                                          clLime, sumFont);
        m_sumPanels[row]->setStatusTip(kSumHint);
    }
    const QFont titleFont = designFont(kArial, 19);
    makeText(m_mainPanel, kTailTitle, clRed, titleFont);
    makeText(m_mainPanel, kOddLabel, clRed, titleFont);
    makeText(m_mainPanel, kEvenLabel, clRed, titleFont);
    m_oddPanel = makeValuePanel(m_mainPanel, kOddPanel.name, QStringLiteral("0"), kOddPanel.rect, clPurple,
                                clLime, sumFont);
    m_oddPanel->setStatusTip(QString::fromUtf8(kOddPanel.hint));
    m_evenPanel = makeValuePanel(m_mainPanel, kEvenPanel.name, QStringLiteral("0"), kEvenPanel.rect, clPurple,
                                 clLime, sumFont);
    m_evenPanel->setStatusTip(QString::fromUtf8(kEvenPanel.hint));
}

// "開出次數", "搜尋", "下期開" and "上期開" under the tiles.
void TTotalForm::buildUpperButtons() {
    for (const SpeedButtonRow &row : kUpperButtons)
        makeSpeedButton(m_mainPanel, row, kSansSerif, 16);
    const auto wire = [this](const char *name, void (TTotalForm::*handler)()) {
        connect(m_mainPanel->findChild<QToolButton *>(QLatin1String(name)), &QToolButton::clicked, this,
                handler);
    };
    wire("SpeedButton6", &TTotalForm::SpeedButton6Click);
    connect(m_mainPanel->findChild<QToolButton *>(QStringLiteral("SearchSpeedButton")), &QToolButton::clicked,
            this, &TTotalForm::searchRequested);
    wire("DownSpeedButton", &TTotalForm::DownSpeedButtonClick);
    wire("UpSpeedButton", &TTotalForm::UpSpeedButtonClick);
}

// The highlight: the value box SpinEdit1 and "個顯示".
void TTotalForm::buildHighlight() {
    auto *highlightBox = new HighlightBox(m_mainPanel);
    highlightBox->stepped = [this] { SpeedButton4Click(); };
    m_highlightEdit = highlightBox;
    m_highlightEdit->setObjectName(QStringLiteral("SpinEdit1"));
    // Digits as typed on any desktop: the highlight compares this text with the counters'.
    m_highlightEdit->setLocale(QLocale::c());
    m_highlightEdit->setGeometry(kHighlightEditRect);
    m_highlightEdit->setRange(1, 700);
    m_highlightEdit->setValue(10);
    m_highlightEdit->setFont(designFont(kArial, 13, true));
    setPaletteColor(m_highlightEdit, QPalette::Base, kHighlightEditColor);
    setPaletteColor(m_highlightEdit, QPalette::Text, clPurple);
    m_highlightEdit->installEventFilter(this);
    // The marks follow every change of the box's text: typed (emptying included), stepped by
    // an arrow, a key or the wheel, set by the program, or put back when the focus leaves.
    connect(m_highlightEdit->findChild<QLineEdit *>(), &QLineEdit::textChanged, this,
            &TTotalForm::SpeedButton4Click);
    connect(m_highlightEdit, &QSpinBox::textChanged, this, &TTotalForm::SpeedButton4Click);
    connect(m_highlightEdit, &QSpinBox::editingFinished, this, &TTotalForm::SpeedButton4Click);

    QToolButton *highlight = makeSpeedButton(m_mainPanel, kHighlightButton, kArial, 16);
    connect(highlight, &QToolButton::clicked, this, &TTotalForm::SpeedButton4Click);
}

void TTotalForm::buildExitButton() {
    QToolButton *exit = makeSpeedButton(m_bottomBar, kExitButton, kSansSerif, 16);
    connect(exit, &QToolButton::clicked, this, &TTotalForm::SpeedButton16Click);
}

void TTotalForm::FormCreate() {
    setGeometry(kPlacement);
}

void TTotalForm::setBetContext(const BetContext &context) {
    if (m_betPanel)
        return;
    BetContext own = context;
    own.pickedNumbers = [this] { return pickedNumbers(); };
    m_betPanel = new BetPanel(m_mainPanel, m_bottomBar, own, this);
    m_betPanel->setObjectName(QStringLiteral("BetPanel"));
    connect(this, &TTotalForm::picksChanged, m_betPanel, &BetPanel::allowSave);
    connect(m_betPanel, &BetPanel::historyStepping, this, &TTotalForm::historyStepping);
    connect(m_betPanel, &BetPanel::betCheckRequested, this, &TTotalForm::betCheckRequested);
    connect(m_betPanel, &BetPanel::filterWindowRequested, this, &TTotalForm::filterWindowRequested);
    connect(m_betPanel, &BetPanel::printBetsRequested, this, &TTotalForm::printBetsRequested);
    connect(m_betPanel, &BetPanel::wheelRequested, this, &TTotalForm::wheelRequested);
}

// A tally that outgrows the counter's design width widens it around the same centre, so
// it stays under its tile.
void TTotalForm::showTally(int n) {
    TDRLabel *counter = m_counters[n - 1];
    counter->setText(m_tallies.text(n));
    const QRect design = counterRect(n);
    const int needed = counter->fontMetrics().horizontalAdvance(counter->text()) + counter->deep() + 1;
    const int width = std::max(design.width(), needed);
    counter->setGeometry(design.center().x() - (width - 1) / 2, design.y(), width, design.height());
}

void TTotalForm::TotalSpeedButtonClick() {
    try {
        const TallySums sums = computeSums(m_tallies);
        for (int row = 0; row < 10; ++row)
            m_sumPanels[row]->setText(QString::number(sums.tails[row]));
        m_oddPanel->setText(QString::number(sums.odd));
        m_evenPanel->setText(QString::number(sums.even));
    } catch (const TallyError &e) {
        showError(e.message());
        return;
    }
    show();
    raise();
    SpeedButton4Click();
}

void TTotalForm::SpeedButton4Click() {
    const QString v = m_highlightEdit->text();
    for (TDRLabel *counter : m_counters)
        counter->setFontColor(tallyMarked(counter->text(), v) ? clRed : clBlue);
}

void TTotalForm::SpeedButton16Click() {
    emit leaving();
    close();
}

// A failing tally stops the count there; the tallies before it keep their new values.
void TTotalForm::tallyRecordedTiles(const QStringList &tileTexts) {
    try {
        recordTiles(tileTexts, m_tallies);
    } catch (const TallyError &e) {
        showError(e.message());
    }
}

void TTotalForm::closeEvent(QCloseEvent *event) {
    emit closeQuery();
    event->accept();
}

bool TTotalForm::eventFilter(QObject *watched, QEvent *event) {
    // Every key in the highlight edit refreshes the marks before the key changes the text.
    if (watched == m_highlightEdit && event->type() == QEvent::KeyPress)
        SpeedButton4Click();
    // A tile is clicked when the left button goes up over it.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const auto tile = std::find(m_tiles.begin(), m_tiles.end(), watched);
        if (tile != m_tiles.end() && mouse->button() == Qt::LeftButton &&
            (*tile)->rect().contains(mouse->position().toPoint())) {
            PanelClick(int(tile - m_tiles.begin()) + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTotalForm::setStoreTypedCell(std::function<bool()> store) {
    m_storeTypedCell = std::move(store);
}

void TTotalForm::PanelClick(int n) {
    QLabel *tile = m_tiles.at(n - 1);
    m_picks.setPicked(n, !m_picks.isPicked(n));
    if (m_picks.isPicked(n)) {
        setPaletteColor(tile, QPalette::Window, clFuchsia);
        AddPick();
        m_picks.setSlot(n, tile->text());
    } else {
        m_picks.setSlot(n, QString());
        setPaletteColor(tile, QPalette::Window, clNavy);
        RemovePick();
    }
    emit tileClicked(n);
}

void TTotalForm::AddPick() {
    emit picksChanged();
    m_picks.addPick();
    emit pickCountChanged(pickMessage(m_picks.pickCount()));
    ShowBetCost();
}

void TTotalForm::RemovePick() {
    emit picksChanged();
    m_picks.removePick();
    emit pickCountChanged(unpickMessage(m_picks.pickCount()));
    ShowBetCost();
}

void TTotalForm::ShowBetCost() {
    const std::optional<BetCost> cost = betCost(m_picks.pickCount());
    if (!cost)
        return; // outside 6..30 the lines keep what they showed
    emit betCostChanged(betsText(*cost), stakeText(*cost));
}

void TTotalForm::UpSpeedButtonClick() {
    stepHistory(-1);
}

void TTotalForm::DownSpeedButtonClick() {
    stepHistory(1);
}

void TTotalForm::stepHistory(int delta) {
    emit historyStepping();
    try {
        if (m_table && m_table->isActive())
            m_table->moveBy(delta);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what())); // the tiles keep their colours
        return;
    }
    MarkDrawOnBoard();
}

void TTotalForm::MarkDrawOnBoard() {
    const DrawNumbers draw = m_table && m_table->isActive() ? currentDrawNumbers(*m_table) : DrawNumbers{};
    for (QLabel *tile : m_tiles)
        setPaletteColor(tile, QPalette::Window, matchesDraw(tile->text(), draw) ? clRed : clNavy);
}

void TTotalForm::SpeedButton6Click() {
    countHitsOfOne();
}

// The hits go into tally 1 after the walk, also after an error, so the tally keeps what the
// walk counted up to there; a tally that is no number is reported before anything moves,
// and so is a cell of the grid whose typed text the table refuses.
void TTotalForm::countHitsOfOne() {
    if (!m_table || !m_table->isActive())
        return;
    try {
        m_tallies.value(1);
    } catch (const TallyError &e) {
        showError(e.message());
        return;
    }
    if (m_storeTypedCell && !m_storeTypedCell())
        return;
    const HitCount count = countDrawHits(*m_table, numberText(1));
    if (count.hits > 0)
        m_tallies.add(1, count.hits);
    if (!count.failure.isEmpty())
        showError(count.failure);
}

void TTotalForm::showError(const QString &text) {
    if (m_services.messages)
        m_services.messages->error(text);
}

} // namespace kavri
