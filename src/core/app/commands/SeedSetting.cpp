// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/SeedSetting.h"

#include "core/app/commands/CommandRegistry.h"

namespace kavri {

CommandSetting seedSetting() {
    return {QStringLiteral("--seed"),
            QStringLiteral("整數"),
            {QStringLiteral("亂數種子（0 以上的整數）。配合 --wheel：讓搜尋可重現（預設 1）；配合 --filter"),
             QStringLiteral("與 --tickets：同樣的種子選出同樣的號碼，沒有指定時隨機決定，並印在標準錯誤。")}};
}

} // namespace kavri
