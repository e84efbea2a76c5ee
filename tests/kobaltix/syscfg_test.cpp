/*
 * These tests pin down how syscfg settles its debug mode and its device flags. Init reads the
 * device profile and the optional debug file, so both have to be in place before it is called. A
 * simulator is always in debug mode, while a device follows the file and falls back to false when
 * that gives no usable value. The console switch, used after init, overrides the result.
 */
#include "kobaltix/core/syscfg.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kx_test::fw_env;

struct debug_case {
    const char* label;
    const char* environment;
    std::optional<std::string> debug_file;  // nullopt: no file
    bool expected;
};

class syscfg_debug_mode : public ::testing::TestWithParam<debug_case> {};

// The mode is an optional with three states: before init it holds no value, which differs from a
// settled false. Afterwards debug() and is_debug() must agree.
TEST_P(syscfg_debug_mode, is_settled_at_init) {
    const auto& c = GetParam();
    platform::device_profile d;
    d.environment = c.environment;
    fw_env env(d);
    if (c.debug_file) env.write_resource(kx::syscfg::debug_file, *c.debug_file);
    auto& cfg = env.reg->get<kx::syscfg>();
    EXPECT_FALSE(cfg.debug().has_value()) << "nothing is known before init";
    cfg.init();
    EXPECT_EQ(cfg.debug(), c.expected);
    EXPECT_EQ(cfg.is_debug(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, syscfg_debug_mode,
    ::testing::Values(debug_case{"simulator_overrides_the_file", "simulator", R"({"debug": false})", true},
                      debug_case{"simulator_without_file", "simulator", std::nullopt, true},
                      debug_case{"device_without_file", "device", std::nullopt, false},
                      debug_case{"device_file_true", "device", R"({"debug": true})", true},
                      debug_case{"device_file_false", "device", R"({"debug": false})", false},
                      debug_case{"device_file_with_bom", "device", "\xEF\xBB\xBF{\"debug\": true}", true},
                      debug_case{"device_scrambled_file_reads_as_nothing", "device", "zzzQWxhZGRpbg==", false},
                      debug_case{"device_broken_file", "device", "{\"debug\": tru", false},
                      debug_case{"device_file_not_an_object", "device", "[true]", false},
                      debug_case{"device_file_without_the_key", "device", R"({"verbose": true})", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(syscfg, the_console_switch_turns_debug_on_at_once_and_for_the_run) {
    fw_env env(kx_test::on_device());
    auto& cfg = env.reg->get<kx::syscfg>();
    cfg.init();
    ASSERT_EQ(cfg.debug(), false);
    cfg.set_debugmode(true);
    EXPECT_EQ(cfg.debug(), true);
    EXPECT_TRUE(cfg.is_debug());
}

// The switch changes the mode in effect but not the record of what the file said, so the two
// values may differ.
TEST(syscfg, the_console_switch_wins_over_the_debug_file) {
    fw_env env(kx_test::on_device());
    env.write_resource(kx::syscfg::debug_file, R"({"debug": true})");
    auto& cfg = env.reg->get<kx::syscfg>();
    cfg.init();
    cfg.set_debugmode(false);
    EXPECT_EQ(cfg.debug(), false);
    EXPECT_FALSE(cfg.is_debug());
    EXPECT_EQ(cfg.debug_file_value(), true);
}

// Two environments are compared, an older device build and the default simulator, so each flag is
// seen both true and false.
TEST(syscfg, init_takes_simulator_and_graphics_from_the_device_profile) {
    auto d = kx_test::on_device();
    d.build = "2012.2800";
    fw_env env(d);
    auto& cfg = env.reg->get<kx::syscfg>();
    cfg.init();
    EXPECT_FALSE(cfg.simulator());
    EXPECT_FALSE(cfg.graphic2());

    fw_env sim;
    auto& sim_cfg = sim.reg->get<kx::syscfg>();
    sim_cfg.init();
    EXPECT_TRUE(sim_cfg.simulator());
    EXPECT_TRUE(sim_cfg.graphic2());  // the default build text is 2015.2731
}

// Both parts of the build text count: 2014.1000 fails on its second number despite the later year,
// and 2012.2800 fails on its year. The edge lies between 2013.2099 and 2013.2100. A year without a
// second part is accepted, but empty or non-numeric text is not.
TEST(syscfg, graphic2_from_the_build_text) {
    struct {
        const char* build;
        bool expected;
    } cases[] = {
        {"2013.2100", true},  {"2012.2800", false}, {"2014.1000", false}, {"2013", true},
        {"2015.2731", true},  {"2013.2099", false}, {"", false},          {"abc.2200", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kx::syscfg::is_graphic2(c.build), c.expected) << '"' << c.build << '"';
}

}  // namespace
