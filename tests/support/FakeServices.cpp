// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeServices.h"

namespace kavri::test {

// Reads the message log back for tests: the texts in the order shown, or how many have a given
// kind.
QStringList FakeMessages::texts() const
{
    QStringList out;
    for (const auto &m : m_shown)
        out << m.text;
    return out;
}

int FakeMessages::count(ShownMessage::Kind kind) const
{
    int n = 0;
    for (const auto &m : m_shown)
        n += m.kind == kind ? 1 : 0;
    return n;
}

} // namespace kavri::test
