/*
 * Checks how the section of ad data stores the lists a server sends, fills gaps from a shipped
 * default and hands out filtered copies. Each test gets the section through the fixture, feeds it
 * with set_ads_data and reads it back as raw JSON or as typed records. Tests that need a shipped
 * default write it before they first ask for the section. A second registry on the same engine
 * stands for a restart, so it can only know what the first one saved.
 */
#include "kobaltix/ads/mod_ads_data.h"

#include "fw_env.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/syscfg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* saved_name = "ads_google_mobile.jsn";
const std::string shipped_name = std::string("kobaltix_app/ads/") + saved_name;

class ads_data_test : public ::testing::Test {
protected:
    // Stderr is captured for the whole life of the fixture. Googletest allows one stderr capture
    // at a time, so the destructor has to end this one before the next test starts its own.
    ads_data_test() { testing::internal::CaptureStderr(); }
    ~ads_data_test() override {
        // Resetting here tears the second registry down while the capture still runs and while the
        // engine it was built on is alive.
        second.reset();
        testing::internal::GetCapturedStderr();
    }

    // The section as the start-up makes it, over a shipped default when one is written.
    kx::mod_ads_data& ads(kx::registry& reg) {
        // The setting is registered before the section is fetched. Tests call ads() many times, so
        // this set-up runs again each time, and the expectations rely on a repeat leaving the
        // stored data in place.
        reg.get<kx::syscfg>().init();
        reg.get<kx::mod_data>()
            .add_setting("ads", saved_name, platform::base_dir::caches, shipped_name);
        return reg.get<kx::mod_ads_data>();
    }
    kx::mod_ads_data& ads() { return ads(*env.reg); }
    // The same data folder read by a fresh framework: what was saved.
    kx::mod_ads_data& after_restart() {
        second = std::make_unique<kx::registry>(*env.eng);
        kx::register_framework_modules(*second);
        return ads(*second);
    }
    // A missing list and an empty one both give an empty vector, so tests that care about the
    // difference look at the optional itself. A record without an adid gives null, while an
    // element that is no object makes value() throw and fails the test.
    static std::vector<json> ids(const std::optional<json>& list) {
        std::vector<json> out;
        if (list)
            for (const auto& r : *list) out.push_back(r.value("adid", json()));
        return out;
    }

    kx_test::fw_env env;
    std::unique_ptr<kx::registry> second;
};

TEST_F(ads_data_test, server_lists_are_stored_highest_priority_first_numeric_text_counting) {
    // The numbers read as 1, 5, 3, 0 and 10, which gives the order 5, 2, 3, 1, 4. "lots" counts as
    // 0 and so lands behind the record with priority 1.
    ads().set_ads_data({{"banner", json::array({{{"adid", 1}, {"priority", 1}},
                                                {{"adid", 2}, {"priority", "5"}},
                                                {{"adid", 3}, {"priority", 3}},
                                                {{"adid", 4}, {"priority", "lots"}},
                                                {{"adid", 5}, {"priority", "10"}}})},
                        {"timestamp", "20260101"},
                        {"custom", 7}});
    std::vector<json> want = {5, 2, 3, 1, 4};
    EXPECT_EQ(ids(ads().get_ad_list("banner")), want);
    kx::mod_ads_data& reread = after_restart();
    EXPECT_EQ(ids(reread.get_ad_list("banner")), want) << "saved in that order";
    EXPECT_EQ(reread.timestamp(), "20260101");
    EXPECT_EQ(reread.get_ad_list("custom"), json(7)) << "members of other names are kept too";
}

TEST_F(ads_data_test, a_list_the_server_leaves_out_comes_from_the_shipped_default_in_its_order) {
    // The shipped priorities rise from 1 to 9, so sorting as for server data would give r2 before
    // r1. Keeping r1 first is what tells the two paths apart.
    env.write_resource(shipped_name, json{{"rate", json::array({{{"adid", "r1"}, {"priority", 1}},
                                                                 {{"adid", "r2"}, {"priority", 9}}})},
                                          {"banner", json::array({{{"adid", "b0"}}})},
                                          {"img_base", "http://img.test/"}}
                                         .dump());
    // Only the banner list comes from the server. It replaces the shipped banner list as a whole,
    // so b0 does not appear beside b1, while the absent rate list and img_base still fall through
    // to the default.
    ads().set_ads_data({{"banner", json::array({{{"adid", "b1"}, {"priority", 2}}})}});
    EXPECT_EQ(ids(ads().get_ad_list("rate")), (std::vector<json>{"r1", "r2"})) << "shipped data is not re-sorted";
    EXPECT_EQ(ids(ads().get_ad_list("banner")), (std::vector<json>{"b1"}));
    EXPECT_EQ(ads().img_base(), "http://img.test/");
    EXPECT_FALSE(ads().get_ad_list("task")) << "in neither";
}

TEST_F(ads_data_test, handed_out_lists_are_copies_the_section_never_sees_changes_to) {
    ads().set_ads_data({{"message", json::array({{{"adid", 1}, {"priority", 1}, {"msg", {{"title", "Hi"}}}}})}});
    std::optional<json> first = ads().get_ad_list("message");
    ASSERT_TRUE(first);
    (*first)[0]["msg"]["adid"] = 1;
    (*first)[0]["msg"]["ad_tag"] = "levelend";
    // Together with the edits inside msg, this changes the copy at two depths. A copy that shared
    // either the array or the nested object would show up in the next read.
    first->push_back({{"adid", 2}});
    EXPECT_EQ(*ads().get_ad_list("message"), json::array({{{"adid", 1}, {"priority", 1}, {"msg", {{"title", "Hi"}}}}}));
}

TEST_F(ads_data_test, bad_shapes_are_ignored) {
    env.write_resource(shipped_name, json{{"banner", json::array({{{"adid", "shipped"}}})}}.dump());
    ads().set_ads_data(json::array({1, 2}));
    ads().set_ads_data("text");
    EXPECT_EQ(ids(ads().get_ad_list("banner")), (std::vector<json>{"shipped"})) << "no object, no change";

    // The two broken lists end differently: a value that is no array gives way to the shipped
    // list, while an array keeps its usable members, so 7, null and "x" go and s1 stays.
    ads().set_ads_data({{"banner", "not a list"},
                        {"screen", json::array({7, {{"adid", "s1"}, {"priority", 2}}, nullptr, "x"})}});
    EXPECT_EQ(ids(ads().get_ad_list("banner")), (std::vector<json>{"shipped"})) << "a broken list: the shipped one";
    EXPECT_EQ(ids(ads().get_ad_list("screen")), (std::vector<json>{"s1"})) << "only records stay";
}

TEST_F(ads_data_test, typed_records_read_numbers_from_numeric_text_and_drop_wrong_kinds) {
    // Conversion runs both ways: the numeric aid 12 becomes the text "12", and the texts "4",
    // "320" and "3" become numbers. Text in msg is the wrong kind and leaves the field null
    // without losing the record.
    ads().set_ads_data({{"task", json::array({{{"adid", "t1"}, {"aid", 12}, {"ad_method", "tko"}, {"priority", "4"},
                                               {"width", "320"}, {"reward_count", "3"}, {"reward_var", "point"},
                                               {"begin_date", "0000-00-00 00:00:00"}, {"msg", "no record"}}})}});
    std::vector<kx::ad_record> tasks = ads().get_ad_records("task");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].adid, "t1");
    EXPECT_EQ(tasks[0].aid, "12");
    EXPECT_EQ(tasks[0].ad_method, "tko");
    EXPECT_EQ(tasks[0].priority, 4);
    EXPECT_EQ(tasks[0].width, 320);
    EXPECT_EQ(tasks[0].reward_count, 3);
    EXPECT_EQ(tasks[0].reward_var, "point");
    EXPECT_EQ(tasks[0].begin_date, "0000-00-00 00:00:00");
    EXPECT_TRUE(tasks[0].msg.is_null());
}

TEST_F(ads_data_test, every_copy_handed_out_is_filtered_while_the_section_keeps_everything) {
    // Installed ids appear both as text ("34") and as a number (34), and one banner has an end
    // date long past. With the values set below, b34 and the ended record leave the banner list
    // and b5 stays.
    ads().set_ads_data({{"banner", json::array({{{"adid", "b34"}, {"aid", "34"}, {"priority", 2}},
                                                {{"adid", "b5"}, {"aid", "5"}, {"priority", 1}},
                                                {{"adid", "ended"}, {"end_date", "2000-01-01 00:00:00"}}})},
                        {"more", json::array({{{"adid", "m34"}, {"aid", 34}}})},
                        {"rate", json::array({{{"adid", "r_reward"}, {"ad_method", "rrw"}},
                                              {{"adid", "r_plain"}, {"ad_method", "rate"}}})},
                        {"task", json::array({{{"adid", "t_rate"}, {"ad_method", "trw"}},
                                              {{"adid", "t_install"}, {"ad_method", "tko"}}})}});
    // The filters read aids and rated from "sys", which the fixture does not register, so this
    // test adds it before setting values. They are set after the lists were stored, which shows
    // that filtering happens on reading.
    env.reg->get<kx::mod_data>().add_setting("sys", "sys.jsn", platform::base_dir::caches, "");
    env.reg->get<kx::mod_data>().set("sys", "aids", "12,34");
    env.reg->get<kx::mod_data>().set("sys", "rated", 1);
    EXPECT_EQ(ids(ads().get_ad_list("banner")), (std::vector<json>{"b5"}));
    EXPECT_EQ(ids(ads().get_ad_list("more")), (std::vector<json>{"m34"})) << "the more-apps list marks installed apps";
    EXPECT_EQ(ids(ads().get_ad_list("rate")), (std::vector<json>{"r_plain"}));
    EXPECT_EQ(ads().get_ad_records("task").size(), 1u);
    EXPECT_EQ(ads().get_ad_records("task")[0].adid, "t_install");
    EXPECT_EQ(env.reg->get<kx::mod_data>().get("ads", "banner").size(), 3u) << "the section is not filtered";
}

TEST_F(ads_data_test, no_saved_data_and_no_shipped_default_gives_nothing_for_every_list) {
    for (const char* name : kx::mod_ads_data::list_names) {
        EXPECT_FALSE(ads().get_ad_list(name)) << name;
        EXPECT_TRUE(ads().get_ad_records(name).empty()) << name;
    }
    EXPECT_EQ(ads().img_base(), "");
}

}  // namespace
