// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is known about the smallest wheels "t 中 t" of v numbers (covering designs C(v,6,t)):
// the smallest known size, the best proven lower bound and the Schönheim bound, from the La
// Jolla Covering Repository's records (data/covering-records-k6.csv, built into the program);
// and the wheels this project's own tool found and ships (data/wheels-k6.txt), on the
// numbers 1..v, each one re-verified by the tests.

#include "core/tickets/WheelMaker.h"

#include <QString>
#include <QVector>

#include <optional>

namespace kavri {

struct CoveringRecord {
    int v = 0, t = 0;
    int record = 0;     // smallest known
    int lowerBound = 0; // best proven
    int schoenheim = 0;
};

// The table's row for C(v,6,t); nullopt outside it (v = 7..42, t = 2..5, not v = 42, t = 5).
std::optional<CoveringRecord> coveringRecord(int v, int t);
QVector<CoveringRecord> coveringRecords();
// Rows of "v,t,record,lower_bound,schoenheim" after '#' comments and the header line.
QVector<CoveringRecord> parseCoveringRecords(const QString &text);

struct ShippedWheel {
    int v = 0;
    Guarantee guarantee;
    QVector<TicketMask> tickets; // on 1..v
};
// Lines "v,t,m:" then the tickets, each its six two-digit numbers joined by '-', spaced.
QVector<ShippedWheel> parseShippedWheels(const QString &text);
QString shippedWheelLine(const ShippedWheel &wheel);
QVector<ShippedWheel> shippedWheels();
// The shipped wheel of a cell, on 1..v; empty when none.
QVector<TicketMask> shippedWheel(int v, Guarantee g);

} // namespace kavri
