#pragma once

#include <chrono>

namespace slidora {

// The game's one source of time: monotonic, so a change of the system clock can neither stretch
// nor cut a delay. Tests drive their own.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    virtual ~Clock() = default;
    virtual Duration now() = 0;
};

class SteadyClock final : public Clock {
public:
    Duration now() override;
};

}  // namespace slidora
