#pragma once

#include <functional>

namespace SocketIo {

// Reconnection delays: doubling from `minMs` up to `maxMs`, each spread by up
// to +/- `jitter` of itself so that many clients do not return in step.
class Backoff
{
public:
    using Random = std::function<double()>; // uniform in [0, 1)

    Backoff(int minMs, int maxMs, double jitter, Random random = {});

    // The delay before the next attempt; counts the attempt.
    [[nodiscard]] int next();
    [[nodiscard]] int attempts() const { return m_attempts; }
    void reset() { m_attempts = 0; }

private:
    int m_minMs;
    int m_maxMs;
    double m_jitter;
    Random m_random;
    int m_attempts = 0;
};

} // namespace SocketIo
