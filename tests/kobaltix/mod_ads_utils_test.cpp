/*
 * Checks the rule that decides whether an ad may show, the weighted draw of a record, the filters
 * for dates, installed apps and ratings, and the helpers that open links and load pictures. Most
 * tests build an ads_rule_env, write the values the code reads into "appparams" and "sys", and
 * then call the utilities directly. Evaluating the rule also changes stored counters, so the order
 * and number of calls within a test matter. The link and picture tests replace the dialogs with a
 * fake, and the picture test also serves its files from a local server.
 */
#include "kobaltix/ads/mod_ads_utils.h"

#include "fw_env.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/syscfg.h"
#include "platform/sdl/png_file.h"
#include "support/fake_native_dialogs.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using kx_test::test_epoch;

// The sections the rule and the filters read, as the start-up makes them, over one data folder.
struct ads_rule_env {
    ads_rule_env() {
        testing::internal::CaptureStderr();
        start(*env.reg);
    }
    ~ads_rule_env() {
        second.reset();
        testing::internal::GetCapturedStderr();
    }
    // Registers the three sections for whichever registry is given, so that the first one and the
    // one after a restart read the same file names.
    static void start(kx::registry& reg) {
        reg.get<kx::syscfg>().init();
        auto& data = reg.get<kx::mod_data>();
        data.add_setting("sys", "sys.jsn", platform::base_dir::caches, "");
        data.add_setting("appparams", "appparams.jsn", platform::base_dir::caches, "");
        data.add_setting("ads", "ads.jsn", platform::base_dir::caches, "");
    }
    kx::mod_ads_utils& utils() { return env.reg->get<kx::mod_ads_utils>(); }
    kx::mod_data& data() { return env.reg->get<kx::mod_data>(); }
    // Values are set key by key, so keys that are not named keep what they had. The same holds for
    // sys().
    void params(const json& values) {
        for (const auto& [k, v] : values.items()) data().set("appparams", k, v);
    }
    void sys(const json& values) {
        for (const auto& [k, v] : values.items()) data().set("sys", k, v);
    }
    // The same data folder read by a fresh framework.
    kx::mod_ads_utils& after_restart() {
        // The first registry is still alive here and was never asked to save, so whatever the
        // second one reads must have been written at the time of the change.
        second = std::make_unique<kx::registry>(*env.eng);
        kx::register_framework_modules(*second);
        start(*second);
        return second->get<kx::mod_ads_utils>();
    }

    kx_test::fw_env env;
    std::unique_ptr<kx::registry> second;
};

TEST(ads_rule, answers_and_counts_as_its_steps_say) {
    const int64_t now = test_epoch;
    struct row {
        const char* name;
        const char* type;
        std::vector<std::string> tags;  // one evaluation each
        json params, sys;
        std::vector<bool> answers;
        json counters;  // sys key -> value afterwards; null: never written
    };
    // An evaluation held back by play time or gap leaves its counter unwritten. Otherwise the
    // count starts at 1, the answer is yes when the frequency divides it, and the next number is
    // stored. Frequency 3 thus passes evaluations 3 and 6 and leaves 7. A minimum count applies on
    // top: default frequency 2 with a minimum of 3 refuses count 2 and passes 4 and 6. The types
    // "at" and "am" skip all of this and count nothing.
    const row rows[] = {
        {"play time below the type's minimum", "ab", {"game"}, {{"ab_until", 300}, {"ab_game", 1}},
         {{"playseconds", 120}}, {false}, {{"ab_game_times", nullptr}}},
        {"play time at the minimum", "ab", {"game"}, {{"ab_until", 300}, {"ab_game", 1}},
         {{"playseconds", 300}}, {true}, {{"ab_game_times", 2}}},
        {"the console's minimum replaces the type's", "ab", {"game"}, {{"ab_until", 300}, {"ab_game", 1}},
         {{"playseconds", 120}, {"debug_no_first_seconds_ab", 60}}, {true}, {{"ab_game_times", 2}}},
        {"first evaluation with frequency 1", "as", {"levelend"}, {{"as_levelend", 1}}, json::object(), {true},
         {{"as_levelend_times", 2}}},
        {"frequency 3 passes every third", "as", {"levelend", "levelend", "levelend", "levelend", "levelend", "levelend"},
         {{"as_levelend", "3"}}, json::object(), {false, false, true, false, false, true}, {{"as_levelend_times", 7}}},
        {"fall-back to the default keeps the place's own minimum count", "as",
         {"levelend", "levelend", "levelend", "levelend", "levelend", "levelend"},
         {{"as_default", 2}, {"as_levelend_until", 3}}, json::object(), {false, false, false, true, false, true},
         {{"as_default_times", 7}, {"as_levelend_times", nullptr}}},
        {"places falling back share one counter", "as", {"levelend", "home", "levelend", "home"},
         {{"as_default", 2}}, json::object(), {false, true, false, true}, {{"as_default_times", 5}}},
        {"a missing tag counts as default", "ab", {""}, {{"ab_default", 1}}, json::object(), {true},
         {{"ab_default_times", 2}}},
        {"gap not yet passed", "ar", {"levelend"}, {{"ar_interval", 600}, {"ar_default", 1}},
         {{"last_ad_ar_time", now - 599}}, {false}, {{"ar_default_times", nullptr}}},
        {"gap passed", "ar", {"levelend"}, {{"ar_interval", 600}, {"ar_default", 1}}, {{"last_ad_ar_time", now - 600}},
         {true}, {{"ar_default_times", 2}}},
        {"the console's gap replaces the type's", "ar", {"levelend"}, {{"ar_interval", 600}, {"ar_default", 1}},
         {{"last_ad_ar_time", now - 100}, {"debug_interval_ar", 60}}, {true}, {{"ar_default_times", 2}}},
        {"own frequency 0 never falls back", "ams", {"levelend"}, {{"ams_levelend", 0}, {"ams_default", 1}},
         json::object(), {false}, {{"ams_levelend_times", nullptr}, {"ams_default_times", nullptr}}},
        {"no frequency at all", "ab", {"home"}, json::object(), json::object(), {false}, {{"ab_default_times", nullptr}}},
        {"minimum count at the place", "ax", {"home", "home", "home", "home"}, {{"ax_home", 1}, {"ax_home_until", 3}},
         json::object(), {false, false, true, true}, {{"ax_home_times", 5}}},
        {"a stored count goes on from where it was", "ae", {"game"}, {{"ae_game", 4}}, {{"ae_game_times", 4}}, {true},
         {{"ae_game_times", 5}}},
        {"tasks always", "at", {"buyfree"},
         {{"at_until", 9999}, {"at_interval", 9999}, {"at_buyfree", 0}, {"at_default", 0}},
         {{"playseconds", 0}, {"last_ad_at_time", now}}, {true}, {{"at_buyfree_times", nullptr}}},
        {"more-apps always", "am", {"home"}, {{"am_until", 9999}, {"am_home", 0}}, {{"playseconds", 0}}, {true},
         {{"am_home_times", nullptr}, {"am_default_times", nullptr}}},
    };
    for (const auto& r : rows) {
        // Each row starts with a fresh environment, since counters and times left by one row would
        // change the answers of the next.
        ads_rule_env e;
        e.params(r.params);
        e.sys(r.sys);
        std::vector<bool> answers;
        // All tags of a row are evaluated against the same stored counters. That is how "levelend"
        // and "home" in turn reach a shared default counter of 5 after four evaluations.
        for (const auto& tag : r.tags) answers.push_back(e.utils().ad_tag_should_show(r.type, tag));
        EXPECT_EQ(answers, r.answers) << r.name;
        // A key that was never written reads as null, so a null in the table proves that the rule
        // did not count under that key.
        for (const auto& [key, want] : r.counters.items())
            EXPECT_EQ(e.data().get("sys", key), want) << r.name << ": " << key;
    }
}

TEST(ads_rule, every_count_is_stored_at_once_and_read_back_after_a_restart) {
    ads_rule_env e;
    e.params({{"as_levelend", 2}});
    EXPECT_FALSE(e.utils().ad_tag_should_show("as", "levelend"));
    // The first evaluation counted 1 and stored 2, so with frequency 2 this one passes. If the
    // count had been lost, the restarted framework would begin at 1 again and answer false.
    EXPECT_TRUE(e.after_restart().ad_tag_should_show("as", "levelend")) << "the second evaluation of the key";
}

TEST(ads_rule, tag_default_is_the_key_up_to_its_first_underscore) {
    EXPECT_EQ(kx::mod_ads_utils::get_ad_tag_default("as_levelend"), "as_default");
    // This key has two underscores: cutting at the last one would give "ab_rate_default". The next
    // key has none and is taken whole as the type.
    EXPECT_EQ(kx::mod_ads_utils::get_ad_tag_default("ab_rate_button"), "ab_default");
    EXPECT_EQ(kx::mod_ads_utils::get_ad_tag_default("ab"), "ab_default");
}

// Builds records whose adid is their position in the list, so that a test can tell from the pick
// alone which entry was chosen.
std::vector<kx::ad_record> weighted(const std::vector<int64_t>& priorities) {
    std::vector<kx::ad_record> list;
    for (size_t i = 0; i < priorities.size(); ++i) {
        kx::ad_record r;
        r.adid = static_cast<int>(i);
        r.priority = priorities[i];
        list.push_back(r);
    }
    return list;
}

TEST(ads_pick, walks_the_weights_in_list_order) {
    struct row {
        std::vector<int64_t> priorities;
        int64_t r;
        json picked;  // adid (position) or null
    };
    // The number R starts at 1 and picks the first record whose running sum reaches it. With {5,
    // 3, 2}, 1 to 5 give the first record, 6 to 8 the second and 9 to 10 the third. With {4, -9,
    // 1} the sums are 4, 4, 5, so R = 5 gives the last one; adding the -9 would keep the sum from
    // ever reaching 5.
    const row rows[] = {
        {{5, 3, 2}, 6, 1}, {{5, 3, 2}, 1, 0}, {{5, 3, 2}, 5, 0}, {{5, 3, 2}, 8, 1}, {{5, 3, 2}, 10, 2},
        {{0, 4}, 1, 1},    {{4, -9, 1}, 5, 2},  // a negative weight counts as 0
        {{0, 0}, 1, nullptr}, {{}, 1, nullptr},
    };
    for (const auto& r : rows) {
        auto pick = kx::mod_ads_utils::pick_by_weight(weighted(r.priorities), r.r);
        // No pick is turned into a null JSON value so that it can be compared with the null in the
        // table.
        EXPECT_EQ(pick ? pick->adid : json(), r.picked) << testing::PrintToString(r.priorities) << " R=" << r.r;
    }
}

TEST(ads_pick, a_draw_gives_nothing_without_weight_and_never_a_weightless_record) {
    ads_rule_env e;
    EXPECT_FALSE(e.utils().get_random_ad({}));
    EXPECT_FALSE(e.utils().get_random_ad(weighted({0, 0, 0})));
    EXPECT_FALSE(e.utils().get_random_ad(weighted({-3, 0})));
    // With weights 0, 2 and 1, about 200 of the 300 draws should fall on the second record and 100
    // on the third. That distance is wide enough for the comparison below to hold for practically
    // any run of random numbers.
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        auto pick = e.utils().get_random_ad(weighted({0, 2, 1}));
        ASSERT_TRUE(pick);
        ++seen[pick->adid.get<int>()];
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], seen[2]) << "twice the weight, about twice the picks";
    EXPECT_GT(seen[2], 0);
}

// The device's time zone must not move the date window: the server's dates are UTC.
struct other_time_zone {
    other_time_zone() {
        if (const char* tz = std::getenv("TZ")) saved = tz;
        // UTC+14, so every local date text is a day ahead; the POSIX form needs no zone files.
        setenv("TZ", "<+14>-14", 1);
        // The C library takes over a changed TZ for certain only after tzset, so both the change
        // and its undoing end with it.
        tzset();
    }
    // The environment belongs to the whole process, so without this the tests that follow would
    // run in the changed zone.
    ~other_time_zone() {
        if (saved.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved.c_str(), 1);
        tzset();
    }
    std::string saved;
};

TEST(ads_filter, drops_what_may_not_be_offered_keeping_the_order) {
    other_time_zone tz;
    // test_epoch is 2023-11-14 22:13:20 UTC.
    const std::string now = "2023-11-14 22:13:20", open = "0000-00-00 00:00:00";
    // Builds a record as the server would send it. A null aid is left out entirely instead of
    // being stored as null, and the default method is one that the rated filter does not drop.
    auto rec = [&](const char* adid, std::string begin, std::string end, json aid = nullptr,
                   const char* method = "bko") {
        json r = {{"adid", adid}, {"begin_date", begin}, {"end_date", end}, {"ad_method", method}};
        if (!aid.is_null()) r["aid"] = aid;
        return r;
    };
    struct row {
        const char* name;
        const char* kind;
        json list;
        json sys;
        std::vector<std::string> kept;
    };
    // Both ends of the date window are inclusive, and a date of all zeros leaves its side open.
    // The record beginning on 2023-11-15 at 10:00:00 is still ahead in UTC, but the local clock at
    // UTC+14 already shows 12:13:20 that day, so a comparison in local time would keep it. Rating
    // drops "rrw" only from the rate list and "trw" only from the task list.
    const row rows[] = {
        {"date window", "banner",
         json::array({rec("open", open, open), rec("begins_now", now, open), rec("ends_now", open, now),
                       rec("ended_a_second_ago", open, "2023-11-14 22:13:19"),
                       rec("begins_in_a_second", "2023-11-14 22:13:21", open),
                       rec("local_time_would_keep", "2023-11-15 10:00:00", open),
                       rec("inside", "2023-01-01 00:00:00", "2024-01-01 00:00:00")}),
         json::object(), {"open", "begins_now", "ends_now", "inside"}},
        {"installed apps leave a banner list", "banner",
         json::array({rec("a12", open, open, "12"), rec("a34", open, open, 34), rec("a3", open, open, "3"),
                      rec("none", open, open)}),
         {{"aids", "12,34"}}, {"a3", "none"}},
        {"installed apps stay in the more-apps list", "more",
         json::array({rec("a34", open, open, "34"), rec("gone", open, "2020-01-01 00:00:00", "5")}),
         {{"aids", "12,34"}}, {"a34"}},
        {"rated: the rate reward goes, other rate records stay", "rate",
         json::array({rec("rrw", open, open, nullptr, "rrw"), rec("plain", open, open, nullptr, "rate")}),
         {{"rated", 1}}, {"plain"}},
        {"rated: the rating task goes", "task",
         json::array({rec("trw", open, open, nullptr, "trw"), rec("tko", open, open, nullptr, "tko"),
                      rec("rrw_in_tasks", open, open, nullptr, "rrw")}),
         {{"rated", true}}, {"tko", "rrw_in_tasks"}},
        {"not rated: rewards stay", "rate", json::array({rec("rrw", open, open, nullptr, "rrw")}), json::object(),
         {"rrw"}},
        {"rated means nothing to other kinds", "banner", json::array({rec("trw", open, open, nullptr, "trw")}),
         {{"rated", 1}}, {"trw"}},
    };
    for (const auto& r : rows) {
        ads_rule_env e;
        e.sys(r.sys);
        // The filter changes the list it is given and the rows are const, so it works on a copy.
        json list = r.list;
        std::vector<std::string> kept;
        for (const auto& rec : e.utils().filter_ad_data(list, r.kind)) kept.push_back(rec["adid"]);
        EXPECT_EQ(kept, r.kept) << r.name;
        // Comparing addresses shows that the caller gets its own list back and not a filtered
        // copy. The list is already filtered by now, so this second pass is only about the
        // reference.
        EXPECT_EQ(&e.utils().filter_ad_data(list, r.kind), &list) << "filters in place";
    }
}

TEST(ads_filter, installed_ids_are_whole_pieces_of_the_list) {
    ads_rule_env e;
    // Splitting at the commas gives "12", " 34", an empty piece and "7". Spaces do not count, as
    // both "34" and " 34" match. The empty piece must not make an empty id installed, and "1" or
    // "3" must not match as part of a longer id.
    e.sys({{"aids", "12, 34,,7"}});
    for (const char* yes : {"12", "34", "7", " 34"}) EXPECT_TRUE(e.utils().is_installed(yes)) << yes;
    for (const char* no : {"1", "3", "123", "", "12,34"}) EXPECT_FALSE(e.utils().is_installed(no)) << no;
}

TEST(ads_bad_input, records_of_the_wrong_shape_are_filtered_and_picked_where_they_fit) {
    ads_rule_env e;
    auto& ads = e.env.reg->get<kx::mod_ads_data>();
    // Six of the nine records survive, since the three with unusable dates are dropped. The sizes,
    // priorities and nested values of the wrong kind do not cost a record its place.
    json odd = json::array({
        {{"adid", "no_img"}, {"priority", 2}},
        {{"adid", "bad_size"}, {"img", "b.png"}, {"width", 0}, {"height", "tall"}, {"priority", 1}},
        {{"adid", "text_priority"}, {"priority", "high"}},
        {{"adid", "negative"}, {"priority", -50}},
        {{"adid", "huge"}, {"priority", 9.9e300}},
        {{"adid", "numeric_dates"}, {"begin_date", 20230101}, {"end_date", json::array()}, {"priority", 1}},
        {{"adid", "not_a_date_ahead"}, {"begin_date", "tomorrow"}, {"priority", 1}},
        {{"adid", "not_a_date_ended"}, {"end_date", "1999"}, {"priority", 1}},
        {{"adid", {{"nested", true}}}, {"aid", json::array({1})}, {"ad_method", 5}, {"priority", 1}},
    });
    ads.set_ads_data({{"banner", odd}});
    std::vector<json> kept;
    std::vector<kx::ad_record> records = ads.get_ad_records("banner");
    for (const auto& r : records) kept.push_back(r.adid);
    // A date not in the server's form ("tomorrow", "1999", a number) leaves its record out:
    // compared as text it would open or close the window by the order of its letters.
    // Highest priority first; a priority that is no usable number counts as 0.
    EXPECT_EQ(kept, (std::vector<json>{"no_img", "bad_size", json{{"nested", true}}, "text_priority", "huge",
                                       "negative"}));
    // The usable weights are 2, 1 and 1, so only three of the six records can come up. Repeating
    // the draw gives a weightless record many chances to appear by mistake.
    for (int i = 0; i < 50; ++i) {
        auto pick = e.utils().get_random_ad(records);
        ASSERT_TRUE(pick);
        EXPECT_NE(pick->adid, "text_priority");
        EXPECT_NE(pick->adid, "negative");
        EXPECT_NE(pick->adid, "huge");
    }
    EXPECT_FALSE(e.utils().open_ad_url(records[0])) << "no server, no link, no failure";
}

TEST(ads_bad_input, a_long_list_is_filtered_and_picked) {
    ads_rule_env e;
    e.sys({{"aids", "7"}});
    json list = json::array();
    for (int i = 0; i < 10000; ++i)
        list.push_back({{"adid", i}, {"aid", std::to_string(i % 10)}, {"priority", i % 3},
                        {"begin_date", "0000-00-00 00:00:00"}, {"end_date", "0000-00-00 00:00:00"}});
    e.env.reg->get<kx::mod_ads_data>().set_ads_data({{"screen", list}});
    std::vector<kx::ad_record> records = e.env.reg->get<kx::mod_ads_data>().get_ad_records("screen");
    // One record in ten has the aid "7", so 1000 of the 10000 are filtered out as installed. A
    // third of the list has priority 0 and stays in it, but must not be drawn.
    EXPECT_EQ(records.size(), 9000u);
    auto pick = e.utils().get_random_ad(records);
    ASSERT_TRUE(pick);
    EXPECT_GT(pick->priority, 0);
    EXPECT_NE(pick->aid, "7");
}

TEST(ads_link, a_record_opens_the_tracking_link_with_its_own_fields) {
    ads_rule_env e;
    auto dialogs = std::make_unique<platform::fake_native_dialogs>();
    // The engine takes ownership of the dialogs in the next step, so the plain pointer is fetched
    // first and stays usable only as long as the engine keeps them.
    auto* fake = dialogs.get();
    e.env.eng->set_dialogs(std::move(dialogs));
    // The link is built from this setting, so it has to be there before open_ad_url is called.
    // Without it the call returns false, as the test of odd records shows.
    e.env.eng->settings["server"] = "http://ads.test";
    kx::ad_record r = kx::ad_record::from_json({{"adid", 77}, {"aid", "com.maker.quiz"}, {"ad_method", "bko"}});
    ASSERT_TRUE(e.utils().open_ad_url(r));
    ASSERT_EQ(fake->opened_urls().size(), 1u);
    const std::string& url = fake->opened_urls()[0];
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix. The other parts are looked for anywhere, which leaves the order of the fields open.
    EXPECT_EQ(url.rfind("http://ads.test/l/?", 0), 0u) << url;
    // The dots of the aid are expected in escaped form, so "com.maker.quiz" appears with %2e in
    // place of each dot.
    for (const char* part : {"ad=77", "ta=com%2emaker%2equiz", "am=bko"})
        EXPECT_NE(url.find(part), std::string::npos) << part << " in " << url;
}

TEST(ads_helpers, a_record_picture_comes_from_the_temporary_directory_or_the_network_and_opens_the_link) {
    ads_rule_env e;
    auto dialogs = std::make_unique<platform::fake_native_dialogs>();
    auto* fake = dialogs.get();
    e.env.eng->set_dialogs(std::move(dialogs));
    e.env.eng->settings["server"] = "http://ads.test";
    test::loopback_server server;
    std::vector<uint32_t> pixels(4 * 2, 0xffffffffu);
    std::string png_path = (e.env.root / "p.png").string();
    // The last argument is the length of a row in bytes: 4 pixels of 4 bytes each make 16.
    ASSERT_TRUE(platform::write_png(png_path, 4, 2, pixels.data(), 16));
    server.reply(200, kx_test::fw_env::slurp(png_path));
    // The picture's address is this base followed by the img name, so the base has to end with a
    // slash. It is stored directly in the section, without going through set_ads_data.
    e.data().set("ads", "params", {{"img_base", server.base() + "/i/"}});
    auto parent = std::make_shared<platform::group>();
    kx::ad_record rec = kx::ad_record::from_json({{"adid", 5}, {"img", "net.png"}, {"ad_method", "bko"}});

    std::vector<std::string> results;
    auto done = [&](const std::string& r) { results.push_back(r); };
    EXPECT_FALSE(e.utils().check_file("net.png"));
    // The false result here means that the picture is not at hand yet and not that it failed. The
    // outcome arrives later through the callback, once frames have been run.
    EXPECT_FALSE(e.utils().create_image(parent.get(), rec, 50, 60, 0.5, done)) << "comes later";
    ASSERT_TRUE(test::run_frames_until(*e.env.eng, [&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"success"});
    ASSERT_EQ(parent->num_children(), 1u);
    auto* pic = dynamic_cast<platform::image*>(parent->child(0).get());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->x, 50);
    // The scale is applied to the displayed object, while its natural width stays that of the
    // file, 4 pixels.
    EXPECT_EQ(pic->x_scale, 0.5);
    EXPECT_EQ(pic->natural_width, 4);
    EXPECT_TRUE(e.utils().check_file("net.png"));

    // Now at hand: no second request.
    EXPECT_TRUE(e.utils().create_image(nullptr, rec, 0, 0, 1, done));
    EXPECT_EQ(server.count(), 1u);

    // Both phases are sent because the picture consumes the touch from its beginning but opens the
    // link only at its end. Opening on both would leave two addresses in the fake.
    platform::event began{.name = "touch", .phase = "began"}, ended{.name = "touch", .phase = "ended"};
    EXPECT_TRUE(pic->dispatch(began)) << "the touch is consumed";
    EXPECT_TRUE(fake->opened_urls().empty()) << "only when it ends";
    EXPECT_TRUE(pic->dispatch(ended));
    ASSERT_EQ(fake->opened_urls().size(), 1u);
    EXPECT_NE(fake->opened_urls()[0].find("ad=5"), std::string::npos);

    results.clear();
    server.reply(200, "<html>no picture</html>");
    // The request itself succeeds with status 200, but the body is no picture. The callback must
    // then say "failed", and the file must not stay behind, or a later call would take it for a
    // picture at hand.
    EXPECT_FALSE(e.utils().create_image(parent.get(), kx::ad_record::from_json({{"img", "page.png"}}), 0, 0, 1, done));
    ASSERT_TRUE(test::run_frames_until(*e.env.eng, [&] { return !results.empty(); }));
    EXPECT_FALSE(e.utils().check_file("page.png")) << "no picture, not kept";
    // Names that lead out of the directory, absolute names and empty ones are refused at once: no
    // frames are run before the results are compared. Together with the HTML page they make four
    // failures, and the request count stays at 2, so none of the three reached the server.
    for (const char* bad : {"../x.png", "/x.png", ""})
        e.utils().create_image(parent.get(), kx::ad_record::from_json({{"img", bad}}), 0, 0, 1, done);
    EXPECT_EQ(results, (std::vector<std::string>{"failed", "failed", "failed", "failed"}));
    EXPECT_EQ(parent->num_children(), 1u);
    EXPECT_EQ(server.count(), 2u);
}

}  // namespace
