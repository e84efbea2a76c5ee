/*
 * Sends requests to a server on this machine and checks that an answer reaches its caller only
 * while the engine's loop is turning. The usual path is to set the server's reply, send through
 * the fixture, then run frames until the callback has stored the answer. Slow handlers hold a
 * request open long enough to time it out, cancel it or destroy the engine under it. The last test
 * drives the fake client directly, with neither engine nor server.
 */
#include "platform/services/http.h"
#include "support/http_fake.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct http_loopback : ::testing::Test {
    test::engine_env env;
    test::loopback_server server;
    // Empty until the callback has run, so it serves both as the answer and as the sign that a
    // callback came.
    std::optional<platform::http_response> got;

    platform::http_handle send(platform::http_request req) {
        return env->http().request(std::move(req), [this](const platform::http_response& r) { got = r; });
    }
    // Tests assert this before they read the answer, since reading an empty optional is undefined.
    bool wait() { return test::run_frames_until(*env, [&] { return got.has_value(); }); }
};

TEST_F(http_loopback, post_carries_body_and_headers_and_completes_on_the_loop) {
    server.reply(201, R"({"ok":1})");
    platform::http_request req;
    req.url = server.base() + "/a/";
    // No method is named in the request, yet the server is expected to see a POST with the body
    // byte for byte, "%20" included.
    req.body = "x=1&y=%20";
    req.headers = {{"X-api-ver", "115"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    send(req);
    // The completion waits for a frame of the loop, however fast the server answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(got);
    ASSERT_TRUE(wait());
    EXPECT_TRUE(got->is_succeed());
    EXPECT_EQ(got->status, 201);
    EXPECT_EQ(got->body, R"({"ok":1})");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/a/");
    EXPECT_EQ(seen[0].body, "x=1&y=%20");
    EXPECT_EQ(seen[0].header("X-api-ver"), "115");
    // An Expect header would make the client wait for the server's go-ahead before it sends the
    // body, so none may go out.
    EXPECT_EQ(seen[0].header("Expect"), "");
}

TEST_F(http_loopback, a_server_error_is_an_answer_but_no_success) {
    server.reply(500, "oops");
    send({.url = server.base() + "/a/"});
    ASSERT_TRUE(wait());
    // A 500 is still a complete exchange: the status is kept and the error text stays empty. The
    // time-out test below shows the other kind of failure, with status 0 and an error text.
    EXPECT_EQ(got->status, 500);
    EXPECT_TRUE(got->error.empty());
    EXPECT_FALSE(got->is_succeed());
}

TEST_F(http_loopback, a_slow_server_runs_into_the_time_out_without_holding_the_loop) {
    // The handler sleeps 1200 ms against a limit of 200 ms, so the client gives up about a second
    // before "late" is sent.
    server.on([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        res.set_content("late", "text/plain");
    });
    platform::http_request req{.url = server.base() + "/a/", .timeout_ms = 200};
    auto start = std::chrono::steady_clock::now();
    send(req);
    // The bound of 100 ms is half the time-out, so a send that blocked until the request was over
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    ASSERT_TRUE(wait());
    EXPECT_FALSE(got->is_succeed());
    EXPECT_FALSE(got->error.empty());
    EXPECT_EQ(got->status, 0);
}

TEST_F(http_loopback, a_cancelled_request_never_calls_back) {
    server.on([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_content("{}", "application/json");
    });
    auto h = send({.url = server.base() + "/a/"});
    // The handler is still in its 200 ms sleep, so the cancel comes before any answer. The handle
    // is spent after that, and a second cancel answers false.
    EXPECT_TRUE(env->http().cancel(h));
    EXPECT_FALSE(env->http().cancel(h));
    // A second request goes through after the dropped one.
    std::optional<platform::http_response> second;
    // Stores into its own optional, so that got still tells whether the cancelled request called
    // back.
    env->http().request({.url = server.base() + "/b/"}, [&](const platform::http_response& r) { second = r; });
    ASSERT_TRUE(test::run_frames_until(*env, [&] { return second.has_value(); }));
    EXPECT_FALSE(got);
}

TEST_F(http_loopback, the_engine_can_go_while_a_request_is_open) {
    server.on([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("{}", "application/json");
    });
    send({.url = server.base() + "/a/"});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After 50 ms the handler should still have most of its 300 ms to go. Destroying the engine
    // now must neither hang nor run the callback.
    env.eng.reset();
    EXPECT_FALSE(got);
}

TEST(http_fake, answers_the_oldest_open_request_and_forgets_cancelled_ones) {
    platform::fake_http_client fake;
    std::vector<std::string> order;
    auto a = fake.request({.url = "a"}, [&](const platform::http_response&) { order.push_back("a"); });
    fake.request({.url = "b"}, [&](const platform::http_response&) { order.push_back("b"); });
    EXPECT_TRUE(fake.cancel(a));
    // With "a" cancelled the oldest open request is "b", which takes this answer; the next answer
    // finds nothing open. The list of sent requests still counts both.
    EXPECT_TRUE(fake.answer({.status = 200}));
    EXPECT_FALSE(fake.answer({.status = 200}));
    EXPECT_EQ(order, std::vector<std::string>{"b"});
    EXPECT_EQ(fake.sent().size(), 2u);
}

}  // namespace
