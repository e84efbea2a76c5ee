// The item counters over their start values, through the facade as the game reaches them.
#include "alert_env.h"

#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"

#include <gtest/gtest.h>

namespace {

using kx_test::alert_world;

const nlohmann::json start_values = {{"iap_vd_point", 100}, {"iap_vd_skip", 3}, {"iap_vd_reveal", "2"}};

class item_counters : public ::testing::Test {
protected:
    item_counters() : w({}, start_values) {}
    kx::kobaltix_public& k() { return *w.kobaltix; }
    // The counters as the section file holds them now, read back as the next run would.
    nlohmann::json sys_file() {
        return w.reg->get<kx::mod_utils>().read_file_jsnobj("sys.jsn", platform::base_dir::caches);
    }
    alert_world w;
};

TEST_F(item_counters, a_counter_never_stored_reads_its_start_value_and_is_not_paid) {
    EXPECT_EQ(k().iap_get_var("point"), 100);
    EXPECT_EQ(k().iap_get_var("reveal"), 2);  // a start value written as text
    EXPECT_EQ(k().iap_get_var("morereveal"), std::nullopt);
    EXPECT_FALSE(k().iap_is_paid_var_name("point"));
    EXPECT_FALSE(sys_file().contains("iap_v_point"));
}

TEST_F(item_counters, adding_to_a_counter_never_stored_starts_from_its_start_value_and_stores_it) {
    EXPECT_EQ(k().iap_inc_var("point", 5), 105);
    EXPECT_EQ(k().iap_get_var("point"), 105);
    EXPECT_TRUE(k().iap_is_paid_var_name("point"));
    EXPECT_EQ(sys_file()["iap_v_point"], 105);
    EXPECT_EQ(k().iap_inc_var("point"), 106);  // one when no amount is given
    EXPECT_EQ(k().iap_inc_var("point", nullptr), 107);
    EXPECT_EQ(k().iap_inc_var("point", -7), 100);
}

TEST_F(item_counters, a_counter_with_no_value_at_all_counts_from_0) {
    EXPECT_EQ(k().iap_inc_var("morereveal", 2), 2);
    EXPECT_EQ(k().iap_get_var("morereveal"), 2);
}

TEST_F(item_counters, storing_nothing_brings_the_start_value_back_and_the_counter_is_unpaid_again) {
    k().iap_set_var("skip", 9);
    EXPECT_EQ(k().iap_get_var("skip"), 9);
    EXPECT_TRUE(k().iap_is_paid_var_name("skip"));
    k().iap_set_var("skip", nullptr);
    EXPECT_EQ(k().iap_get_var("skip"), 3);
    EXPECT_FALSE(k().iap_is_paid_var_name("skip"));
    EXPECT_FALSE(sys_file().contains("iap_v_skip"));
}

TEST_F(item_counters, no_name_and_a_counter_stored_at_0_count_as_paid) {
    EXPECT_TRUE(k().iap_is_paid_var_name(""));
    k().iap_set_var("remove", 0);
    EXPECT_TRUE(k().iap_is_paid_var_name("remove"));
    EXPECT_EQ(k().iap_get_var("remove"), 0);
}

// Counters hold 0 to max_count: a stored value outside (a tampered file) reads as never
// stored, a start value that is no amount as none, an amount out of range adds nothing,
// and no amount takes a counter below 0.
TEST_F(item_counters, values_out_of_range_are_never_taken) {
    auto& data = w.reg->get<kx::mod_data>();
    for (nlohmann::json bad : {nlohmann::json(-5), nlohmann::json(-1e18), nlohmann::json(1e18), nlohmann::json("lots")}) {
        data.set("sys", "iap_v_point", bad);
        EXPECT_EQ(k().iap_get_var("point"), 100) << bad;
        EXPECT_EQ(k().iap_inc_var("point", 5), 105) << bad;
    }
    data.set("appparams", "iap_vd_skip", -1e18);
    EXPECT_EQ(k().iap_get_var("skip"), std::nullopt);
    EXPECT_EQ(k().iap_inc_var("skip"), 1);
    for (nlohmann::json bad : {nlohmann::json(-1e18), nlohmann::json(1e7), nlohmann::json("x")}) {
        EXPECT_EQ(k().iap_inc_var("point", bad), std::nullopt) << bad;
        EXPECT_EQ(k().iap_get_var("point"), 105) << bad;
    }
    EXPECT_EQ(k().iap_inc_var("point", -200), 0);
    EXPECT_EQ(k().iap_get_var("point"), 0);
}

TEST_F(item_counters, the_server_replacing_a_start_value_moves_only_counters_never_stored) {
    k().iap_set_var("point", 40);
    auto& data = w.reg->get<kx::mod_data>();
    data.set("appparams", "iap_vd_point", 500);
    data.set("appparams", "iap_vd_skip", 8);
    EXPECT_EQ(k().iap_get_var("point"), 40);
    EXPECT_EQ(k().iap_get_var("skip"), 8);
}

}  // namespace
