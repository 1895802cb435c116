#pragma once

// A clock that only moves when a test tells it to: the session's and the window's tests share it.

#include <chrono>

#include "platform/clock.h"

namespace slidora::test {

class DrivenClock : public Clock {
public:
    Duration now() override { return t; }
    Duration t{std::chrono::seconds(1000)};
};

}  // namespace slidora::test
