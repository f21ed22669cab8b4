// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shaking/ShakeLog.h"

#include "core/shaking/ShakeLogEntry.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

namespace kavri {

using namespace colors;

namespace {

// Positions in the left region at the window's design size; the strip runs along the
// region's bottom edge at any size.
constexpr QRect kMemoRect(3, 382, 494, 112);
constexpr int kStripHeight = 35;
// The board's mode groups (跳動次數 and 排列組數) end here; where the region is tall enough
// (the maximized window) the log opens below them instead of over them.
constexpr int kModeGroupsBottom = 427 + 93;
constexpr int kMemoMinimumHeight = 60;
constexpr QRect kLogToggleRect(482, 372, 24, 12);
constexpr QRect kBoardToggleRect(500, 297, 25, 18);
const QColor kMemoColor(0xDF, 0xFF, 0xFF);

// clang-format off
const SpeedButtonRow kClearButton{"SpeedButton2", QStringLiteral("清除"), clPurple, QStringLiteral("清除機率搖獎的統計數字"), {418, 6, 69, 25}};
// clang-format on

// A flat picture button: an arrow that points where the click will take what it toggles.
QToolButton *makeToggle(QWidget *parent, const char *name, const QRect &rect, const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setAutoRaise(true);
    // A click on the arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setArrowType(Qt::DownArrow);
    button->setStatusTip(hint);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Creates the memo, the strip and the toggles as children of leftRegion, which owns them.
// leftRegion and board must not be null and have to outlive their use here; recordButton may be
// null, and then nothing is connected to it.
ShakeLog::ShakeLog(QWidget *leftRegion, ShakeBoard *board, QAbstractButton *recordButton, QObject *parent)
    : QObject(parent), m_region(leftRegion), m_board(board) {
    m_memo = new QPlainTextEdit(leftRegion);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setGeometry(kMemoRect);
    m_memo->setFont(designFont(QStringLiteral("System"), 16, true));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPaletteColor(m_memo, QPalette::Base, kMemoColor);
    setPaletteColor(m_memo, QPalette::Text, clNavy);

    m_strip = new QFrame(leftRegion);
    m_strip->setObjectName(QStringLiteral("MemoConfigPanel"));
    m_strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_strip->setAutoFillBackground(true);
    // A child of the strip, so it is hidden and shown together with it.
    QToolButton *clear = makeSpeedButton(m_strip, kClearButton, QStringLiteral("細明體"), 16);
    connect(clear, &QToolButton::clicked, this, &ShakeLog::SpeedButton2Click);
    placeStrip();
    // The strip is placed once by hand above; from here on the filter moves it whenever the region
    // is resized.
    leftRegion->installEventFilter(this);

    m_logToggle =
        makeToggle(leftRegion, "SpeedButton19", kLogToggleRect, QStringLiteral("打開或關閉機率搖獎的數字"));
    connect(m_logToggle, &QToolButton::clicked, this, &ShakeLog::SpeedButton19Click);
    m_boardToggle = makeToggle(leftRegion, "SpeedButton1", kBoardToggleRect, QStringLiteral("打開或關閉"));
    connect(m_boardToggle, &QToolButton::clicked, this, &ShakeLog::SpeedButton1Click);

    if (recordButton)
        connect(recordButton, &QAbstractButton::clicked, this, &ShakeLog::ReCordSpeedButtonClick);
}

void ShakeLog::placeStrip() {
    const int stripTop = m_region->height() - kStripHeight;
    m_strip->setGeometry(0, stripTop, m_region->width(), kStripHeight);
    const int memoTop = kModeGroupsBottom + 4;
    const int memoHeight = stripTop - 2 - memoTop;
    m_memo->setGeometry(memoHeight >= kMemoMinimumHeight
                            ? QRect(kMemoRect.x(), memoTop, kMemoRect.width(), memoHeight)
                            : kMemoRect);
}

bool ShakeLog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_region && event->type() == QEvent::Resize)
        placeStrip();
    // The event is passed on, not consumed, so the region still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void ShakeLog::ReCordSpeedButtonClick() {
    const QStringList texts = m_board->tileTexts();

    // One added item: the entry, then the line break the memo puts after every item.
    QString shown = shakeLogEntry(texts);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor end(m_memo->document());
    end.movePosition(QTextCursor::End);
    end.insertText(shown + QLatin1Char('\n'));
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());

    m_board->applyRecordButtons();
    emit recorded(texts);
}

void ShakeLog::SpeedButton19Click() {
    toggleLog();
}

// Opens a hidden log and closes a shown one: the first click after the start (when the log
// is out of sight) opens it.
void ShakeLog::toggleLog() {
    const bool open = m_memo->isHidden();
    m_logToggleOn = !open;
    m_memo->setVisible(open);
    m_strip->setVisible(open);
    m_logToggle->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
}

void ShakeLog::SpeedButton2Click() {
    clearLog();
}

void ShakeLog::clearLog() {
    m_memo->clear();
}

void ShakeLog::SpeedButton1Click() {
    toggleBoard();
}

void ShakeLog::toggleBoard() {
    m_boardToggleOn = !m_boardToggleOn;
    // The board is not hidden here; the receiver gets the negated flag, in the same sense as
    // toggleLog() uses it for visibility. Setting the flag sends false and turns the arrow down.
    emit boardToggled(!m_boardToggleOn);
    m_boardToggle->setArrowType(m_boardToggleOn ? Qt::DownArrow : Qt::UpArrow);
}

void ShakeLog::hideLog() {
    m_memo->hide();
    m_strip->hide();
    m_logToggle->setArrowType(Qt::DownArrow);
}

} // namespace kavri
