// The social network: the login and its tickets, the stored profile and friends with their
// daily refresh, the friend index, the dialogs and app requests, friend pictures cached as
// files, and the simulator's answers. The device's plugin is played by a fake.
#include "kobaltix/services_env.h"

#include "kobaltix/core/values.h"
#include "kobaltix/services/mod_facebook.h"
#include "platform/services/social_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kx_test::phone;
using kx_test::services_world;
using nlohmann::json;

constexpr int64_t day_s = 24 * 60 * 60;
const json sample_me = {{"id", "42"}, {"name", "Pat Lee"}, {"first_name", "Pat"}, {"last_name", "Lee"}};
const json sample_friends = {{"data",
                              {{{"id", "7"}, {"name", "Ann Bo"}, {"first_name", "Ann"}, {"last_name", "Bo"}},
                               {{"id", 8}, {"name", "Cy Do"}, {"first_name", "Cy"}, {"middle_name", "M"}, {"last_name", "Do"}}}}};

kx::mod_facebook& fb(services_world& w) { return *w.reg->bound_as<kx::mod_facebook>("mod_facebook"); }

struct answers {
    std::vector<std::pair<bool, json>> got;
    kx::mod_facebook::callback cb() {
        return [this](bool ok, const json& data) { got.emplace_back(ok, data); };
    }
};

// Logs in and hands over the profile and friends, as a device would after a first connect.
void connect_fully(services_world& w, answers& a) {
    fb(w).connect(a.cb());
    ASSERT_TRUE(w.social->grant_login());
    ASSERT_TRUE(w.social->reply("me", sample_me));
    ASSERT_TRUE(w.social->reply("me/friends", sample_friends));
}

std::vector<std::string> heard_facebook_events(services_world& w, const std::function<void()>& fn) {
    std::vector<std::string> heard;
    auto id = w.eng->runtime().add_listener("kobaltixEvent", [&](platform::event& ev) {
        if (ev.phase == "facebook") heard.push_back(ev.data.value("type", "") + (ev.data.value("success", false) ? " ok" : " failed"));
        return false;
    });
    fn();
    w.eng->runtime().remove_listener(id);
    return heard;
}

TEST(mod_facebook, a_granted_login_connects_fetches_the_profile_and_friends_and_stores_them) {
    test::temp_dir data;
    services_world w(data, phone());
    answers a;
    auto heard = heard_facebook_events(w, [&] { connect_fully(w, a); });
    const auto& login = w.social->calls.front();
    EXPECT_EQ(login.kind, "login");
    EXPECT_EQ(login.what, "777");
    EXPECT_EQ(login.params, (json{"public_profile", "user_friends", "email"}));
    EXPECT_EQ(w.social->open("request"), nullptr);
    EXPECT_EQ(w.social->calls[2].params, (json{{"fields", "id,name,first_name,middle_name,last_name"}}));
    EXPECT_EQ(w.social->calls[1].ticket, "t1");
    EXPECT_EQ(w.social->calls[2].ticket, "t2");
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_TRUE(a.got[0].first);
    EXPECT_EQ(heard, std::vector<std::string>{"login ok"});
    EXPECT_TRUE(fb(w).is_connected());
    EXPECT_EQ(w.sys("fb_is_connected"), true);
    EXPECT_EQ(w.sys("fb_me"), sample_me);
    EXPECT_EQ(w.sys("fb_friends")["data"].size(), 2u);
    EXPECT_EQ(w.sys("fb_update_date"), 1700000000);
    EXPECT_EQ(fb(w).waiting_calls(), 0u);
    // The index, by id as text whatever form the id came in, and by name.
    EXPECT_EQ(fb(w).id_to_name(8, "x"), (json{{"full_name", "Cy Do"}, {"first_name", "Cy"}, {"middle_name", "M"}, {"last_name", "Do"}}));
    EXPECT_EQ(fb(w).id_to_name("7", "x")["middle_name"], "");
    EXPECT_EQ(fb(w).id_to_name(42, "Me")["first_name"], "Me");
    EXPECT_TRUE(fb(w).id_to_name(9, "x").is_null());
    EXPECT_EQ(fb(w).friend_index()["names"]["Ann Bo"], "7");
    EXPECT_EQ(fb(w).get_me_and_friend_info()["me"], sample_me);
}

TEST(mod_facebook, a_refused_login_reports_false_with_its_event_and_stores_nothing) {
    test::temp_dir data;
    services_world w(data, phone());
    answers a;
    auto heard = heard_facebook_events(w, [&] {
        fb(w).show_invite_dialog(std::nullopt, std::nullopt, a.cb());
        ASSERT_TRUE(w.social->refuse_login());
    });
    EXPECT_EQ(heard, std::vector<std::string>{"login failed"});
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_FALSE(a.got[0].first);
    EXPECT_FALSE(fb(w).is_connected());
    EXPECT_TRUE(w.sys("fb_is_connected").is_null());
    EXPECT_EQ(w.social->count("dialog"), 0);
    // A later session event finds no login waiting and changes nothing.
    w.social->raise({{"type", "session"}, {"phase", "login"}, {"ticket_id", ""}});
    EXPECT_FALSE(fb(w).is_connected());
    EXPECT_EQ(a.got.size(), 1u);
}

TEST(mod_facebook, a_restart_while_connected_logs_in_and_refreshes_only_data_older_than_a_day) {
    struct restart_case {
        int64_t later_s;
        int fetches;
    };
    for (auto c : {restart_case{day_s - 60, 0}, restart_case{day_s + 60, 1}}) {
        test::temp_dir data;
        {
            services_world first(data, phone());
            answers a;
            connect_fully(first, a);
        }
        services_world w(data, phone(), 1700000000 + c.later_s);
        ASSERT_TRUE(fb(w).is_connected());
        ASSERT_NE(w.social->open("login"), nullptr) << "a connected player is logged in again at start";
        ASSERT_TRUE(w.social->grant_login());
        EXPECT_EQ(w.social->count("request", "me"), c.fetches) << c.later_s;
        if (c.fetches) {
            ASSERT_TRUE(w.social->reply("me", sample_me));
            ASSERT_TRUE(w.social->reply("me/friends", {{"data", json::array()}}));
            EXPECT_EQ(w.social->count("request", "me/friends"), 1);
            EXPECT_EQ(w.sys("fb_update_date"), 1700000000 + c.later_s);
        }
        EXPECT_EQ(fb(w).id_to_name("42", "Pat")["full_name"], "Pat");
    }
}

TEST(mod_facebook, a_failed_refresh_keeps_the_stored_profile_and_friends) {
    test::temp_dir data;
    {
        services_world first(data, phone());
        answers a;
        connect_fully(first, a);
    }
    services_world w(data, phone(), 1700000000 + 2 * day_s);
    ASSERT_TRUE(w.social->grant_login());
    ASSERT_TRUE(w.social->reply("me", {{"id", "42"}, {"name", "New Name"}}));
    ASSERT_TRUE(w.social->reply("me/friends", {{"error", "down"}}, true));
    EXPECT_EQ(w.sys("fb_me"), sample_me);
    EXPECT_EQ(w.sys("fb_friends")["data"].size(), 2u);
    EXPECT_EQ(w.sys("fb_update_date"), 1700000000);
}

TEST(mod_facebook, stored_values_of_the_wrong_shape_read_as_absent_or_where_they_fit) {
    struct stored_case {
        json me, friends;
        bool me_kept;
        size_t friends_kept;  // npos: the list is absent
    };
    const size_t none = std::string::npos;
    for (const auto& c : {stored_case{json::array({1, 2}), json("x"), false, none},
                          stored_case{json{{"id", 42}}, json{{"data", {{"id", 5}}}}, true, none},
                          stored_case{json{{"id", "4x2"}}, json{{"data", json::array({{{"id", 5}}, 3, {{"id", "../x"}}})}}, false, 1},
                          stored_case{json(12), json{{"data", json::array({{{"id", "5"}}, {{"name", "no id"}}})}}, false, 1}}) {
        test::temp_dir data;
        {
            services_world first(data, phone());
            first.data_store().set("sys", "fb_is_connected", true);
            first.data_store().set("sys", "fb_me", c.me);
            first.data_store().set("sys", "fb_friends", c.friends);
            first.data_store().set("sys", "fb_update_date", "soon");
        }
        services_world w(data, phone());
        EXPECT_EQ(fb(w).me().is_null(), !c.me_kept) << c.me;
        if (c.friends_kept == none) EXPECT_TRUE(fb(w).friends().is_null()) << c.friends;
        else EXPECT_EQ(fb(w).friends()["data"].size(), c.friends_kept) << c.friends;
        EXPECT_EQ(fb(w).update_date(), 0);
        // Whatever was missing is fetched after the login; nothing stored was lost before.
        ASSERT_TRUE(w.social->grant_login());
        EXPECT_EQ(w.social->count("request", "me"), 1);
        EXPECT_EQ(w.sys("fb_me"), c.me);
    }
}

TEST(mod_facebook, each_call_is_answered_once_and_answers_of_no_use_are_dropped) {
    test::temp_dir data;
    services_world w(data, phone());
    answers a;
    connect_fully(w, a);
    answers inv;
    fb(w).show_invite_dialog(std::nullopt, std::vector<std::string>{"7", "8"}, inv.cb());
    auto* dialog = w.social->open("dialog", "apprequests");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->params, (json{{"message", "Please play this game with me"}, {"to", "7,8"}}));
    auto listener = dialog->listener;
    std::string ticket = dialog->ticket;
    EXPECT_EQ(fb(w).waiting_calls(), 1u);
    // Replies of every wrong shape: logged, and the call stays answerable where it was not its own.
    for (const json& bad : {json("text"), json::array(), json{{"ticket_id", 5}}, json{{"ticket_id", "t999"}, {"type", "request"}}})
        listener(bad);
    EXPECT_TRUE(inv.got.empty());
    listener({{"type", "request"}, {"isError", false}, {"response", "{not json"}, {"ticket_id", ticket}});
    ASSERT_EQ(inv.got.size(), 1u);
    EXPECT_FALSE(inv.got[0].first) << "an unreadable reply is no success";
    // The ticket was answered: the same answer again is dropped.
    listener({{"type", "request"}, {"isError", false}, {"response", "{}"}, {"ticket_id", ticket}});
    EXPECT_EQ(inv.got.size(), 1u);
    EXPECT_EQ(fb(w).waiting_calls(), 0u);

    // Cancelled dialogs answer false and leave nothing waiting; the next one works.
    answers share;
    fb(w).share_link("https://kx.test/s/1", share.cb());
    ASSERT_TRUE(w.social->cancel_dialog("share"));
    fb(w).share_link("https://kx.test/s/2", share.cb());
    EXPECT_EQ(w.social->open("dialog", "share")->params, (json{{"href", "https://kx.test/s/2"}}));
    ASSERT_TRUE(w.social->complete_dialog("share", {{"post_id", "1"}}));
    ASSERT_EQ(share.got.size(), 2u);
    EXPECT_FALSE(share.got[0].first);
    EXPECT_TRUE(share.got[1].first);
    EXPECT_EQ(share.got[1].second, (json{{"post_id", "1"}}));
    EXPECT_EQ(fb(w).waiting_calls(), 0u);

    // An answer without a ticket goes to the latest call; a callback that throws is caught.
    fb(w).show_askfor_object_dialog(std::nullopt, std::nullopt, [](bool, const json&) { throw std::runtime_error("boom"); });
    auto* ask = &w.social->calls.back();
    ASSERT_EQ(ask->kind, "dialog");
    EXPECT_EQ(ask->params, (json{{"message", "."}, {"action_type", "askfor"}, {"object_id", "555"}}));
    ask->listener({{"type", "request"}, {"isError", false}, {"response", "{}"}});
    EXPECT_EQ(fb(w).waiting_calls(), 0u);
}

TEST(mod_facebook, calls_that_never_answer_are_dropped_with_the_session) {
    test::temp_dir data;
    services_world w(data, phone());
    answers a;
    connect_fully(w, a);
    answers late;
    for (int i = 0; i < 3; ++i) fb(w).share_link("https://kx.test/s", late.cb());
    EXPECT_EQ(fb(w).waiting_calls(), 3u);
    auto stale = *w.social->open("dialog", "share");
    fb(w).disconnect();
    EXPECT_EQ(fb(w).waiting_calls(), 0u);
    EXPECT_EQ(w.social->count("logout"), 1);
    stale.listener({{"type", "request"}, {"isError", false}, {"response", "{}"}, {"ticket_id", stale.ticket}});
    EXPECT_TRUE(late.got.empty());
    EXPECT_FALSE(fb(w).is_connected());
    for (const char* key : {"fb_is_connected", "fb_me", "fb_friends", "fb_update_date"}) EXPECT_TRUE(w.sys(key).is_null()) << key;
    EXPECT_TRUE(fb(w).get_me_and_friend_info().is_null());
    // Usable again: the next dialog logs in first.
    fb(w).share_link("https://kx.test/s", late.cb());
    EXPECT_NE(w.social->open("login"), nullptr);
}

TEST(mod_facebook, app_requests_are_listed_for_this_app_and_player_and_deleted_by_their_ids_only) {
    test::temp_dir data;
    services_world w(data, phone());
    answers none;
    fb(w).get_apprequests(none.cb());
    fb(w).delete_apprequest({{"id", "1_42"}}, none.cb());
    ASSERT_EQ(none.got.size(), 2u) << "not connected: false at once";
    EXPECT_FALSE(none.got[0].first);
    answers a;
    connect_fully(w, a);
    answers list;
    fb(w).get_apprequests(list.cb());
    EXPECT_EQ(w.social->open("request", "me/apprequests")->params["fields"],
              "id,application,to,from,data,message,action_type,object,created_time");
    json mine = {{"id", "1_42"}, {"application", {{"id", 777}}}, {"to", {{"id", "42"}}}};
    ASSERT_TRUE(w.social->reply("me/apprequests",
                                {{"data", {mine,
                                           {{"id", "2_42"}, {"application", {{"id", "778"}}}, {"to", {{"id", "42"}}}},
                                           {{"id", "3_9"}, {"application", {{"id", "777"}}}, {"to", {{"id", "9"}}}},
                                           "junk"}}}));
    ASSERT_EQ(list.got.size(), 1u);
    EXPECT_TRUE(list.got[0].first);
    EXPECT_EQ(list.got[0].second, json::array({mine}));

    answers del;
    fb(w).delete_apprequest(mine, del.cb());
    EXPECT_EQ(w.social->open("request", "1_42")->method, "DELETE");
    ASSERT_TRUE(w.social->reply("1_42", true));
    fb(w).delete_apprequests(json::array({mine, {{"id", "5_42"}}}), del.cb());
    ASSERT_NE(w.social->open("request", "/?ids=1_42,5_42"), nullptr);
    // An id that would change the request's path is refused.
    int requests = w.social->count("request");
    fb(w).delete_apprequest({{"id", "me/friends"}}, del.cb());
    fb(w).delete_apprequests(json::array({mine, {{"id", "1&x=2"}}}), del.cb());
    EXPECT_EQ(w.social->count("request"), requests);
    ASSERT_EQ(del.got.size(), 3u);
    EXPECT_TRUE(del.got[0].first);
    EXPECT_FALSE(del.got[1].first);
    EXPECT_FALSE(del.got[2].first);
}

TEST(mod_facebook, friend_pictures_are_cached_under_their_ids_and_only_digits_name_a_file) {
    test::temp_dir data;
    services_world w(data, phone());
    answers a;
    connect_fully(w, a);
    std::string tmp = w.eng->files().dir_path(platform::base_dir::temporary);
    EXPECT_EQ(fb(w).get_user_image_url(), "https://graph.facebook.com/42/picture?type=square");
    answers pic;
    auto group = fb(w).get_user_image_obj("7", std::nullopt, pic.cb());
    ASSERT_EQ(w.http->open().size(), 1u);
    EXPECT_EQ(w.http->open()[0].req.url, "https://graph.facebook.com/7/picture?type=square");
    EXPECT_EQ(w.http->open()[0].req.method, "GET");
    ASSERT_TRUE(w.http->answer({200, "PNGDATA", ""}));
    ASSERT_EQ(pic.got.size(), 1u);
    EXPECT_TRUE(pic.got[0].first);
    EXPECT_EQ(platform::file_system::read_all(tmp + "/fbicon_7_square.png").value_or(""), "PNGDATA");
    EXPECT_EQ(group->num_children(), 1u);
    // The second time from the file, without a download.
    auto again = fb(w).get_user_image_obj("7", "square", pic.cb());
    EXPECT_TRUE(w.http->open().empty());
    EXPECT_EQ(again->num_children(), 1u);
    // Ids and types that are not the network's name no file and fetch nothing.
    for (const auto& [id, type] : {std::pair<std::string, std::string>{"../../x", "square"}, {"7", "../s"}, {"", "square"}, {"7/8", "large"}}) {
        answers bad;
        fb(w).get_user_image_obj(id, type, bad.cb());
        ASSERT_EQ(bad.got.size(), 1u) << id << " " << type;
        EXPECT_FALSE(bad.got[0].first);
    }
    EXPECT_TRUE(w.http->open().empty());
    // A failed download and a group removed meanwhile report false and show nothing.
    answers failed;
    fb(w).get_user_image_obj("8", "large", failed.cb());
    ASSERT_TRUE(w.http->answer({0, "", "timeout"}));
    {
        auto gone = fb(w).get_user_image_obj("9", "large", failed.cb());
    }
    ASSERT_TRUE(w.http->answer({200, "PNG", ""}));
    ASSERT_EQ(failed.got.size(), 2u);
    EXPECT_FALSE(failed.got[0].first);
    EXPECT_FALSE(failed.got[1].first);
    EXPECT_FALSE(std::filesystem::exists(tmp + "/fbicon_9_large.png"));
}

TEST(mod_facebook, the_start_clears_the_picture_cache_and_nothing_else) {
    test::temp_dir data;
    std::string tmp;
    {
        services_world first(data, phone());
        tmp = first.eng->files().dir_path(platform::base_dir::temporary);
    }
    std::filesystem::create_directories(tmp);
    for (const char* name : {"fbicon_7_square.png", "fbicon_tmp_8_large.png", "share.png", "other_fbicon_1.png"})
        ASSERT_TRUE(platform::file_system::write_atomic(tmp + "/" + name, "x"));
    services_world w(data, phone());
    EXPECT_FALSE(std::filesystem::exists(tmp + "/fbicon_7_square.png"));
    EXPECT_FALSE(std::filesystem::exists(tmp + "/fbicon_tmp_8_large.png"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "/share.png"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "/other_fbicon_1.png"));
}

TEST(mod_facebook, the_simulator_logs_in_at_once_without_an_event_and_answers_names_with_samples) {
    test::temp_dir data;
    platform::device_profile sim;
    sim.store = "apple";
    services_world w(data, sim);
    answers a;
    auto heard = heard_facebook_events(w, [&] { fb(w).connect(a.cb()); });
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(fb(w).is_connected());
    EXPECT_EQ(w.sys("fb_is_connected"), true);
    EXPECT_EQ(w.social->count("login"), 0);
    EXPECT_EQ(fb(w).id_to_name("1", "x"),
              (json{{"full_name", "test_full"}, {"first_name", "test_first"}, {"middle_name", "test_middle"}, {"last_name", "test_name"}}));
    // A restart while connected neither logs in nor refreshes.
    ASSERT_TRUE(w.social->reply("me", sample_me));
    ASSERT_TRUE(w.social->reply("me/friends", sample_friends));
    services_world again(data, sim, 1700000000 + 3 * day_s);
    EXPECT_TRUE(fb(again).is_connected());
    EXPECT_TRUE(again.social->calls.empty());
    fb(again).disconnect();
    EXPECT_EQ(again.social->count("logout"), 0);
}

TEST(mod_facebook, the_simulators_plugin_answers_on_the_next_frame_with_a_sample_player) {
    test::engine_env env;
    std::vector<json> got;
    auto& plugin = env.eng->social();
    plugin.request("me", "GET", json::object(), [&](const json& ev) { got.push_back(ev); }, "t1");
    plugin.show_dialog("apprequests", json::object(), [&](const json& ev) { got.push_back(ev); }, "t2");
    EXPECT_TRUE(got.empty());
    env.eng->advance(50);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["ticket_id"], "t1");
    EXPECT_EQ(got[0]["isError"], false);
    EXPECT_EQ(json::parse(got[0]["response"].get<std::string>())["id"], "1000");
    EXPECT_EQ(got[1]["ticket_id"], "t2");
    EXPECT_TRUE(json::parse(platform::sim_social_plugin::sample_reply("me/friends").dump())["data"].is_array());
}

}  // namespace

namespace {

TEST(mod_facebook_scores, top_scores_rank_the_friends_and_the_player_from_high_to_low) {
    test::temp_dir data;
    services_world w(data, phone());
    answers a;
    connect_fully(w, a);
    json reply = {{"7", {{"stars", 30}}}, {"8", {{"stars", "50"}}}, {"99", json::object()}, {"../x", {{"stars", 99}}}};
    auto ranked = fb(w).rank_scores("stars", 40, reply);
    std::vector<std::string> order;
    for (const auto& r : ranked) order.push_back(r["id"].get<std::string>() + ":" + kx::text_or(r["score"]));
    EXPECT_EQ(order, (std::vector<std::string>{"8:50", "42:40", "7:30", "99:0"})) << "a missing score counts as 0";
    EXPECT_EQ(ranked[1]["is_you"], true);
    EXPECT_EQ(ranked[0]["name"], "Cy Do");
    EXPECT_EQ(fb(w).rank_scores("stars", 0, reply).size(), 3u) << "no own score: the player is left out";
    EXPECT_TRUE(fb(w).rank_scores("level", 0, reply).contains("42")) << "for levels the player's id is added";
    // No server operation keeps them on a device.
    answers got;
    fb(w).get_top_scores("stars", 10, got.cb());
    fb(w).get_score("stars", got.cb());
    ASSERT_EQ(got.got.size(), 2u);
    EXPECT_FALSE(got.got[0].first);
    EXPECT_FALSE(got.got[1].first);
}

TEST(mod_facebook_scores, the_simulator_answers_top_scores_at_once_with_samples) {
    test::temp_dir data;
    platform::device_profile sim;
    sim.store = "apple";
    services_world w(data, sim);
    answers got;
    fb(w).get_top_scores("stars", 5, got.cb());
    EXPECT_EQ(got.got.size(), 1u) << "not connected: false";
    fb(w).connect({});
    ASSERT_TRUE(w.social->reply("me", sample_me));
    ASSERT_TRUE(w.social->reply("me/friends", sample_friends));
    fb(w).get_top_scores("stars", 5, got.cb());
    ASSERT_EQ(got.got.size(), 2u);
    EXPECT_TRUE(got.got[1].first);
    EXPECT_EQ(got.got[1].second.size(), 3u);
    EXPECT_EQ(got.got[1].second[0]["score"], 20);
}

}  // namespace
