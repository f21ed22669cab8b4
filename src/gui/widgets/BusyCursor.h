// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BusyCursor: the application's busy (wait) pointer for as long as the object lives, put
// back on every path out of the scope, an exception's included.

namespace kavri {

class BusyCursor final {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};

} // namespace kavri
