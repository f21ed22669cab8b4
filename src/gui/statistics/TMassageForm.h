// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TMassageForm: the bet message window.
//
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

public slots:
    void SpeedButton1Click();

    // What the statistics board's picks come to: the pick count's line, and the bets and
    // stake lines of a pick that has a cost.
    void showPickCount(const QString &text);
    void showBetCost(const QString &bets, const QString &stake);
    // Shown and brought to the front, as every click on a tile of the board does.
    void present();

private:
    void FormCreate();

    QLabel *m_countLabel = nullptr;
    QLabel *m_betsLabel = nullptr;
    QLabel *m_stakeLabel = nullptr;
};

} // namespace kavri
