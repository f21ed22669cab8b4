#pragma once
// The statistics board: per-number tallies of the shake log, their tail-digit and odd/even
// sums, lucky-number picking and the comparison rows. Created hidden at start; the main
// window's "統計" and the grid's "開出次數" show it.

#include <QWidget>

namespace kavri {

class TTotalForm final : public QWidget {
    Q_OBJECT
public:
    explicit TTotalForm(QWidget *parent = nullptr);
};

} // namespace kavri
