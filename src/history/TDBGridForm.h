#pragma once
// The draw-range search bar: two draw numbers and the buttons that apply or cancel the
// range. A borderless strip that stays on top of the other windows, hidden until asked for.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kavri {

class TDBGridForm final : public QWidget {
    Q_OBJECT
public:
    explicit TDBGridForm(QWidget *parent = nullptr);

    QLineEdit *startEdit() const { return m_start; }       // EdNoStart
    QLineEdit *endEdit() const { return m_end; }           // EdNoEnd
    QToolButton *applyButton() const { return m_apply; }   // btnApply
    QToolButton *cancelButton() const { return m_cancel; } // btnCancel

private:
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QToolButton *m_apply = nullptr;
    QToolButton *m_cancel = nullptr;
};

} // namespace kavri
