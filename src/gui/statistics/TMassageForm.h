#pragma once
// The bet message window: how many numbers are picked on the statistics board, how many
// six-number bets they make and what they cost. A borderless strip that stays on top.

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace kavri {

class TMassageForm final : public QWidget {
    Q_OBJECT
public:
    explicit TMassageForm(QWidget *parent = nullptr);

    QLabel *countLabel() const { return m_label1; } // Label1
    QLabel *betsLabel() const { return m_label4; }  // Label4
    QLabel *stakeLabel() const { return m_label2; } // Label2

public slots:
    void SpeedButton1Click();

private:
    void FormCreate();

    QLabel *m_label1 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label2 = nullptr;
};

} // namespace kavri
