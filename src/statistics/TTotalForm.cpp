#include "statistics/TTotalForm.h"

namespace kavri {

namespace {
constexpr int kDesignWidth = 495;
constexpr int kDesignHeight = 547;
} // namespace

TTotalForm::TTotalForm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TotalForm"));
    setWindowTitle(QStringLiteral("統計機率搖獎數字"));
    resize(kDesignWidth, kDesignHeight);
    // Closing the main window ends the program even while the board is up.
    setAttribute(Qt::WA_QuitOnClose, false);
}

} // namespace kavri
