// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/TDBGridForm.h"

#include "core/table/DrawTable.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"
#include "gui/widgets/SpeedButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kavri {

using namespace colors;

// Builds a small frameless bar with two number fields that filters the draw table to a range.
// Typing in either field goes through EdNoStartChange into m_search, which keeps the bounds and
// decides whether the apply button is enabled. btnApplyClick, reached by a click or by Enter in
// the end field, hands those bounds to RangeSearch, and btnCancelClick takes the filter off again.
// Both close the bar when they succeed. m_search also holds the dock mode, which ShowRangeBar
// reads to choose window flags and position.
const QString TDBGridForm::kApplyCaption = QStringLiteral("套用為搜尋指定資料");
const QString TDBGridForm::kRestoreCaption = QStringLiteral("回復顯示所有資料");

namespace {

const QString kFont = QStringLiteral("MS Sans Serif");
const QString kNumberHint = QStringLiteral("請輸入開獎歷史資料期數");

// Borderless, and out of the task bar; staying on top is added while the mode flag is set.
constexpr Qt::WindowFlags kBarFlags = Qt::Window | Qt::FramelessWindowHint | Qt::Tool;

// The parent owns the label, so the constructor can drop the returned pointer.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLineEdit *makeNumberEdit(QWidget *parent, const QString &name, const QRect &geometry) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(RangeSearch::kBoundLength);
    edit->setGeometry(geometry);
    edit->setStatusTip(kNumberHint);
    return edit;
}

// The type test must come first, because the cast to QKeyEvent is valid only for a key press. Qt
// reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are accepted.
bool isEnterKey(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TDBGridForm::TDBGridForm(DrawTable *table, const Services &services, QWidget *parent)
    : QWidget(parent, kBarFlags | Qt::WindowStaysOnTopHint), m_services(services), m_table(table) {
    setObjectName(QStringLiteral("DBGridForm"));
    // Closing the bar must not count as closing the application's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(designFont(kFont, 16));
    setPaletteColor(this, QPalette::WindowText, clNavy);
    setPaletteColor(this, QPalette::Text, clNavy);
    setPaletteColor(this, QPalette::Window, palette().color(QPalette::Button));
    resize(431, 27);

    makeLabel(this, QStringLiteral("Label9"), QStringLiteral("自"), {6, 3, 16, 20});
    makeLabel(this, QStringLiteral("Label10"), QStringLiteral("至"), {111, 4, 16, 20});
    // Made in tab order: EdNoEnd comes first, so Tab (and Enter) in EdNoStart goes on to
    // EdNoEnd, and the bar shown without a focus set starts in EdNoEnd.
    m_end = makeNumberEdit(this, QStringLiteral("EdNoEnd"), {134, 0, 73, 28});
    m_start = makeNumberEdit(this, QStringLiteral("EdNoStart"), {30, 0, 73, 28});
    m_apply =
        makeSpeedButton(this, {"btnApply", kApplyCaption, clNavy, kNumberHint, {214, 2, 156, 24}}, kFont, 16);
    m_cancel = makeSpeedButton(
        this, {"btnCancel", QStringLiteral("取消"), clNavy, QString(), {377, 3, 46, 23}}, kFont, 16);

    // textChanged, not textEdited: emptying a field after an apply counts as a change too.
    connect(m_start, &QLineEdit::textChanged, this, [this] { EdNoStartChange(RangeSearch::Field::Start); });
    connect(m_end, &QLineEdit::textChanged, this, [this] { EdNoStartChange(RangeSearch::Field::End); });
    m_start->installEventFilter(this);
    m_end->installEventFilter(this);
    connect(m_apply, &QToolButton::clicked, this, &TDBGridForm::btnApplyClick);
    connect(m_cancel, &QToolButton::clicked, this, &TDBGridForm::btnCancelClick);
}

// Closes the bar and shows it again in the current mode. Only the docked bar is placed at top;
// otherwise the argument is ignored and the bar keeps its geometry.
void TDBGridForm::ShowRangeBar(int top) {
    close();
    const bool docked = m_search.dockSite();
    const Qt::WindowFlags flags = docked ? kBarFlags | Qt::WindowStaysOnTopHint : kBarFlags;
    // setWindowFlags hides the widget, so it runs before show() and is skipped when nothing
    // changes.
    if (windowFlags() != flags)
        setWindowFlags(flags);
    if (docked)
        setGeometry(0, top, kDockedWidth, kDockedHeight);
    show();
    activateWindow();
}

// Focus is set after the bar is shown, overriding the default start in EdNoEnd.
void TDBGridForm::showAndFocusStart(int top) {
    ShowRangeBar(top);
    m_start->setFocus();
}

void TDBGridForm::showFromBoard() {
    ShowRangeBar(260);
}

void TDBGridForm::EdNoStartChange(RangeSearch::Field changed) {
    m_apply->setEnabled(m_search.fieldChanged(changed, m_start->text(), m_end->text()));
    setApplyLook(kApplyCaption, palette().color(QPalette::Active, QPalette::Highlight));
}

void TDBGridForm::setApplyLook(const QString &caption, const QColor &color) {
    m_apply->setText(caption);
    setButtonFontColor(m_apply, color);
}

bool TDBGridForm::eventFilter(QObject *watched, QEvent *event) {
    if (isEnterKey(event)) {
        if (watched == m_start) {
            EdNoStartKeyPress();
            return true;
        }
        if (watched == m_end) {
            // Applies even while the button is disabled.
            btnApplyClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The Tab goes to the form, not the field, so QWidget's own handling moves the focus on and the
// event filter is not entered again. The event queue takes ownership of the event.
void TDBGridForm::EdNoStartKeyPress() {
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

void TDBGridForm::btnApplyClick() {
    if (!m_search.flipDockSite())
        return; // this press only switched the mode; the next one filters
    // A bound that is no draw number would filter every draw away: said before anything is
    // filtered, the grid as it was and the next press filtering again.
    if (const QString problem = RangeSearch::boundsProblem(m_search.bounds()); !problem.isEmpty()) {
        m_search.flipDockSite();
        m_services.messages->warn(QStringLiteral("搜尋範圍"), problem);
        return;
    }
    if (m_table) {
        try {
            RangeSearch::applyTo(*m_table, m_search.bounds());
        } catch (const std::exception &e) {
            m_services.messages->error(QString::fromUtf8(e.what())); // the table's errors are UTF-8
            return;
        }
    }
    setApplyLook(kRestoreCaption, clRed);
    m_cancel->setEnabled(!m_search.filterText().isEmpty());
    // Each field's change handler runs, so the kept bounds end empty; the table keeps its filter.
    m_start->clear();
    m_end->clear();
    emit rangeApplied();
    close();
}

// The search state is cleared only once the table has dropped its filter; if that throws, the
// state is kept and the bar stays open.
void TDBGridForm::btnCancelClick() {
    if (m_table) {
        try {
            RangeSearch::removeFrom(*m_table);
        } catch (const std::exception &e) {
            m_services.messages->error(QString::fromUtf8(e.what()));
            return;
        }
    }
    m_search.clear();
    close();
}

} // namespace kavri
