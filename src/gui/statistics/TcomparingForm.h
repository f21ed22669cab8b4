// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TcomparingForm: the comparison window, never shown.
//
// The comparison window: ten rows of six number cells. It is created with the other
// windows at start and never shown; it has no behaviour of its own.

#include <QWidget>

namespace kavri {

class TcomparingForm final : public QWidget {
    Q_OBJECT
public:
    explicit TcomparingForm(QWidget *parent = nullptr);
};

} // namespace kavri
