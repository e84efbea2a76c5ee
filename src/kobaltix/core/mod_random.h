#pragma once
// Deterministic random numbers: a generator seeded with a number always draws the same
// sequence, on every device (a level's letter keys are dealt from its id). Draws that need
// not repeat come from the engine's general-purpose generator instead.
#include "kobaltix/core/registry.h"

#include <cstdint>
#include <optional>

namespace kx {

// A linear congruential generator with carry: t = a x + c, x = t mod m, c = t div m.
class random_generator {
public:
    static constexpr int64_t a = 214013;
    static constexpr int64_t m = 65536;
    static constexpr int64_t ic = 2531011;
    static constexpr int64_t default_seed = 8888;

    explicit random_generator(int64_t seed = default_seed) { randomseed(seed); }

    // x = seed mod 2^31 and the carry starts again.
    void randomseed(int64_t seed);
    // A fraction from 0 up to, not including, 1.
    double random();
    // n = 0: the raw state, below 65536; else a whole number from 1 to n.
    int64_t random(int64_t n);
    // A whole number from lo to hi.
    int64_t random(int64_t lo, int64_t hi);

    int64_t state() const { return _x; }
    int64_t carry() const { return _c; }

private:
    void draw();

    int64_t _c = ic;
    int64_t _x = 0;
};

class mod_random : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_random";
    explicit mod_random(registry& reg);

    // A new generator; without a seed, the default one.
    static random_generator new_random_obj(std::optional<int64_t> seed = std::nullopt);

    // The shared generator, made on first use with the default seed.
    random_generator& shared_obj();
    int64_t random(int64_t lo, int64_t hi) { return shared_obj().random(lo, hi); }
    // Without a seed, the current time in seconds.
    void randomseed(std::optional<int64_t> seed = std::nullopt);
    // Seeds a generator with the current time in seconds.
    void randomseed_with_time(random_generator& gen) const;

private:
    int64_t now_seconds() const { return _engine.clk().epoch_seconds(); }

    platform::engine& _engine;
    std::optional<random_generator> _shared;
};

}  // namespace kx
