#pragma once
// A vibration motor for tests: counts the buzzes asked for.
#include "platform/services/vibration.h"

namespace test {

class counting_vibration : public platform::vibration_service {
public:
    void vibrate() override { ++count; }
    int count = 0;
};

}  // namespace test
