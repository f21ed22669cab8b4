// Stand-in for the table's batch append until it is built: one append and post per draw,
// so a failure part way leaves the draws before it in the table. Replaced by the table's
// own all-or-nothing batch append.

#include "history/DrawTable.h"

namespace kavri {

void DrawTable::appendRecords(const QVector<QStringList> &records)
{
    for (const QStringList &record : records) {
        append();
        for (int f = 0; f < record.size() && f < layout().size(); ++f)
            setFieldText(f, record[f]);
        post();
    }
}

} // namespace kavri
