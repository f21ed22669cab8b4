// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shaking/ShakeRandom.h"

#include "core/Services.h"

namespace kavri {

// Draw steps the state that Reseed set, then scales it to the range by taking the high half of a
// 64-bit product.
void ShakeRandom::Reseed() {
    m_state = m_clock ? static_cast<quint32>(m_clock->utcMsecsSinceMidnight()) : 0u;
}

quint32 ShakeRandom::Draw(quint32 n) {
    m_state = m_state * 134775813u + 1u; // unsigned arithmetic wraps mod 2^32
    return static_cast<quint32>((static_cast<quint64>(m_state) * n) >> 32);
}

} // namespace kavri
