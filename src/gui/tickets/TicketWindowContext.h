// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window that makes tickets (縮水包牌, 條件選號) needs from the program: the table,
// the desktop seams, the data folder its bets go into, and the main window's clock text for
// the entries' header.

#include "core/Services.h"
#include "core/app/DataFolder.h"

#include <QString>

#include <functional>

namespace kavri {

class DrawTable;

struct TicketWindowContext {
    DrawTable *table = nullptr;
    Services services;
    DataFolder data; // bets go into its betLogPath; an export never lands on its files
    std::function<QString()> timeText;
};

} // namespace kavri
