/*
 * Reads the steady clock in nanoseconds; only differences between readings carry meaning.
 */
#include "platform/clock.h"

namespace slidora {

Clock::Duration SteadyClock::now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace slidora
