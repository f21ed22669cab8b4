// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tickets and their chances as text: the tickets' CSV (one ticket a line, its six numbers as
// two-digit texts ascending, comma-separated, no header), read and written in one place; the
// chance table's CSV; the chance panel's lines and its plain sentence, shared by the window,
// the commands and printing.

#include "core/tickets/TicketOdds.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace kavri {

// "01,05,12,23,30,41"
QString ticketLine(TicketMask ticket);
// Every ticket's line, each ended by LF.
QString ticketsCsv(const QVector<TicketMask> &tickets);

struct TicketsParse {
    QVector<TicketMask> tickets;
    QString error; // the first bad line and why, in the program's language; empty when fine
};
// Lines of six distinct numbers 1..42 split by commas (spaces around them and a CRLF or a
// byte-order mark allowed, blank lines skipped); any other line is an error, and no tickets
// is one too.
TicketsParse parseTickets(const QString &text);

// "01,05,09,..." or "01 05 09": distinct numbers of 1..42; error says what is wrong.
QVector<int> parseNumberList(const QString &text, QString *error);

// "TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING" then 6, 5+S, 5, 4+S, 4, 3+S, 3 (the chance the
// best ticket reaches that tier or better), ANY and TWO_OR_MORE; 12 significant digits.
QString ticketOddsCsv(const TicketOddsReport &report);

// The panel: one line per tier and for any prize, two or more and the expected winners,
// these tickets beside as many random tickets (and the full wheel when it has tickets).
QStringList ticketOddsLines(const TicketOddsReport &report);
// "縮水不會提高中獎的期望：10 注縮水與 10 注隨機，每期期望中獎都是 0.291 注；縮水讓中獎集中：
// 任一獎 13.49%（隨機 10 注 25.54%），兩注以上中獎 8.19%（隨機 3.26%）"
QString ticketOddsSentence(const TicketOddsReport &report);

} // namespace kavri
