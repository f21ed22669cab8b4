// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --seed S, the one setting that two commands share: the wheel search's seed (--wheel) and
// the seed the tickets of --filter --tickets are drawn with. Both rows declare this same
// setting, so that --help lists it once and the parser takes it with either.

namespace kavri {

struct CommandSetting;

CommandSetting seedSetting();

} // namespace kavri
