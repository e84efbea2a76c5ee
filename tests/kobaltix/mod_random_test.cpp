/*
 * Checks the framework's random numbers against values worked out by hand, so that a seed keeps
 * giving the same sequence. Each draw multiplies the state by 214013 and adds the carry; the low
 * 16 bits become the result and the next state, the rest the next carry. The other forms of a draw
 * are scaled from that raw number, so every call moves the sequence on, whichever form it uses.
 * The module's shared generator is compared with a separate one given the same seed.
 */
#include "kobaltix/core/mod_random.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kx::random_generator;

std::vector<int64_t> raw_draws(random_generator& g, int n) {
    std::vector<int64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(g.random(0));
    return out;
}

TEST(random_generator, first_draws_worked_out_by_hand) {
    // Seed 8888: t = 214013 * 8888 + 2531011 = 1904678555 = 29063 * 65536 + 5787, and so on.
    random_generator g(8888);
    // The second draw adds the first one's carry in place of 2531011: 214013 * 5787 + 29063 =
    // 1238522294 = 18898 * 65536 + 22966.
    EXPECT_EQ(raw_draws(g, 4), (std::vector<int64_t>{5787, 22966, 38064, 9957}));
    // Seed 0: t = 2531011 = 38 * 65536 + 40643.
    random_generator zero(0);
    EXPECT_EQ(zero.random(0), 40643);
    EXPECT_EQ(zero.carry(), 38);
}

TEST(random_generator, the_three_forms_of_a_draw) {
    random_generator g;
    EXPECT_DOUBLE_EQ(g.random(), 5787.0 / 65536.0);
    // Reseeding before each form makes all three start from the same raw draw, 5787.
    g.randomseed(8888);
    // 5787 % 6 is 3, so this draw is 4. The range 10 to 20 below has 11 values, and 5787 % 11 = 1
    // gives 11.
    EXPECT_EQ(g.random(6), 1 + 5787 % 6);
    g.randomseed(8888);
    EXPECT_EQ(g.random(10, 20), 10 + 5787 % 11);
}

TEST(random_generator, same_seed_same_sequence_and_reseeding_restarts_it) {
    random_generator a(42), b(42);
    auto first = raw_draws(a, 20);
    EXPECT_EQ(first, raw_draws(b, 20));
    a.randomseed(42);
    EXPECT_EQ(raw_draws(a, 20), first);
}

TEST(random_generator, no_seed_is_the_default_seed_and_seeds_wrap_at_two_to_the_31) {
    random_generator unseeded, default_seeded(8888);
    EXPECT_EQ(raw_draws(unseeded, 10), raw_draws(default_seeded, 10));
    random_generator big((int64_t{1} << 31) + 5), five(5);
    EXPECT_EQ(raw_draws(big, 10), raw_draws(five, 10));
    auto made = kx::mod_random::new_random_obj();
    random_generator reference;
    EXPECT_EQ(raw_draws(made, 5), raw_draws(reference, 5));
}

TEST(random_generator, ranges_hold_for_many_draws) {
    random_generator g(12345);
    for (int i = 0; i < 5000; ++i) {
        auto in_range = g.random(1, 14);
        ASSERT_GE(in_range, 1);
        ASSERT_LE(in_range, 14);
        auto raw = g.random(0);
        ASSERT_GE(raw, 0);
        ASSERT_LT(raw, 65536);
        auto frac = g.random();
        ASSERT_GE(frac, 0.0);
        ASSERT_LT(frac, 1.0);
        auto n = g.random(26);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 26);
    }
}

TEST(mod_random, the_shared_generator_starts_at_the_default_seed_and_can_be_seeded_with_the_time) {
    kx_test::fw_env env;
    auto& mod = env.reg->get<kx::mod_random>();
    random_generator reference;
    EXPECT_EQ(mod.random(1, 100), reference.random(1, 100));
    mod.randomseed(7);
    random_generator seven(7);
    EXPECT_EQ(mod.shared_obj().random(0), seven.random(0));
    // Without an argument the seed is the engine's time, which must equal test_epoch here.
    mod.randomseed();
    random_generator timed(kx_test::test_epoch);
    EXPECT_EQ(mod.shared_obj().random(0), timed.random(0));
}

}  // namespace
