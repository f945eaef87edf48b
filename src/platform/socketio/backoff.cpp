/*
 * Turns an attempt counter into a delay that doubles from the minimum, is spread at random by the
 * jitter fraction and is clamped to the maximum; reset() starts the doubling over.
 */
#include "platform/socketio/backoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SocketIo {

// Bad arguments are corrected, not refused: the minimum is raised to 0, the maximum to the
// minimum, and the jitter is held within [0, 1].
Backoff::Backoff(int minMs, int maxMs, double jitter, Random random)
    : m_minMs(std::max(0, minMs)), m_maxMs(std::max(m_minMs, maxMs)), m_jitter(std::clamp(jitter, 0.0, 1.0)),
      m_random(random ? std::move(random)
                      : Random([] { return QRandomGenerator::global()->generateDouble(); }))
{}

int Backoff::next()
{
    // The exponent is capped: past the ceiling the doubling no longer matters.
    double ms = m_minMs * std::pow(2.0, std::min(m_attempts, 31));
    if (m_attempts < std::numeric_limits<int>::max())
        ++m_attempts;
    if (m_jitter > 0) {
        const double rand = m_random();
        const double deviation = std::floor(rand * m_jitter * ms);
        // One random draw gives both size and sign. With min 1000 on the third call, ms is 4000;
        // with rand 0.25 and jitter 0.5, deviation is 500, and floor(2.5) = 2 is even, so the
        // result is 3500.
        ms = (int(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return int(std::clamp(ms, 0.0, double(m_maxMs)));
}

} // namespace SocketIo
