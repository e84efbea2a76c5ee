#pragma once
// Time is given, not fetched: everything that depends on time reads the loop's clock.
// The real clock serves play; the virtual one serves tests and `--fast` runs, where it
// moves only when told, so a run gives the same result every time.
#include <chrono>
#include <cstdint>

namespace platform {

class clock {
public:
    virtual ~clock() = default;
    // Milliseconds since the app started.
    virtual int64_t now_ms() const = 0;
    // Seconds since the epoch, for stored time stamps.
    virtual int64_t epoch_seconds() const = 0;
};

class real_clock : public clock {
public:
    int64_t now_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _start).count();
    }
    int64_t epoch_seconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

class virtual_clock : public clock {
public:
    // The wall-clock start is taken once, so epoch seconds move with the virtual time.
    explicit virtual_clock(int64_t epoch_start = 0)
        : _epoch_start(epoch_start ? epoch_start
                                   : std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count()) {}
    int64_t now_ms() const override { return _now; }
    int64_t epoch_seconds() const override { return _epoch_start + _now / 1000; }
    void advance(int64_t ms) { _now += ms; }
    void set(int64_t ms) { _now = ms; }

private:
    int64_t _epoch_start;
    int64_t _now = 0;
};

}  // namespace platform
