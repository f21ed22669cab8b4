// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps on the range search bar shared by the tests that drive it with the main window.

#include "gui/app/TLTForm.h"
#include "gui/history/TDBGridForm.h"

#include "WindowParts.h"

#include <QLineEdit>
#include <QString>
#include <QtTest>

namespace kavri::test {

// Types the bounds as a user would, then presses "套用為搜尋指定資料" as often as it takes
// to filter (the first press of a later showing only switches the mode).
inline void applyRange(TLTForm &main, TDBGridForm &bar, const QString &start, const QString &end) {
    main.SearchSpeedButtonClick();
    startEdit(&bar)->clear();
    endEdit(&bar)->clear();
    QTest::keyClicks(startEdit(&bar), start);
    QTest::keyClicks(endEdit(&bar), end);
    bar.btnApplyClick();
    if (bar.isVisible())
        bar.btnApplyClick();
}

} // namespace kavri::test
