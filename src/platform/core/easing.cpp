/*
 * Maps progress to eased progress with stateless curves, and looks a curve up by its name. Each
 * public curve hands its formula to ends_exact, so a formula only has to hold strictly between 0
 * and 1. The out forms mirror an in form, 1 - in(1 - q), and the in-out forms run two half-size
 * curves that meet at 0.5.
 */
#include "platform/core/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform::easing {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double back_overshoot = 1.70158;
// The in-out form overshoots each half as far as the plain form does the whole way.
constexpr double back_overshoot_in_out = back_overshoot * 1.525;

// Every curve goes through here, so 0 and 1 come out exact even where the formula
// rounds (the sine and elastic forms do), and progress outside 0..1 is held at the ends.
template <class F>
double ends_exact(double p, F curve) {
    if (!(p > 0)) return 0;  // NaN too
    if (p >= 1) return 1;
    return curve(p);
}

// Negative while p is below s / (s + 1), which is the pull backwards, and 1 at p = 1 for any s.
// With s = 1.70158 the sign turns near 0.63, and p = 0.5 gives about -0.088.
double back_in(double p, double s) {
    return p * p * ((s + 1) * p - s);
}

// Four parabolas of one steepness. As n is d squared, the first reaches 1 at p = 1 / d. Each later
// arc is centred by shifting p and raised by its constant: p = 0.5 lies in the second and gives
// 0.75 + 0.015625 = 0.765625.
double bounce_out(double p) {
    constexpr double n = 7.5625, d = 2.75;
    double v;
    if (p < 1 / d) {
        v = n * p * p;
    } else if (p < 2 / d) {
        p -= 1.5 / d;
        v = n * p * p + 0.75;
    } else if (p < 2.5 / d) {
        p -= 2.25 / d;
        v = n * p * p + 0.9375;
    } else {
        p -= 2.625 / d;
        v = n * p * p + 0.984375;
    }
    // Each arc touches 1 where it meets the next; rounding must not lift it past.
    return std::min(v, 1.0);
}

}  // namespace

double linear(double p) {
    return ends_exact(p, [](double q) { return q; });
}

double in_quad(double p) {
    return ends_exact(p, [](double q) { return q * q; });
}

double out_quad(double p) {
    return ends_exact(p, [](double q) { return q * (2 - q); });
}

double in_out_quad(double p) {
    return ends_exact(p, [](double q) { return q < 0.5 ? 2 * q * q : 1 - 2 * (1 - q) * (1 - q); });
}

double in_sine(double p) {
    return ends_exact(p, [](double q) { return 1 - std::cos(q * pi / 2); });
}

double out_sine(double p) {
    return ends_exact(p, [](double q) { return std::sin(q * pi / 2); });
}

double in_out_sine(double p) {
    return ends_exact(p, [](double q) { return (1 - std::cos(q * pi)) / 2; });
}

double in_back(double p) {
    return ends_exact(p, [](double q) { return back_in(q, back_overshoot); });
}

double out_back(double p) {
    return ends_exact(p, [](double q) { return 1 - back_in(1 - q, back_overshoot); });
}

double in_out_back(double p) {
    return ends_exact(p, [](double q) {
        constexpr double s = back_overshoot_in_out;
        return q < 0.5 ? back_in(2 * q, s) / 2 : 1 - back_in(2 - 2 * q, s) / 2;
    });
}

double out_in_back(double p) {
    // At q = 0.5 the second branch takes in_back(0), exactly 0, so the halves join at 0.5. The
    // first half overshoots 0.5 and the second dips below it before rising.
    return ends_exact(p, [](double q) { return q < 0.5 ? out_back(2 * q) / 2 : 0.5 + in_back(2 * q - 1) / 2; });
}

double in_elastic(double p) {
    // The power is the swing's envelope, growing from 1/1024 to 1, and the sine repeats every 0.3
    // of progress. At q = 0 the bare formula gives about -0.0005, which ends_exact replaces with
    // 0.
    return ends_exact(p, [](double q) { return -std::pow(2, 10 * q - 10) * std::sin((10 * q - 10.75) * (2 * pi / 3)); });
}

double out_elastic(double p) {
    return ends_exact(p, [](double q) { return 1 - in_elastic(1 - q); });
}

double in_out_elastic(double p) {
    return ends_exact(p, [](double q) {
        // Both halves share one sine, which is -1 at q = 0.5, where both branches give 0.5.
        constexpr double c = 2 * pi / 4.5;
        double s = std::sin((20 * q - 11.125) * c);
        return q < 0.5 ? -std::pow(2, 20 * q - 10) * s / 2 : std::pow(2, 10 - 20 * q) * s / 2 + 1;
    });
}

double in_bounce(double p) {
    return ends_exact(p, [](double q) { return 1 - bounce_out(1 - q); });
}

double out_bounce(double p) {
    return ends_exact(p, bounce_out);
}

double in_out_bounce(double p) {
    return ends_exact(p, [](double q) { return q < 0.5 ? (1 - bounce_out(1 - 2 * q)) / 2 : (1 + bounce_out(2 * q - 1)) / 2; });
}

}  // namespace platform::easing

namespace platform {

// Names match exactly, case included. Check the result before calling it, since an unknown name
// yields a null pointer.
easing_fn easing_by_name(const std::string& name) {
    static constexpr std::pair<const char*, easing_fn> curves[] = {
        {"linear", easing::linear},
        {"inQuad", easing::in_quad},
        {"outQuad", easing::out_quad},
        {"inOutQuad", easing::in_out_quad},
        {"inSine", easing::in_sine},
        {"outSine", easing::out_sine},
        {"inOutSine", easing::in_out_sine},
        {"inBack", easing::in_back},
        {"outBack", easing::out_back},
        {"inOutBack", easing::in_out_back},
        {"outInBack", easing::out_in_back},
        {"inElastic", easing::in_elastic},
        {"outElastic", easing::out_elastic},
        {"inOutElastic", easing::in_out_elastic},
        {"inBounce", easing::in_bounce},
        {"outBounce", easing::out_bounce},
        {"inOutBounce", easing::in_out_bounce},
    };
    for (const auto& [n, fn] : curves)
        if (name == n) return fn;
    return nullptr;
}

}  // namespace platform
