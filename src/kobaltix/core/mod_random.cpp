#include "kobaltix/core/mod_random.h"

namespace kx {

namespace {

// Floored, as the system's modulo: never negative for a positive divisor.
int64_t floor_mod(int64_t v, int64_t d) {
    int64_t r = v % d;
    return (r != 0 && ((r < 0) != (d < 0))) ? r + d : r;
}

}  // namespace

void random_generator::randomseed(int64_t seed) {
    _x = floor_mod(seed, int64_t{1} << 31);
    _c = ic;
}

void random_generator::draw() {
    int64_t t = a * _x + _c;
    _x = t % m;
    _c = t / m;
}

double random_generator::random() {
    draw();
    return static_cast<double>(_x) / static_cast<double>(m);
}

int64_t random_generator::random(int64_t n) {
    draw();
    if (n == 0) return _x;
    return 1 + floor_mod(_x, n);
}

int64_t random_generator::random(int64_t lo, int64_t hi) {
    draw();
    int64_t span = hi - lo + 1;
    // An empty range has no number to give; lo is the least surprising answer.
    if (span == 0) return lo;
    return lo + floor_mod(_x, span);
}

mod_random::mod_random(registry& reg) : _engine(reg.engine()) {}

random_generator mod_random::new_random_obj(std::optional<int64_t> seed) {
    return random_generator(seed.value_or(random_generator::default_seed));
}

random_generator& mod_random::shared_obj() {
    if (!_shared) _shared = new_random_obj();
    return *_shared;
}

void mod_random::randomseed(std::optional<int64_t> seed) { shared_obj().randomseed(seed.value_or(now_seconds())); }

void mod_random::randomseed_with_time(random_generator& gen) const { gen.randomseed(now_seconds()); }

}  // namespace kx
