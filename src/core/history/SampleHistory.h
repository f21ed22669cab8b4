// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The invented sample history that the build makes beside the program (tools/
// make_sample_table.cpp) and the installed program puts into a new user's data folder.
// It is known by its bytes: a table that is still exactly those bytes is the untouched
// sample, whatever folder it lies in, and nothing needs to be written into the table to
// tell. Once the user has changed it in any way, it is their history.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kavri {

// The sample's draws: plausible draws on alternating Tuesdays and Fridays from 113.1.2, the
// same for every build (a fixed seed). The sample is kSampleDraws of them; more can be
// made for tests and benchmarks, up to kMaxSampleDraws (each with its own six-digit number).
constexpr int kSampleDraws = 200;
constexpr int kMaxSampleDraws = 999999 - 100001 + 1;
// Each draw as the 11 field texts in the table's order. Dates are ROC dates as "新增" writes
// them while the years stay below ROC 1000, else every date is YYYY-MM-DD.
QVector<QStringList> sampleHistoryDraws(int count = kSampleDraws);
// Draw i's date (from 0): draw 0 on Tuesday 2024-01-02, then Friday, Tuesday, ...
QDate sampleDrawDate(int i);
// The most draws whose dates stay within the year 9999 (about 832,000).
int maxDatedSampleDraws();

// Writes draws (the sample's, or a variation of them) as a new table at path, dated as the
// sample tool dates the sample: by draw draws.size() - 1's date, so the same draws give the
// same bytes on any day. Throws TableError as createDrawFile does.
void createSampleTable(const QString &path, const QVector<QStringList> &draws);

// What the window shows while the table is the untouched sample.
QString sampleHistoryNote();

// Whether bytes are the sample table's bytes.
bool isSampleTableBytes(const QByteArray &bytes);

// Whether the file at path is the untouched sample table; false for anything else,
// a missing or unreadable file included. Only a file of the sample's size is read.
bool isUntouchedSample(const QString &path);

} // namespace kavri
