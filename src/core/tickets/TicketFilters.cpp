// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/TicketFilters.h"

#include "core/draws/NumberText.h"
#include "core/draws/CountedDraws.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace kavri {

namespace {

constexpr TicketMask bitOf(int n) {
    return TicketMask(1) << n;
}
constexpr TicketMask spanMask(int first, int last) {
    TicketMask m = 0;
    for (int n = first; n <= last; ++n)
        m |= bitOf(n);
    return m;
}
constexpr TicketMask oddMask() {
    TicketMask m = 0;
    for (int n = 1; n <= Chance::kNumbers; n += 2)
        m |= bitOf(n);
    return m;
}
constexpr TicketMask kOdd = oddMask();
constexpr TicketMask kLow = spanMask(1, 21);
constexpr TicketMask kAllNumbers = spanMask(1, Chance::kNumbers);
constexpr std::array<TicketMask, 5> kDecades{spanMask(1, 9), spanMask(10, 19), spanMask(20, 29),
                                             spanMask(30, 39), spanMask(40, 42)};
constexpr std::array<TicketMask, 10> tailMasks() {
    std::array<TicketMask, 10> tails{};
    for (int n = 1; n <= Chance::kNumbers; ++n)
        tails[size_t(n % 10)] |= bitOf(n);
    return tails;
}
constexpr std::array<TicketMask, 10> kTails = tailMasks();

constexpr int kMinSum = 1 + 2 + 3 + 4 + 5 + 6;
constexpr int kMaxSum = 37 + 38 + 39 + 40 + 41 + 42;

int count(TicketMask m) {
    return qPopulationCount(quint64(m));
}

// Whether the six hold a run of more than n consecutive numbers: n shifts of the mask
// ANDed together leave a bit for every run of n + 1.
bool runLongerThan(TicketMask six, int n) {
    TicketMask t = six;
    for (int k = 1; k <= n && t; ++k)
        t &= six >> k;
    return t != 0;
}

template <size_t N> int mostIn(TicketMask six, const std::array<TicketMask, N> &groups) {
    int most = 0;
    for (TicketMask g : groups)
        most = std::max(most, count(six & g));
    return most;
}

bool passes(const TicketFilter &f, TicketMask six, int sum, const FilterContext &context) {
    switch (f.kind) {
    case FilterKind::Sum:
        return sum >= f.low && sum <= f.high;
    case FilterKind::Odd: {
        const int k = count(six & kOdd);
        return k >= f.low && k <= f.high;
    }
    case FilterKind::Low: {
        const int k = count(six & kLow);
        return k >= f.low && k <= f.high;
    }
    case FilterKind::Run:
    case FilterKind::NoConsecutive:
        return !runLongerThan(six, f.high);
    case FilterKind::Decade:
        return mostIn(six, kDecades) <= f.high;
    case FilterKind::Tail:
        return mostIn(six, kTails) <= f.high;
    case FilterKind::Last: {
        const int k = count(six & context.newest);
        return k >= f.low && k <= f.high;
    }
    case FilterKind::In:
        return (six & f.numbers) == f.numbers;
    case FilterKind::Out:
        return (six & f.numbers) == 0;
    case FilterKind::Pool:
        return (six & ~f.numbers) == 0;
    case FilterKind::New:
        return !context.wasDrawn(six);
    }
    return false;
}

int sumOf(TicketMask six) {
    int sum = 0;
    for (int n = 1; n <= Chance::kNumbers; ++n)
        if (six & bitOf(n))
            sum += n;
    return sum;
}

QString numbersText(TicketMask numbers, const QString &separator) {
    QStringList texts;
    for (int n : ticketNumbers(numbers))
        texts << numberText(n);
    return texts.join(separator);
}

QString rangeWords(int low, int high) {
    return low == high ? QString::number(low) : QStringLiteral("%1–%2").arg(low).arg(high);
}

// Every set of six of the allowed numbers in ascending order (a < b < c < d < e < f), with
// its sum; visit returns false to stop. Stops also when stop turns true (checked once per
// leading pair). Returns false when stopped either way.
template <class Visit> bool forEachSix(TicketMask allowed, Visit visit, const std::atomic_bool *stop) {
    const QVector<int> v = ticketNumbers(allowed);
    const int n = int(v.size());
    for (int a = 0; a < n - 5; ++a) {
        for (int b = a + 1; b < n - 4; ++b) {
            if (stop && stop->load(std::memory_order_relaxed))
                return false;
            const TicketMask mb = bitOf(v[a]) | bitOf(v[b]);
            const int sb = v[a] + v[b];
            for (int c = b + 1; c < n - 3; ++c) {
                const TicketMask mc = mb | bitOf(v[c]);
                const int sc = sb + v[c];
                for (int d = c + 1; d < n - 2; ++d) {
                    const TicketMask md = mc | bitOf(v[d]);
                    const int sd = sc + v[d];
                    for (int e = d + 1; e < n - 1; ++e) {
                        const TicketMask me = md | bitOf(v[e]);
                        const int se = sd + v[e];
                        for (int f = e + 1; f < n; ++f)
                            if (!visit(me | bitOf(v[f]), se + v[f]))
                                return false;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace

const QVector<FilterName> &filterNames() {
    static const QVector<FilterName> names = {
#define FILTER(kind, key, syntax, name, english, chinese)                                                    \
    {FilterKind::kind,     QStringLiteral(key),     QStringLiteral(syntax),                                  \
     QStringLiteral(name), QStringLiteral(english), QStringLiteral(chinese)},
#include "core/tickets/FilterNames.def"
#undef FILTER
    };
    return names;
}

const FilterName &filterName(FilterKind kind) {
    return filterNames()[int(kind)];
}

QString filterSyntaxHelp(int indent) {
    QString text;
    for (const FilterName &row : filterNames())
        text += QString(indent, QLatin1Char(' ')) + row.syntax.leftJustified(16) + row.chinese +
                QLatin1Char('\n');
    return text;
}

TicketFilter TicketFilter::range(FilterKind kind, int low, int high) {
    TicketFilter f;
    f.kind = kind;
    f.low = low;
    f.high = high;
    return f;
}

TicketFilter TicketFilter::atMost(FilterKind kind, int n) {
    TicketFilter f;
    f.kind = kind == FilterKind::NoConsecutive ? FilterKind::Run : kind;
    f.high = kind == FilterKind::NoConsecutive ? 1 : n;
    return f;
}

TicketFilter TicketFilter::of(FilterKind kind, TicketMask numbers) {
    TicketFilter f;
    f.kind = kind;
    f.numbers = numbers;
    return f;
}

TicketFilter TicketFilter::notDrawn() {
    TicketFilter f;
    f.kind = FilterKind::New;
    return f;
}

bool TicketFilter::operator==(const TicketFilter &other) const {
    return kind == other.kind && low == other.low && high == other.high && numbers == other.numbers;
}

QString TicketFilter::text() const {
    switch (kind) {
    case FilterKind::Sum:
        return QStringLiteral("總和 %1").arg(rangeWords(low, high));
    case FilterKind::Odd:
        return QStringLiteral("奇數 %1 個").arg(rangeWords(low, high));
    case FilterKind::Low:
        return QStringLiteral("小號（01–21）%1 個").arg(rangeWords(low, high));
    case FilterKind::Run:
    case FilterKind::NoConsecutive:
        return high <= 1 ? QStringLiteral("沒有連號") : QStringLiteral("連號最多 %1 個相連").arg(high);
    case FilterKind::Decade:
        return QStringLiteral("同一區段最多 %1 個").arg(high);
    case FilterKind::Tail:
        return QStringLiteral("同尾數最多 %1 個").arg(high);
    case FilterKind::Last:
        return QStringLiteral("上期號碼 %1 個").arg(rangeWords(low, high));
    case FilterKind::In:
        return QStringLiteral("必含 %1").arg(numbersText(numbers, QStringLiteral("、")));
    case FilterKind::Out:
        return QStringLiteral("不含 %1").arg(numbersText(numbers, QStringLiteral("、")));
    case FilterKind::Pool:
        return QStringLiteral("只用 %1 個號碼（%2）")
            .arg(count(numbers))
            .arg(numbersText(numbers, QStringLiteral("、")));
    case FilterKind::New:
        return QStringLiteral("不是開過的組合");
    }
    return {};
}

QString TicketFilter::syntax() const {
    const QString key = filterName(kind).key;
    switch (kind) {
    case FilterKind::Sum:
    case FilterKind::Odd:
    case FilterKind::Low:
    case FilterKind::Last:
        return QStringLiteral("%1=%2-%3").arg(key).arg(low).arg(high);
    case FilterKind::Run:
    case FilterKind::NoConsecutive:
        return high <= 1 ? filterName(FilterKind::NoConsecutive).key : QStringLiteral("run<=%1").arg(high);
    case FilterKind::Decade:
    case FilterKind::Tail:
        return QStringLiteral("%1<=%2").arg(key).arg(high);
    case FilterKind::In:
    case FilterKind::Out:
    case FilterKind::Pool:
        return QStringLiteral("%1=%2").arg(key, numbersText(numbers, QStringLiteral("/")));
    case FilterKind::New:
        return key;
    }
    return {};
}

bool FilterContext::wasDrawn(TicketMask six) const {
    return std::binary_search(drawn.begin(), drawn.end(), six);
}

FilterContext filterContext(const std::vector<CountedDraw> &draws) {
    FilterContext context;
    context.drawn.reserve(draws.size());
    for (const CountedDraw &draw : draws)
        context.drawn.push_back(draw.draw.six);
    std::sort(context.drawn.begin(), context.drawn.end());
    context.drawn.erase(std::unique(context.drawn.begin(), context.drawn.end()), context.drawn.end());
    if (!draws.empty())
        context.newest = draws.back().draw.six;
    return context;
}

bool FilterSet::accepts(TicketMask six, const FilterContext &context) const {
    const int sum = sumOf(six);
    for (const TicketFilter &f : filters)
        if (!passes(f, six, sum, context))
            return false;
    return true;
}

TicketMask FilterSet::allowedNumbers() const {
    TicketMask allowed = kAllNumbers;
    for (const TicketFilter &f : filters) {
        if (f.kind == FilterKind::Pool)
            allowed &= f.numbers;
        else if (f.kind == FilterKind::Out)
            allowed &= ~f.numbers;
    }
    return allowed;
}

bool FilterSet::usesNewestDraw() const {
    return std::any_of(filters.begin(), filters.end(),
                       [](const TicketFilter &f) { return f.kind == FilterKind::Last; });
}

QString FilterSet::text() const {
    QStringList texts;
    for (const TicketFilter &f : filters)
        texts << f.text();
    return texts.join(QStringLiteral("、"));
}

QString FilterSet::syntax() const {
    QStringList texts;
    for (const TicketFilter &f : filters)
        texts << f.syntax();
    return texts.join(QLatin1Char(','));
}

QString FilterSet::problem() const {
    for (const TicketFilter &f : filters) {
        const QString key = f.syntax();
        switch (f.kind) {
        case FilterKind::Sum:
            if (f.low < kMinSum || f.high > kMaxSum || f.low > f.high)
                return QStringLiteral("%1：總和要在 %2 到 %3 之間，且前面的數不大於後面的數")
                    .arg(key)
                    .arg(kMinSum)
                    .arg(kMaxSum);
            break;
        case FilterKind::Odd:
        case FilterKind::Low:
        case FilterKind::Last:
            if (f.low < 0 || f.high > Chance::kPicks || f.low > f.high)
                return QStringLiteral("%1：個數要在 0 到 6 之間，且前面的數不大於後面的數").arg(key);
            break;
        case FilterKind::Run:
        case FilterKind::NoConsecutive:
        case FilterKind::Decade:
        case FilterKind::Tail:
            if (f.high < 1 || f.high > Chance::kPicks)
                return QStringLiteral("%1：N 要在 1 到 6 之間").arg(key);
            break;
        case FilterKind::In:
        case FilterKind::Out:
        case FilterKind::Pool:
            if (f.numbers == 0 || (f.numbers & ~kAllNumbers))
                return QStringLiteral("%1：要列出 01 到 42 的號碼").arg(key);
            break;
        case FilterKind::New:
            break;
        }
    }
    return {};
}

QString parseFilters(const QString &text, FilterSet &set) {
    set.filters.clear();
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (text.trimmed().isEmpty())
        return {};
    for (const QString &rawPart : parts) {
        QString part = rawPart;
        part.remove(QRegularExpression(QStringLiteral("\\s")));
        if (part.isEmpty())
            return QStringLiteral("條件之間多了一個逗號");
        const FilterName *row = nullptr;
        QString value;
        for (const FilterName &candidate : filterNames()) {
            const QString &key = candidate.key;
            if (!part.startsWith(key))
                continue;
            const QString rest = part.mid(key.size());
            const bool atMost = candidate.syntax.contains(QLatin1String("<="));
            const bool bare = !candidate.syntax.contains(QLatin1Char('=')) && !atMost;
            if (bare && rest.isEmpty()) {
                row = &candidate;
                break;
            }
            const QString op = atMost ? QStringLiteral("<=") : QStringLiteral("=");
            if (!bare && rest.startsWith(op)) {
                row = &candidate;
                value = rest.mid(op.size()).trimmed();
                break;
            }
        }
        if (!row)
            return QStringLiteral("看不懂的條件「%1」；可用的條件：%2").arg(part, [] {
                QStringList all;
                for (const FilterName &r : filterNames())
                    all << r.syntax;
                return all.join(QStringLiteral("、"));
            }());
        const auto wholeNumber = [](const QString &s, int &out) {
            bool ok = false;
            const QString t = s.trimmed();
            out = t.toInt(&ok);
            return ok && !t.isEmpty() && !t.startsWith(QLatin1Char('+')) && !t.startsWith(QLatin1Char('-'));
        };
        TicketFilter filter;
        switch (row->kind) {
        case FilterKind::Sum:
        case FilterKind::Odd:
        case FilterKind::Low:
        case FilterKind::Last: {
            const QStringList bounds = value.split(QLatin1Char('-'));
            int low = 0, high = 0;
            if (bounds.size() == 1 && wholeNumber(bounds[0], low))
                high = low;
            else if (bounds.size() != 2 || !wholeNumber(bounds[0], low) || !wholeNumber(bounds[1], high))
                return QStringLiteral("「%1」要寫成 %2").arg(part, row->syntax);
            filter = TicketFilter::range(row->kind, low, high);
            break;
        }
        case FilterKind::Run:
        case FilterKind::Decade:
        case FilterKind::Tail: {
            int n = 0;
            if (!wholeNumber(value, n))
                return QStringLiteral("「%1」要寫成 %2").arg(part, row->syntax);
            filter = TicketFilter::atMost(row->kind, n);
            break;
        }
        case FilterKind::NoConsecutive:
            filter = TicketFilter::atMost(FilterKind::NoConsecutive, 1);
            break;
        case FilterKind::In:
        case FilterKind::Out:
        case FilterKind::Pool: {
            TicketMask numbers = 0;
            for (const QString &item : value.split(QLatin1Char('/'))) {
                int n = 0;
                if (!wholeNumber(item, n) || n < 1 || n > Chance::kNumbers)
                    return QStringLiteral("「%1」：號碼要是 01 到 42，以「/」分開").arg(part);
                if (numbers & bitOf(n))
                    return QStringLiteral("「%1」：號碼 %2 重複").arg(part, numberText(n));
                numbers |= bitOf(n);
            }
            filter = TicketFilter::of(row->kind, numbers);
            break;
        }
        case FilterKind::New:
            filter = TicketFilter::notDrawn();
            break;
        }
        set.filters << filter;
    }
    return set.problem();
}

FilterCount countKept(const FilterSet &set, const FilterContext &context, const std::atomic_bool *stop) {
    FilterCount result;
    quint64 kept = 0;
    const TicketFilter *begin = set.filters.constData();
    const TicketFilter *end = begin + set.filters.size();
    result.complete = forEachSix(
        set.allowedNumbers(),
        [&](TicketMask six, int sum) {
            for (const TicketFilter *f = begin; f != end; ++f)
                if (!passes(*f, six, sum, context))
                    return true;
            ++kept;
            return true;
        },
        stop);
    result.kept = kept;
    return result;
}

bool visitKept(const FilterSet &set, const FilterContext &context,
               const std::function<bool(TicketMask)> &visit) {
    const TicketFilter *begin = set.filters.constData();
    const TicketFilter *end = begin + set.filters.size();
    return forEachSix(
        set.allowedNumbers(),
        [&](TicketMask six, int sum) {
            for (const TicketFilter *f = begin; f != end; ++f)
                if (!passes(*f, six, sum, context))
                    return true;
            return visit(six);
        },
        nullptr);
}

HistoryPass historyPass(const FilterSet &set, const std::vector<CountedDraw> &draws,
                        const FilterCount &count) {
    HistoryPass pass;
    const bool needsNewest = set.usesNewestDraw();
    const bool needsDrawn = std::any_of(set.filters.begin(), set.filters.end(),
                                        [](const TicketFilter &f) { return f.kind == FilterKind::New; });
    FilterContext context;
    for (size_t i = 0; i < draws.size(); ++i) {
        const TicketMask six = draws[i].draw.six;
        if (!(needsNewest && i == 0)) {
            ++pass.draws;
            if (set.accepts(six, context))
                ++pass.passed;
        }
        context.newest = six;
        if (needsDrawn)
            context.drawn.insert(std::lower_bound(context.drawn.begin(), context.drawn.end(), six), six);
    }
    pass.range = Chance::countRange(pass.draws, count.share());
    return pass;
}

QString groupedNumber(quint64 n) {
    return QLocale(QLocale::English).toString(n);
}

QString shareText(double share) {
    // A few combinations of millions would read 0.00%: three significant digits then.
    if (share > 0 && share < 0.00005)
        return QString::number(share * 100.0, 'g', 3) + QLatin1Char('%');
    return QString::number(share * 100.0, 'f', 2) + QLatin1Char('%');
}

QString keptSentence(const FilterCount &count) {
    const QString share = shareText(count.share());
    return QStringLiteral(
               "這些條件留下 %1 組（%2）：下一期開出的號碼有 %2 的機率符合；每一組的中獎機率仍然都是 1/%3")
        .arg(groupedNumber(count.kept), share, groupedNumber(FilterCount::kAll));
}

QString historySentence(const HistoryPass &pass) {
    if (pass.draws == 0)
        return QStringLiteral("歷史上沒有可以比對的期數");
    const QString verdict = pass.passed < pass.range.low    ? QStringLiteral("低於機率")
                            : pass.passed > pass.range.high ? QStringLiteral("高於機率")
                                                            : QStringLiteral("在機率範圍內");
    return QStringLiteral("歷史上 %1 期中有 %2 期（%3）符合；純屬機率時期望 %4 期，95% 範圍 %5–%6 期：%7")
        .arg(groupedNumber(quint64(pass.draws)), groupedNumber(quint64(pass.passed)), shareText(pass.share()),
             QString::number(pass.range.expected, 'f', 1), groupedNumber(quint64(pass.range.low)),
             groupedNumber(quint64(pass.range.high)), verdict);
}

QString notDrawnNote() {
    return QStringLiteral(
               "開過的組合和其他任何一組的機率完全相同：每一組都是 1/%1，這個條件只是少買幾組而已。")
        .arg(groupedNumber(FilterCount::kAll));
}

} // namespace kavri
