// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/NumberRepair.h"

#include "core/draws/StoredNumbers.h"
#include "core/history/DrawImport.h"
#include "core/table/DrawTable.h"

#include <QDir>
#include <QFile>

namespace kavri {

OneDigitNumbers oneDigitNumbers(const DrawTable &table) {
    OneDigitNumbers found;
    const DrawFields &f = drawFields();
    table.forEachRecord(RecordScope::Whole, [&](const StoredRecord &record) {
        int fields = 0;
        for (const int n : f.numbers)
            fields += oneDigitNumber(record.field(n)) != 0;
        found.fields += fields;
        found.draws += fields > 0;
    });
    return found;
}

NumberRepairOutcome repairNumbers(DrawTable &table, const QDateTime &when,
                                  const std::function<void(const QString &message)> &beforeChange) {
    NumberRepairOutcome outcome;
    const OneDigitNumbers found = oneDigitNumbers(table);
    if (found.fields == 0) {
        outcome.message = QStringLiteral("開獎資料庫裡沒有只寫一位數字的號碼，沒有改變。");
        return outcome;
    }
    if (!table.isExclusive())
        throw TableError(QStringLiteral("要修正號碼，需要獨佔使用開獎資料庫 %1").arg(table.filePath()));
    outcome.kept = keepTableCopy(table.filePath(), when);
    const DrawFields &f = drawFields();
    // The mend rewrites exactly the fields counted: the report is known before the change.
    const QString message = QStringLiteral("已把 %1 期的 %2 個號碼改成兩位數字（例如 5 改為 05）；"
                                           "原來的開獎資料庫另存為 %3")
                                .arg(found.draws)
                                .arg(found.fields)
                                .arg(QDir::toNativeSeparators(outcome.kept));
    OneDigitNumbers mended;
    try {
        if (beforeChange)
            beforeChange(message);
        mended.draws = table.rewriteRecords([&](char *record, const int *offsets) {
            bool changed = false;
            for (const int n : f.numbers) {
                char *field = record + offsets[n];
                if (const int number = oneDigitNumber(field)) {
                    field[0] = '0';
                    field[1] = char('0' + number);
                    ++mended.fields;
                    changed = true;
                }
            }
            return changed;
        });
    } catch (...) {
        QFile::remove(outcome.kept);
        throw;
    }
    outcome.mended = mended;
    outcome.message = message;
    return outcome;
}

} // namespace kavri
