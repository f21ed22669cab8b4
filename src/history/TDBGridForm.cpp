/*
 * Builds a fixed-size strip holding two number fields and two buttons, all laid out by hand in
 * pixels. No signals are connected here: the accessors hand out the widgets, and whoever uses the
 * form reads the fields and reacts to the buttons.
 */
#include "history/TDBGridForm.h"
#include "widgets/DesignColors.h"

#include "widgets/Fonts.h"
#include "widgets/SpeedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kavri {

using namespace colors;

namespace {

const QString kFont = QStringLiteral("MS Sans Serif");
const QString kNumberHint = QStringLiteral("請輸入開獎歷史資料期數");
constexpr int kDrawNumberLength = 6;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry) {
    // The parent owns the label and deletes it, so callers may drop the returned pointer.
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLineEdit *makeNumberEdit(QWidget *parent, const QString &name, const QRect &geometry) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // This limits only the length; no validator is set, so the text can still be empty or hold
    // letters.
    edit->setMaxLength(kDrawNumberLength);
    edit->setGeometry(geometry);
    edit->setStatusTip(kNumberHint);
    return edit;
}

} // namespace

TDBGridForm::TDBGridForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("DBGridForm"));
    // Closing the last main window can still end the program while this strip is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(designFont(kFont, 16));
    QPalette palette = this->palette();
    // WindowText colours the labels, Text the contents of the edits.
    palette.setColor(QPalette::WindowText, clNavy);
    palette.setColor(QPalette::Text, clNavy);
    setPalette(palette);
    resize(431, 27);

    makeLabel(this, QStringLiteral("Label9"), QStringLiteral("自"), {6, 3, 16, 20});
    m_start = makeNumberEdit(this, QStringLiteral("EdNoStart"), {30, 0, 73, 28});
    makeLabel(this, QStringLiteral("Label10"), QStringLiteral("至"), {111, 4, 16, 20});
    m_end = makeNumberEdit(this, QStringLiteral("EdNoEnd"), {134, 0, 73, 28});
    // Ends at x = 214 + 156 = 370, seven pixels before the cancel button at 377.
    m_apply = makeSpeedButton(
        this, {"btnApply", QStringLiteral("套用為搜尋指定資料"), clNavy, kNumberHint, {214, 2, 156, 24}},
        kFont, 16);
    m_cancel = makeSpeedButton(
        this, {"btnCancel", QStringLiteral("取消"), clNavy, QString(), {377, 3, 46, 23}}, kFont, 16);
    // Tab in the lower bound goes on to the upper bound; the buttons take no focus.
    setTabOrder(m_end, m_start);
}

} // namespace kavri
