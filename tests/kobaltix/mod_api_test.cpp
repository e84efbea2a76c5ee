#include "fw_env.h"
#include "kobaltix/facade/kobaltix_private.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/services/mod_api.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "support/http_fake.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

namespace {

using kx_test::fw_env;

// The framework started against a loopback server, or offline with a fake HTTP client.
struct api : ::testing::Test {
    // Held by pointer so that fresh() can swap in a new environment. The members below are
    // destroyed first, kobaltix before the server and both before env.
    std::unique_ptr<fw_env> env = std::make_unique<fw_env>();
    std::unique_ptr<test::loopback_server> server;
    // Not owned: the engine holds the client once it has been handed over. The pointer is stale as
    // soon as env is replaced, which is why fresh() clears it.
    platform::fake_http_client* fake = nullptr;
    std::shared_ptr<kx::kobaltix_public> kobaltix;

    void start_real() {
        server = std::make_unique<test::loopback_server>();
        server->reply(200, "{}");
        env->eng->settings["server"] = server->base();
        start();
    }
    void start_fake() {
        auto f = std::make_unique<platform::fake_http_client>();
        fake = f.get();
        env->eng->set_http(std::move(f));
        env->eng->settings["server"] = "http://127.0.0.1:9";
        start();
    }
    void start() {
        env->eng->settings["signing_text"] = "t3stK3y!";
        env->write_resource("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "2.0", "aid": 7})");
        kobaltix = kx::bootstrap(*env->reg);
        kobaltix->init();
    }
    kx::mod_api& client() { return env->reg->get<kx::mod_api>(); }
    kx::mod_data& data() { return env->reg->get<kx::mod_data>(); }
    kx::kobaltix_private& priv() { return env->reg->get<kx::kobaltix_private>(); }
    nlohmann::json sys(const std::string& key) { return data().get("sys", key); }
    int64_t now_s() { return env->eng->clk().epoch_seconds(); }
    bool wait_idle() {
        return test::run_frames_until(*env->eng, [&] { return !client().is_sending(); });
    }
    // Sends now and waits for the answer.
    // A new install for each row of a table.
    void fresh() {
        kobaltix.reset();
        server.reset();
        fake = nullptr;
        env = std::make_unique<fw_env>();
    }
    bool send_and_wait() {
        client().request_send();
        return client().is_sending() && wait_idle();
    }
};

TEST_F(api, the_request_carries_every_field_escaped_in_order_and_is_signed) {
    start_real();
    data().set("sys", "level_completes", 3);
    data().set("sys", "level_begins", 5);
    data().set("ads", "timestamp", "2024-01-02 03:04");
    data().set("appparams", "timestamp", 99);
    env->eng->device().model = "Pixel 7";
    ASSERT_TRUE(send_and_wait());
    auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    const auto& r = seen[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/a/");
    auto& u = env->reg->get<kx::mod_utils>();
    std::string expected = "a=7&v=2%2e0&av=115&d=" + kx::mod_utils::url_escape(u.get_device_id()) + "&t=2&dv=1&ot=1" +
                           "&m=Pixel%207&ln=en&ps=" + std::to_string(u.get_play_seconds()) + "&ml=0&lc=3&lb=5" +
                           "&as=2024%2d01%2d02%2003%3a04&ss=1&ai=99";
    EXPECT_EQ(r.body, expected);
    EXPECT_EQ(r.header("X-api-ver"), "115");
    EXPECT_EQ(r.header("Accept"), "application/json; charset=UTF-8");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded;charset=UTF-8");
    EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
    EXPECT_EQ(r.header("X-signature"), kx::mod_api::signature("t3stK3y!", server->base() + "/a/", r.body));
}

TEST_F(api, fields_without_a_value_stay_out_of_the_form) {
    start_fake();
    client().request_send();
    ASSERT_EQ(fake->sent().size(), 1u);
    const std::string& body = fake->sent()[0].body;
    // The leading ampersand ties each search to a whole field name, so the end of a longer name
    // can't match.
    for (const char* absent : {"&lc=", "&lb=", "&as=", "&ai="}) EXPECT_EQ(body.find(absent), std::string::npos) << absent;
    EXPECT_NE(body.find("&ss=1"), std::string::npos);
    EXPECT_EQ(fake->sent()[0].timeout_ms, 180000);
}

// A fixed digest is needed here because the request test calls signature() for its expected value
// and would not notice a change in the formula.
TEST(api_signature, is_the_hex_sha1_of_text_address_and_body_on_lines) {
    // sha1 of "a\nb\nc"
    EXPECT_EQ(kx::mod_api::signature("a", "b", "c"), "2074e277e1b02db9a891a7242c9a4fe7054117a5");
}

TEST_F(api, throttle_holds_the_request_until_the_interval_has_passed) {
    struct row {
        nlohmann::json interval_min;
        nlohmann::json last_ago_s;  // null: never answered
        bool sent;
    };
    // The interval is in minutes and its end counts as passed: 5 gives 300 s, so 240 is held and
    // 300 is sent, and 0.5 gives 30 s, so 29 is held. Numeric text works like a number. Without an
    // interval, or without an earlier answer, nothing is held.
    const row rows[] = {
        {nullptr, nullptr, true}, {5, 240, false}, {5, 300, true}, {nullptr, 0, true},
        {"5", 240, false},        {5, nullptr, true}, {0.5, 29, false}, {0.5, 30, true},
    };
    for (const auto& r : rows) {
        fresh();
        start_fake();
        data().set("appparams", "send_request_interval_min", r.interval_min);
        if (!r.last_ago_s.is_null()) data().set("sys", "last_response_time", now_s() - r.last_ago_s.get<int64_t>());
        // The interval is judged at this call and not when the delay ends. In the row with 0.5 and
        // 29, a check two seconds later would see 31 s and send.
        client().request_delay_send();
        env->eng->advance(1999);
        EXPECT_TRUE(fake->sent().empty()) << "sent before its delay";
        env->eng->advance(1);
        EXPECT_EQ(fake->sent().size(), r.sent ? 1u : 0u) << r.interval_min << " " << r.last_ago_s;
    }
}

TEST_F(api, two_session_starts_within_the_delay_send_one_request) {
    start_fake();
    priv()._do_session_start();
    env->eng->advance(1000);
    priv()._do_session_start();
    // Six seconds after the first start both delays would have run out, so a second timer would
    // show as a second request.
    env->eng->advance(5000);
    EXPECT_EQ(fake->sent().size(), 1u);
    fake->answer({.status = 200, .body = "{}"});
    // Longer than the 20 s retry delay, so this also shows that a good answer leaves no retry
    // behind.
    env->eng->advance(30000);
    EXPECT_EQ(fake->sent().size(), 1u);
}

TEST_F(api, a_send_while_one_is_in_flight_is_dropped) {
    start_fake();
    client().request_send();
    client().request_send();
    EXPECT_EQ(fake->sent().size(), 1u);
    // The dropped call must not count a session either, or the count would run ahead of the
    // requests.
    EXPECT_EQ(sys("play_sessions"), 1);
}

TEST_F(api, a_server_error_is_retried_twenty_seconds_later_counting_a_session_each_time) {
    start_real();
    server->reply(500, "busy");
    ASSERT_TRUE(send_and_wait());
    EXPECT_TRUE(sys("last_response_time").is_null());
    server->reply(200, R"({"aids":"x"})");
    env->eng->advance(19999);
    EXPECT_FALSE(client().is_sending());
    env->eng->advance(1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(server->count(), 2u);
    EXPECT_EQ(sys("aids"), "x");
    EXPECT_EQ(sys("last_response_time"), now_s());
    EXPECT_EQ(sys("play_sessions"), 2);
    env->eng->advance(60000);
    EXPECT_EQ(server->count(), 2u);
}

TEST_F(api, a_time_out_is_a_failure_and_retried) {
    start_real();
    // The server takes 800 ms against a limit of 150 ms, so the client gives up well before the
    // answer is written.
    server->on([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        res.set_content("{}", "application/json");
    });
    client().set_timeout_ms(150);
    ASSERT_TRUE(send_and_wait());
    EXPECT_TRUE(sys("last_response_time").is_null());
    env->eng->advance(20000);
    EXPECT_TRUE(client().is_sending());
}

TEST_F(api, a_body_that_is_not_an_object_is_a_failure_and_retried) {
    // Nested deeper than the reader takes, or longer than any reply: never held, never stored.
    const std::string too_deep = R"({"params":{"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    const std::string too_long = R"({"aids":")" + std::string(kx::mod_api::max_reply_bytes, 'a') + "\"}";
    for (const std::string& body : {std::string("not json"), std::string("null"), std::string("[1,2]"), std::string("42"),
                                    std::string("\"text\""), std::string(), std::string("{\"a\":"), too_deep, too_long}) {
        fresh();
        start_real();
        data().set("sys", "aids", "kept");
        std::string shown = body.substr(0, 40);
        server->reply(200, body);
        ASSERT_TRUE(send_and_wait()) << shown;
        EXPECT_TRUE(sys("last_response_time").is_null()) << shown;
        EXPECT_EQ(sys("aids"), "kept") << shown;
        EXPECT_FALSE(data().get("appparams", "x").is_array()) << shown;
        server->reply(200, "{}");
        // The retry may be answered while the clock is still advancing: count what the
        // server saw, not whether a request is in flight at this moment.
        env->eng->advance(20000);
        ASSERT_TRUE(wait_idle());
        EXPECT_EQ(server->count(), 2u) << "no retry after " << shown;
    }
}

TEST_F(api, a_handler_that_throws_still_counts_as_answered) {
    start_real();
    int calls = 0;
    // From here on replies go to this handler. Its exception must stay inside the client: the
    // answer time is still stored, and a minute later there has been no retry.
    client().init([&](const nlohmann::json&) {
        ++calls;
        throw std::runtime_error("handler broke");
    });
    server->reply(200, R"({"aids":"y"})");
    ASSERT_TRUE(send_and_wait());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sys("last_response_time"), now_s());
    env->eng->advance(60000);
    EXPECT_EQ(server->count(), 1u);
}

TEST_F(api, the_reply_is_applied_before_the_answer_time_is_stored) {
    start_real();
    data().set("appparams", "old", 1);
    server->reply(200, R"({"aids":"a1,a2","params":{"timestamp":9,"k":"v","video_sort":["x"]},"ads":{"nc":1}})");
    // Starts as text so that a handler that never ran can be told from one that saw no answer
    // time, which reads as null.
    nlohmann::json time_seen = "untouched", aids_seen, k_seen;
    client().init([&](const nlohmann::json& reply) {
        time_seen = sys("last_response_time");
        priv().do_response(reply);
        aids_seen = sys("aids");
        k_seen = data().get("appparams", "k");
    });
    ASSERT_TRUE(send_and_wait());
    EXPECT_TRUE(time_seen.is_null());
    EXPECT_EQ(aids_seen, "a1,a2");
    EXPECT_EQ(k_seen, "v");
    EXPECT_TRUE(data().get("appparams", "old").is_null()) << "the saved parameters are replaced";
    EXPECT_EQ(data().get("appparams", "timestamp"), 9);
    EXPECT_EQ(sys("last_response_time"), now_s());
}

TEST_F(api, members_marked_unchanged_or_of_the_wrong_kind_leave_the_stored_data) {
    start_fake();
    const char* replies[] = {
        R"({"params":{"nc":1,"k":"new"},"aids":5})",
        R"({"params":"text","aids":["a"]})",
        R"({"params":[1,2,3],"aids":{"x":1}})",
        R"({"params":null,"aids":null,"actions":"x","update":7,"ads":[1]})",
        R"({"params":5,"aids":true,"actions":{},"update":[]})",
    };
    // Both values are reset for each reply, so damage done by one can't hide in the next round.
    // The actions and update members of odd kinds only have to pass without throwing or touching
    // these values.
    for (const char* text : replies) {
        data().set("sys", "aids", "old");
        data().set_all("appparams", {{"k", "kept"}});
        priv().do_response(nlohmann::json::parse(text));
        EXPECT_EQ(sys("aids"), "old") << text;
        EXPECT_EQ(data().get("appparams", "k"), "kept") << text;
    }
}

TEST_F(api, the_ad_data_of_a_reply_replaces_the_section_unless_marked_unchanged) {
    start_fake();
    // In these braces banner becomes an array because its elements are objects, while a list made
    // only of name and value pairs becomes an object.
    priv().do_response({{"ads", {{"timestamp", "t1"}, {"banner", {{{"adid", 1}, {"priority", 1}}, {{"adid", 2}, {"priority", "5"}}}}}}});
    EXPECT_EQ(data().get("ads", "timestamp"), "t1");
    auto banner = data().get("ads", "banner");
    ASSERT_EQ(banner.size(), 2u);
    EXPECT_EQ(banner[0]["adid"], 2);  // highest priority first, numeric text too
    // The marked reply carries no timestamp, so t1 would be lost if the section were replaced.
    // Text in place of ad data has to leave it alone as well.
    priv().do_response({{"ads", {{"nc", 1}}}});
    priv().do_response({{"ads", "not ad data"}});
    EXPECT_EQ(data().get("ads", "timestamp"), "t1");
}

TEST_F(api, huge_and_deep_parameters_are_applied_whole) {
    start_fake();
    nlohmann::json big = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) big.push_back(i);
    nlohmann::json deep = 1;
    // The reply object and params add two levels around these arrays, which makes max_json_depth -
    // 1 containers in all and keeps the reply just inside the limit.
    for (int i = 0; i < kx::mod_utils::max_json_depth - 3; ++i) deep = nlohmann::json::array({deep});
    priv().do_response({{"params", {{"big", big}, {"deep", deep}}}, {"aids", std::string(100000, 'a')}});
    EXPECT_EQ(data().get("appparams", "big").size(), 100000u);
    EXPECT_EQ(data().get("appparams", "deep"), deep);
    EXPECT_EQ(sys("aids").get<std::string>().size(), 100000u);
}

TEST_F(api, without_a_server_nothing_is_sent) {
    auto f = std::make_unique<platform::fake_http_client>();
    fake = f.get();
    env->eng->set_http(std::move(f));
    // Called directly, so no server setting exists. Both the delayed and the immediate request
    // have to come to nothing, and no session is counted for them.
    start();
    client().request_delay_send();
    env->eng->advance(3000);
    client().request_send();
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_FALSE(client().is_sending());
    EXPECT_TRUE(sys("play_sessions").is_null());
}

TEST_F(api, a_session_start_sends_the_request_two_seconds_later) {
    start_fake();
    // Goes in through the system event and not through a direct call, which also covers the link
    // from the event to the delayed request.
    env->eng->system_event("applicationStart");
    env->eng->advance(1999);
    EXPECT_TRUE(fake->sent().empty());
    env->eng->advance(1);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].url, "http://127.0.0.1:9/a/");
}

}  // namespace

namespace {

// Adds nothing to the fixture and only gives the offer tests a suite name of their own.
struct update_offer : api {};

TEST_F(update_offer, is_offered_by_its_interval_and_never_beside_actions) {
    start_fake();
    auto offer = nlohmann::json::parse(R"({"update":{"msg":"new version","btns":["ok"]}})");
    // Without an interval every reply that carries one offers it.
    priv().do_response(offer);
    // The stored time is the trace of an offer: it moves to the current second when one is made
    // and stays put otherwise.
    EXPECT_EQ(sys("last_update_time"), now_s());
    // Time is stored in whole seconds, so the clock has to move by a full one before a new offer
    // can be told from the last.
    env->eng->advance(1000);
    priv().do_response(offer);
    EXPECT_EQ(sys("last_update_time"), now_s());
    // Beside actions the offer is never looked at.
    env->eng->advance(1000);
    auto with_actions = offer;
    // Even an empty array counts as actions and suppresses the offer.
    with_actions["actions"] = nlohmann::json::array();
    int64_t before = sys("last_update_time").get<int64_t>();
    priv().do_response(with_actions);
    EXPECT_EQ(sys("last_update_time"), before);
    // Null actions are no actions: the offer shows.
    env->eng->advance(1000);
    with_actions["actions"] = nullptr;
    priv().do_response(with_actions);
    EXPECT_EQ(sys("last_update_time"), now_s());
    before = sys("last_update_time").get<int64_t>();
    // An interval holds it back until it has passed.
    data().set("appparams", "au_interval", 60);
    env->eng->advance(59000);  // 59 s after the last offer
    priv().do_response(offer);
    EXPECT_EQ(sys("last_update_time"), before);
    // This interval is in seconds, unlike the request interval, and its end counts as passed too:
    // held at 59, offered at 60.
    env->eng->advance(1000);
    priv().do_response(offer);
    EXPECT_EQ(sys("last_update_time"), now_s());
}

}  // namespace
