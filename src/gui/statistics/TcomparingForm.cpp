// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/statistics/TcomparingForm.h"
#include "gui/widgets/DesignColors.h"

#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"

#include <QLabel>

namespace kavri {

using namespace colors;

namespace {


// Cells are 25 pixels square and repeat every 27 across and every 30 down, which leaves gaps of 2
// and 5 pixels.
constexpr int kRows = 10;
constexpr int kCells = 6;
constexpr int kCellSize = 25;
constexpr int kCellStep = 27;
constexpr int kRowStep = 30;

} // namespace

// Qt::Window makes this a top-level window even when it has a parent, which still owns it.
TcomparingForm::TcomparingForm(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("comparingForm"));
    setWindowTitle(QStringLiteral("對獎比較"));
    // Without this, Qt would count the window when it decides whether the last one has closed and
    // the program may quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    setPaletteColor(this, QPalette::Window, clPurple);

    const QFont font = designFont(QStringLiteral("MS Sans Serif"), 13, true);
    for (int row = 0; row < kRows; ++row) {
        const int y = 10 + row * kRowStep;
        auto *label = new QLabel(QString::number(row + 1), this);
        label->setObjectName(QStringLiteral("RowLabel%1").arg(row + 1));
        label->setFont(font);
        setPaletteColor(label, QPalette::WindowText, clWhite);
        label->setGeometry(10, y, 24, kCellSize);
        for (int cell = 0; cell < kCells; ++cell) {
            auto *tile = new QLabel(QStringLiteral("0"), this);
            // Object names count from 1, so they run from Cell1_1 to Cell10_6.
            tile->setObjectName(QStringLiteral("Cell%1_%2").arg(row + 1).arg(cell + 1));
            tile->setAlignment(Qt::AlignCenter);
            tile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            tile->setFont(font);
            // A child label does not paint its own background by default, so the navy would not
            // show without this.
            tile->setAutoFillBackground(true);
            setPaletteColor(tile, QPalette::Window, clNavy);
            setPaletteColor(tile, QPalette::WindowText, clYellow);
            tile->setGeometry(40 + cell * kCellStep, y, kCellSize, kCellSize);
        }
    }
    // Gives 212 by 320: the last cell ends at x 200 and the last row at y 305.
    resize(40 + kCells * kCellStep + 10, 20 + kRows * kRowStep);
}

} // namespace kavri
