// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Filters over the six main numbers of a ticket, and what they keep, counted exactly.
//
// A filter is a small value (its kind and its bounds or numbers) with a text of its own;
// a FilterSet holds filters that all must pass (AND). What a set keeps is counted over all
// C(42,6) = 5,245,786 sets of six, not a sample: the share it keeps is exactly the chance
// that the next fair draw passes it, while every kept combination stays 1 in 5,245,786.
// The names of the filters come from one table (FilterNames.def), which the command line's
// parser, --help, the window and the man pages all read.
//
// How to call it:
//     FilterSet set;
//     QString problem = parseFilters(QStringLiteral("sum=100-158,odd=2-4,nocons"), set);
//     FilterContext context = filterContext(countedDraws(table, RecordScope::Whole));
//     FilterCount count = countKept(set, context);   // count.kept == 1,309,666 with low=2-4
//     HistoryPass pass = historyPass(set, countedDraws(table, RecordScope::Visible), count);

#include "core/chance/Chance.h"
#include "core/tickets/TicketOdds.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <vector>

namespace kavri {

struct CountedDraw;

enum class FilterKind {
#define FILTER(kind, key, syntax, name, english, chinese) kind,
#include "core/tickets/FilterNames.def"
#undef FILTER
};

// One row of the filter table.
struct FilterName {
    FilterKind kind;
    QString key;     // as the command line writes it: "sum"
    QString syntax;  // "sum=A-B"
    QString name;    // the window's caption: "總和"
    QString english; // one line of help in English (the English man page)
    QString chinese; // the same in Chinese (--help, the Chinese man page, the window's tips)
};
const QVector<FilterName> &filterNames();
const FilterName &filterName(FilterKind kind);

// The filters' syntax as --help lists it, one line each after indent blanks.
QString filterSyntaxHelp(int indent = 4);

// One filter. Ranges are inclusive: low..high. Numbers are a mask, bit n for number n.
struct TicketFilter {
    FilterKind kind = FilterKind::Sum;
    int low = 0;
    int high = 0;           // the N of run<=N, decade<=N, tail<=N
    TicketMask numbers = 0; // in, out, pool

    static TicketFilter range(FilterKind kind, int low, int high);
    static TicketFilter atMost(FilterKind kind, int n);
    static TicketFilter of(FilterKind kind, TicketMask numbers);
    static TicketFilter notDrawn();

    // The filter in words, as the window and the sentence show it: "總和 100–158",
    // "奇數 2–4 個", "沒有連號".
    QString text() const;
    // The filter as the command line writes it: "sum=100-158".
    QString syntax() const;
    bool operator==(const TicketFilter &other) const;
};

// What the filters of the newest draw and of past combinations compare with.
struct FilterContext {
    TicketMask newest = 0;         // the newest draw's six; 0 when there is none
    std::vector<TicketMask> drawn; // the six of every past draw, sorted, each once
    bool wasDrawn(TicketMask six) const;
};
// The context of a history: the newest draw is the last one, every draw's six is a past
// combination.
FilterContext filterContext(const std::vector<CountedDraw> &draws);

class FilterSet {
public:
    QVector<TicketFilter> filters;

    bool isEmpty() const { return filters.isEmpty(); }
    // Whether every filter passes the six (a TicketMask of six numbers).
    bool accepts(TicketMask six, const FilterContext &context) const;
    bool usesNewestDraw() const;
    // The filters joined in words ("總和 100–158、奇數 2–4 個") or as the command line writes them.
    QString text() const;
    QString syntax() const;
    // A check of the bounds; an empty text when the set can be counted.
    QString problem() const;
    // The numbers a kept six can hold at all: 01..42 less what a pool leaves out and "out".
    TicketMask allowedNumbers() const;
};

// Reads "sum=100-158,odd=2-4,nocons" (blanks around the parts allowed) into set. Returns an
// empty text when it can be used, otherwise what is wrong, in Chinese. An empty text is an
// empty set (everything kept).
QString parseFilters(const QString &text, FilterSet &set);

struct FilterCount {
    static constexpr quint64 kAll = 5245786; // C(42,6)
    quint64 kept = 0;
    bool complete = true; // false when stopped early; kept is then meaningless
    double share() const { return double(kept) / double(kAll); }
};

// The combinations the set keeps, every one of the C(42,6) looked at. A non-null stop that
// turns true ends the count early (complete false).
FilterCount countKept(const FilterSet &set, const FilterContext &context,
                      const std::atomic_bool *stop = nullptr);

// Every kept combination in ascending order (as the masks' numbers read); visit returns
// false to stop. Returns false when stopped.
bool visitKept(const FilterSet &set, const FilterContext &context,
               const std::function<bool(TicketMask)> &visit);

// The draws of a history that pass, beside Binomial(draws, kept share). Each draw is judged
// as it would have been before it was drawn: the newest draw is the one before it in the
// list and the past combinations are those before it. A set that looks at the newest draw
// leaves out the first draw, which has none.
struct HistoryPass {
    int draws = 0;    // D, the draws judged
    int passed = 0;   // of them, those that pass
    CountRange range; // Binomial(D, share): expected and 95% range
    double share() const { return draws > 0 ? double(passed) / double(draws) : 0.0; }
    bool withinRange() const { return passed >= range.low && passed <= range.high; }
};
HistoryPass historyPass(const FilterSet &set, const std::vector<CountedDraw> &draws,
                        const FilterCount &count);

// Under the count, in plain words: "這些條件留下 1,309,666 組（24.97%）：下一期開出的號碼有
// 24.97% 的機率符合；每一組的中獎機率仍然都是 1/5,245,786".
QString keptSentence(const FilterCount &count);
// Under the history line: "歷史上 1,234 期中有 300 期（24.31%）符合；純屬機率時期望 308.1 期，
// 95% 範圍 280–337 期：在機率範圍內".
QString historySentence(const HistoryPass &pass);
// Beside the "new" filter: a past combination is exactly as likely as any other.
QString notDrawnNote();
// An integer with thousands separators: "5,245,786".
QString groupedNumber(quint64 n);
// A share as a percentage to two decimals: "24.97%"; below 0.005%, to three significant
// digits ("0.000114%"), so that a share of a few combinations never reads 0.00%.
QString shareText(double share);

} // namespace kavri
