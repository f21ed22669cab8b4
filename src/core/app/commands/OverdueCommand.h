// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --overdue: the 幾期未開 table over the whole draw table, beside what chance gives, as CSV
// on standard output (UTF-8 without a byte-order mark, lines ended by LF), for scripts and
// without a display. The table is opened read-only; nothing is written.

#include <QByteArray>

class QTextStream;

namespace kavri {

struct CommandSpec;
struct CountedDraws;
struct DataLocation;
struct StartOptions;

// The header NUMBER,DRAWS_SINCE,LAST_DRAW,COUNT,EXPECTED,LOW,HIGH,P_AWAY,SPECIAL_COUNT,
// SPECIAL_EXPECTED,SPECIAL_LOW,SPECIAL_HIGH,SPECIAL_DRAWS_SINCE,SPECIAL_P_AWAY and one row per
// number 01..42 over the counted draws (in draw order): DRAWS_SINCE the draws after its last
// appearance among the six (all of them when never), LAST_DRAW that draw's number (empty
// when never), EXPECTED D/7 to 4 decimals with LOW-HIGH its 95% range, P_AWAY (6/7)^g to 12
// significant digits; the SPECIAL_ columns the same for the special number (D/42, (41/42)^g).
QByteArray overdueCsv(const CountedDraws &draws);

// Exit codes as the other commands: 0 printed, 3 the table cannot be read. Draws left out
// (numbers missing or repeated) are counted on err.
int runOverdue(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &overdueCommand();

} // namespace kavri
