// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 對獎 commands for scripts, run without any window or display: --check-bets checks
// every saved bet of the bet log against the draw it was for, --backtest tries a set of
// picks over every draw of the table. Both print CSV on standard output (UTF-8 without a
// byte-order mark, lines ended by LF) and exit as the other commands do (DrawTextExit):
// 0 done, 2 picks refused (a wrong command line), 3 the log or the table cannot be read.
// Neither writes a file.

#include <QString>

class QTextStream;

namespace kavri {

// What is wrong with --backtest's picks, for the command line's message, from parsePicks'
// error.
QString backtestPicksProblem(const QString &parseError);

// The bet log of a data folder: its Kavri.Txt.
QString dataFolderBetLog(const QString &dataDirectory);

// "BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE" and one row per bet entry of
// the log at logPath (the data folder's log when empty, standard input for "-"), in the
// log's order. The number of
// lines of the log that are no bet entry goes to err.
int runCheckBets(const QString &logPath, const QString &dataDirectory, QTextStream &out, QTextStream &err);

// "DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3" and one row per draw of the whole table in
// table order, for picks typed as "03 11 17 25 33 40" (1 to 25 distinct numbers 1..42 of one
// or two digits, separated by blanks or commas).
int runBacktest(const QString &picks, const QString &dataDirectory, QTextStream &out, QTextStream &err);

} // namespace kavri
