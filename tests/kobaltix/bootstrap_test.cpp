/*
 * Checks what kx::bootstrap does with a registry: it binds the framework's modules, keeps managers
 * that were bound beforehand, and builds the framework's own for names left free. The fixture and
 * bootstrap work on the same registry, so a test puts its definitions and bindings in place first
 * and looks at what is bound afterwards. The test of a missing module uses a sparse registry of
 * its own instead. The last test goes on to init on the facade, which settles the debug flag and
 * seeds the engine's generator.
 */
#include "kobaltix/facade/bootstrap.h"

#include "fw_env.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/tui/ui_label.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class game_module : public kx::module {};

class bootstrap_test : public ::testing::Test {
protected:
    kx_test::fw_env env;
    // Refers into env, so env has to stay declared above it: members are built in order of
    // declaration.
    kx::registry& reg = *env.reg;

    // A framework manager of this build, counting how often it is built.
    void define_framework_manager(const std::string& name, int& builds) {
        // The counter is captured by reference and must outlive any build the registry may still
        // make.
        reg.define("kobaltix." + name, [&builds](kx::registry&) {
            ++builds;
            return std::make_shared<game_module>();
        });
    }
};

TEST_F(bootstrap_test, binds_the_framework_modules_and_gives_back_the_facade) {
    auto facade = kx::bootstrap(reg);
    for (const auto& b : kx::framework_bindings) {
        ASSERT_TRUE(reg.is_bound(b.name)) << b.name;
        EXPECT_EQ(reg.bound(b.name), reg.require(b.module)) << b.name;
    }
    EXPECT_EQ(facade, reg.require(kx::facade_module));
}

TEST_F(bootstrap_test, a_manager_the_game_bound_is_kept_and_the_frameworks_is_never_built) {
    int audio_builds = 0, popup_builds = 0;
    define_framework_manager("mgr_audio", audio_builds);
    define_framework_manager("mgr_popup", popup_builds);
    auto audio = std::make_shared<game_module>();
    auto popup = std::make_shared<game_module>();
    reg.bind("mgr_audio", audio);
    reg.bind("mgr_popup", popup);

    kx::bootstrap(reg);

    EXPECT_EQ(audio_builds, 0);
    EXPECT_EQ(popup_builds, 0);
    EXPECT_EQ(reg.bound("mgr_audio"), audio);
    EXPECT_EQ(reg.bound("mgr_popup"), popup);
    // The start-up leaves a marked manager to initialise itself; a game's popup manager is
    // simply used as it is.
    EXPECT_TRUE(audio->is_old_mod());
    EXPECT_FALSE(popup->is_old_mod());
}

TEST_F(bootstrap_test, an_unbound_manager_gets_the_frameworks_own_when_the_build_has_one) {
    int gamenetworks_builds = 0;
    define_framework_manager("mgr_gamenetworks", gamenetworks_builds);
    kx::bootstrap(reg);
    EXPECT_EQ(gamenetworks_builds, 1);
    ASSERT_TRUE(reg.is_bound("mgr_gamenetworks"));
    EXPECT_FALSE(reg.bound("mgr_gamenetworks")->is_old_mod());
    EXPECT_TRUE(reg.is_bound("mgr_audio"));  // this build has its own audio manager
    EXPECT_TRUE(reg.is_bound("mgr_tutorial"));  // and its own tutorial overlay
}

TEST(bootstrap, a_missing_framework_module_stops_it_with_an_error_naming_the_module) {
    kx_test::fw_env env;
    kx::registry partial(*env.eng);
    // Three modules are defined and the log module is not, so the error has to carry that full
    // name, prefix included.
    partial.define("kobaltix.ui_label", [](kx::registry& r) { return std::make_shared<kx::ui_label>(r); });
    partial.define("kobaltix.syscfg", [](kx::registry& r) { return std::make_shared<kx::syscfg>(r); });
    partial.define("kobaltix.enc", [](kx::registry& r) { return std::make_shared<kx::enc>(r); });
    try {
        kx::bootstrap(partial);
        FAIL() << "no error";
    } catch (const kx::module_error& e) {
        EXPECT_EQ(e.name(), "kobaltix.log");
    }
}

TEST_F(bootstrap_test, facade_init_settles_the_debug_configuration_and_seeds_the_general_generator) {
    auto facade = kx::bootstrap(reg);
    auto& cfg = reg.get<kx::syscfg>();
    EXPECT_FALSE(cfg.debug().has_value());
    facade->init();
    EXPECT_EQ(cfg.debug(), true);  // the default profile is the simulator
    // Two generators with the same seed give the same first number. The draw moves the engine's
    // generator on, so the comparison holds for the first draw after init only.
    std::mt19937 expected(static_cast<uint32_t>(kx_test::test_epoch));
    EXPECT_EQ(env.eng->rng()(), expected());
}

}  // namespace
