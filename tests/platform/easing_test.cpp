#include "platform/core/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using platform::easing_by_name;
using platform::easing_fn;
namespace easing = platform::easing;

namespace {

const std::vector<std::string> all_names = {
    "linear",  "inQuad",    "outQuad",   "inOutQuad",  "inSine",     "outSine",
    "inOutSine", "inBack",  "outBack",   "inOutBack",  "outInBack",  "inElastic",
    "outElastic", "inOutElastic", "inBounce", "outBounce", "inOutBounce",
};

// Progress from 0 to 1 in n equal steps, ends included.
std::vector<double> samples(int n = 2000) {
    std::vector<double> out;
    for (int i = 0; i <= n; ++i) out.push_back(double(i) / n);
    return out;
}

struct range {
    double lo, hi;
};
range range_of(easing_fn f) {
    range r{1e9, -1e9};
    for (double p : samples()) {
        r.lo = std::min(r.lo, f(p));
        r.hi = std::max(r.hi, f(p));
    }
    return r;
}

}  // namespace

TEST(easing, every_named_curve_starts_at_0_and_ends_at_1_exactly) {
    for (const auto& name : all_names) {
        SCOPED_TRACE(name);
        easing_fn f = easing_by_name(name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f(0.0), 0.0);
        EXPECT_EQ(f(1.0), 1.0);
        // Progress outside 0..1 is held at the ends rather than extrapolated.
        EXPECT_EQ(f(-0.5), 0.0);
        EXPECT_EQ(f(1.5), 1.0);
    }
}

TEST(easing, names_map_to_their_own_curves) {
    struct row {
        const char* name;
        easing_fn fn;
    };
    const row rows[] = {
        {"linear", easing::linear},           {"inQuad", easing::in_quad},
        {"outQuad", easing::out_quad},        {"inOutQuad", easing::in_out_quad},
        {"inSine", easing::in_sine},          {"outSine", easing::out_sine},
        {"inOutSine", easing::in_out_sine},   {"inBack", easing::in_back},
        {"outBack", easing::out_back},        {"inOutBack", easing::in_out_back},
        {"outInBack", easing::out_in_back},   {"inElastic", easing::in_elastic},
        {"outElastic", easing::out_elastic},  {"inOutElastic", easing::in_out_elastic},
        {"inBounce", easing::in_bounce},      {"outBounce", easing::out_bounce},
        {"inOutBounce", easing::in_out_bounce},
    };
    for (const auto& r : rows) EXPECT_EQ(easing_by_name(r.name), r.fn) << r.name;
}

TEST(easing, unknown_names_give_no_curve) {
    for (const char* name : {"", "InQuad", "inquad", "easeOutQuad", "outInQuad", "linear "})
        EXPECT_EQ(easing_by_name(name), nullptr) << '"' << name << '"';
}

TEST(easing, known_values) {
    struct row {
        const char* name;
        double p, expected;
    };
    const double pi = std::acos(-1.0);
    const row rows[] = {
        {"linear", 0.3, 0.3},
        {"inQuad", 0.5, 0.25},
        {"outQuad", 0.5, 0.75},
        {"inOutQuad", 0.25, 0.125},
        {"inOutQuad", 0.75, 0.875},
        {"inSine", 0.5, 1 - std::cos(pi / 4)},
        {"outSine", 0.5, std::sin(pi / 4)},
        {"inOutSine", 0.25, (1 - std::cos(pi / 4)) / 2},
        {"outBounce", 1 / 2.75, 1.0},  // the first drop lands exactly
        {"outBounce", 0.5, 0.765625},
        {"inBounce", 0.5, 0.234375},
    };
    for (const auto& r : rows) EXPECT_NEAR(easing_by_name(r.name)(r.p), r.expected, 1e-12) << r.name << " at " << r.p;
}

TEST(easing, in_out_forms_pass_the_middle_at_one_half) {
    for (const char* name : {"inOutQuad", "inOutSine", "inOutBack", "inOutElastic", "inOutBounce", "outInBack"})
        EXPECT_NEAR(easing_by_name(name)(0.5), 0.5, 1e-12) << name;
}

// The out form of a curve is its in form turned half a turn about the middle.
TEST(easing, out_forms_mirror_in_forms) {
    const std::pair<const char*, const char*> pairs[] = {
        {"inQuad", "outQuad"}, {"inSine", "outSine"}, {"inBack", "outBack"},
        {"inElastic", "outElastic"}, {"inBounce", "outBounce"},
    };
    for (const auto& [in, out] : pairs) {
        easing_fn f = easing_by_name(in), g = easing_by_name(out);
        for (double p : samples(200)) ASSERT_NEAR(g(p), 1 - f(1 - p), 1e-9) << in << " / " << out << " at " << p;
    }
}

TEST(easing, every_curve_is_continuous) {
    // The steepest curve (elastic) climbs about 25 per unit of progress; a jump between
    // pieces of a curve shows up as a step far above that.
    const int n = 20000;
    for (const auto& name : all_names) {
        easing_fn f = easing_by_name(name);
        double worst = 0;
        for (int i = 0; i < n; ++i) worst = std::max(worst, std::abs(f(double(i + 1) / n) - f(double(i) / n)));
        EXPECT_LT(worst, 40.0 / n) << name;
    }
}

TEST(easing, quad_and_sine_rise_steadily_within_0_and_1) {
    for (const char* name : {"linear", "inQuad", "outQuad", "inOutQuad", "inSine", "outSine", "inOutSine"}) {
        easing_fn f = easing_by_name(name);
        double prev = f(0);
        for (double p : samples()) {
            double v = f(p);
            ASSERT_GE(v, prev) << name << " falls at " << p;
            ASSERT_GE(v, 0.0) << name;
            ASSERT_LE(v, 1.0) << name;
            prev = v;
        }
        EXPECT_GT(f(0.5), 0.0) << name;
        EXPECT_LT(f(0.5), 1.0) << name;
    }
}

TEST(easing, back_and_elastic_overshoot_where_expected) {
    struct row {
        const char* name;
        bool below_0, above_1;
    };
    const row rows[] = {
        {"inBack", true, false},     {"outBack", false, true},     {"inOutBack", true, true},
        {"inElastic", true, false},  {"outElastic", false, true},  {"inOutElastic", true, true},
    };
    for (const auto& r : rows) {
        auto [lo, hi] = range_of(easing_by_name(r.name));
        EXPECT_EQ(lo < 0, r.below_0) << r.name << " lowest " << lo;
        EXPECT_EQ(hi > 1, r.above_1) << r.name << " highest " << hi;
    }
    // The 1.70158 constant is the one that pulls back by a tenth; the in-out form pulls
    // back by a tenth at each end, not by half of one.
    EXPECT_NEAR(range_of(easing::in_back).lo, -0.1, 1e-3);
    EXPECT_NEAR(range_of(easing::out_back).hi, 1.1, 1e-3);
    EXPECT_NEAR(range_of(easing::in_out_back).lo, -0.1, 1e-3);
    EXPECT_NEAR(range_of(easing::in_out_back).hi, 1.1, 1e-3);
}

TEST(easing, out_in_back_overshoots_the_middle_from_both_sides) {
    // First half: the out-back curve scaled into 0..0.5, so it passes 0.5 and comes back;
    // second half: in-back from 0.5, so it first dips under 0.5.
    double first_high = 0, second_low = 1;
    for (double p : samples()) {
        double v = easing::out_in_back(p);
        if (p < 0.5) first_high = std::max(first_high, v);
        else second_low = std::min(second_low, v);
    }
    EXPECT_GT(first_high, 0.5);
    EXPECT_LT(second_low, 0.5);
    EXPECT_NEAR(easing::out_in_back(0.25), easing::out_back(0.5) / 2, 1e-12);
    EXPECT_NEAR(easing::out_in_back(0.75), 0.5 + easing::in_back(0.5) / 2, 1e-12);
}

TEST(easing, bounce_stays_within_0_and_1) {
    for (const char* name : {"inBounce", "outBounce", "inOutBounce"}) {
        auto [lo, hi] = range_of(easing_by_name(name));
        EXPECT_GE(lo, 0.0) << name;
        EXPECT_LE(hi, 1.0) << name;
    }
    // Exactly at every point where an arc of the out form meets the next one.
    for (double p : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        EXPECT_LE(easing::out_bounce(p), 1.0);
        EXPECT_GE(easing::in_bounce(1 - p), 0.0);
    }
}
