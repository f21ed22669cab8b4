// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A statistic window opened from the grid's popup on the five windows, the same way for
// each window the popup opens.

#include "FakeServices.h"
#include "WindowParts.h"

#include "core/table/DrawTable.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

namespace kavri::test {

// The popup's first seven entries are its own, in their order, whatever was added after.
inline void checkPopupKeepsItsOwnEntries(QMenu *menu) {
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    QCOMPARE(entries.mid(0, 7), (QStringList{"搜尋回復", "總和", "", "開出次數", "幾期未開", "", "資料庫整合"}));
}

// Pressing entry opens the window (window() of AppWindows, none before): shown, not modal,
// titled title, the current draw where it was and nothing told; firstShown checks what it
// shows. Closed and pressed again, it is the same window shown again.
template <class Window>
void checkEntryOpensOneWindow(AppWindows &windows, const FakeServices &fake, QAction *entry,
                              Window *(AppWindows::*window)() const, const QString &title,
                              const std::function<void(const Window &)> &firstShown) {
    DrawTable *table = windows.mainForm()->table();
    const int position = table->position();
    QVERIFY(!(windows.*window)());

    entry->trigger();
    Window *shown = (windows.*window)();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    QCOMPARE(shown->windowTitle(), title);
    firstShown(*shown);
    QCOMPARE(table->position(), position);
    QVERIFY(fake.messages.shown().isEmpty());

    shown->close();
    entry->trigger();
    QCOMPARE((windows.*window)(), shown);
    QVERIFY(shown->isVisible());
}

} // namespace kavri::test
