// Redeem codes against a real server on loopback: the exact request, the signature worked
// out here on its own, and what the player sees for each kind of answer.
#include "kobaltix/services/mod_redeem.h"

#include "fw_env.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/dialogs/mod_input_prompt.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "support/fake_native_dialogs.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using nlohmann::json;

// The same constant goes into the engine's settings and into the signature computed by the test,
// so the two cannot drift apart.
constexpr const char* signing_text = "r3deemK3y";

std::string sha1_hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha1(), nullptr);
    std::string hex;
    // Room for two hex digits and the closing zero that snprintf writes. A SHA-1 digest of 20
    // bytes thus becomes 40 lowercase characters.
    char buf[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        hex += buf;
    }
    return hex;
}

struct redeem : ::testing::Test {
    kx_test::fw_env env;
    test::loopback_server server;
    platform::fake_native_dialogs* dialogs = nullptr;
    std::shared_ptr<kx::kobaltix_public> kobaltix;

    // The dialogs, settings, model and app config are all in place before bootstrap and init run,
    // so nothing read at start can miss them.
    redeem() {
        auto d = std::make_unique<platform::fake_native_dialogs>();
        // The raw pointer is taken before the move. From then on the engine owns the fake, and the
        // pointer is good only while the engine keeps it.
        dialogs = d.get();
        env.eng->set_dialogs(std::move(d));
        env.eng->settings["server"] = server.base();
        env.eng->settings["signing_text"] = signing_text;
        env.eng->device().model = "Pixel 7";
        env.write_resource("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "2.0", "aid": 7})");
        kobaltix = kx::bootstrap(*env.reg);
        kobaltix->init();
        env.eng->advance(100);
    }
    kx::mod_redeem& codes() { return env.reg->get<kx::mod_redeem>(); }
    // Sends and runs the app until the answer was shown or logged (about five real seconds
    // at most: the server answers on its own thread).
    void send(const std::string& code) {
        codes().check_redeem(code);
        // The wait also ends when time runs out, and its result is dropped, so callers must assert
        // what they expect. An alert still open from an earlier step would end it at once.
        wait_for([&] { return dialogs->top() || error_log().find("Request failed") != std::string::npos; });
    }
    template <class F>
    bool wait_for(F done) {
        // The limit is measured in real time because the server answers on its own thread,
        // whatever the engine's clock says. Each turn advances the engine by 20 ms, so that it can
        // handle a reply, and then sleeps 2 real ms to let the server's thread work.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            env.eng->advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::string error_log() const { return kx_test::fw_env::slurp(env.documents_file("error.log")); }
};

TEST_F(redeem, posts_the_exact_body_and_headers_signed_over_the_address_and_body) {
    server.reply(200, R"({"message": "50 coins are yours"})");
    send("Spring Sale 2");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    const auto& r = seen[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/r/");
    auto& u = env.reg->get<kx::mod_utils>();
    // The aid of 7 comes from the app config written by the fixture, and the model from the device
    // it set up.
    json want = {{"aid", 7},          {"did", u.get_device_id()},          {"target", 2},
                 {"model", "Pixel 7"}, {"device_type", 1}, {"redeem_code", "Spring Sale 2"}};
    // Comparing parsed JSON leaves the order of the keys open. The signature below is computed
    // over r.body as received, so there every byte counts.
    EXPECT_EQ(json::parse(r.body), want);
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(r.header("Accept"), "application/json; charset=UTF-8");
    EXPECT_EQ(r.header("X-api-ver"), "115");
    // The signed text has three parts joined by newlines: the signing text, the full address
    // including "/r/", and the body. A change to any of them or to their order changes the digest.
    EXPECT_EQ(r.header("X-signature"), sha1_hex(std::string(signing_text) + "\n" + server.base() + "/r/\n" + r.body));
    ASSERT_TRUE(dialogs->top());
    EXPECT_EQ(dialogs->top()->title, "Redeem response");
    EXPECT_EQ(dialogs->top()->message, "50 coins are yours");
    EXPECT_EQ(dialogs->top()->buttons, std::vector<std::string>{"OK"});
    // The signing text must not leak into the log.
    EXPECT_EQ(error_log().find(signing_text), std::string::npos);
}

// One server answer and its outcome. message is read only when alert is true, and log_line only
// when it is false.
struct answer_case {
    const char* name;
    int status;
    const char* body;
    bool alert;            // "Redeem response" shown
    const char* message;   // its text
    const char* log_line;  // logged instead
};

class redeem_answers : public redeem, public ::testing::WithParamInterface<answer_case> {};

TEST_P(redeem_answers, show_the_message_or_only_log_the_failure) {
    const auto& c = GetParam();
    server.reply(c.status, c.body);
    send("CODE");
    if (c.alert) {
        ASSERT_TRUE(dialogs->top());
        EXPECT_EQ(dialogs->top()->title, "Redeem response");
        EXPECT_EQ(dialogs->top()->message, c.message);
    } else {
        EXPECT_TRUE(dialogs->shown().empty());
        EXPECT_NE(error_log().find(c.log_line), std::string::npos) << error_log();
    }
}

// A 200 without a message still opens the alert, with empty text. The 404 does carry a message,
// but the status is judged first, so the player never sees it.
INSTANTIATE_TEST_SUITE_P(
    replies, redeem_answers,
    ::testing::Values(answer_case{"no_message", 200, R"({"ok": 1})", true, "", ""},
                      answer_case{"not_found", 404, R"({"message": "no"})", false, "",
                                  "Request failed. Response code: 404 is not valid (>=200 and <300)"},
                      answer_case{"not_json", 200, "<html>oops</html>", false, "", "Request failed. is not a valid json object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(redeem, a_server_that_never_answers_times_out_and_only_logs) {
    server.on([](const httplib::Request&, httplib::Response& res) {
        // The handler holds its answer for 1500 ms against a limit of 300 ms, so the client gives
        // up long before a reply exists.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.status = 200;
    });
    codes().set_timeout_ms(300);
    codes().check_redeem("SLOW");
    bool logged = wait_for([&] { return error_log().find("Request failed. Response code:") != std::string::npos; });
    EXPECT_TRUE(logged);
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(redeem, a_code_too_long_or_with_control_characters_is_refused_and_never_sent) {
    server.reply(200, R"({"message": "x"})");
    // 201 is one byte over the limit. The third code is built with an explicit length of 3,
    // because otherwise the string would end at its zero byte and arrive as a plain "A".
    const std::string bad[] = {std::string(201, 'a'), "AB\nCD", std::string("A\0B", 3), "tab\there"};
    for (const auto& code : bad) {
        codes().check_redeem(code);
        env.eng->advance(300);
        ASSERT_TRUE(dialogs->top());
        EXPECT_EQ(dialogs->top()->title, "Redeem");
        EXPECT_EQ(dialogs->top()->message, "Enter redeem code");
        // The alert is answered before the next code goes in, so that each round checks its own
        // refusal.
        dialogs->click(1);
    }
    env.eng->advance(300);
    EXPECT_EQ(server.count(), 0u);
    // Exactly 200 bytes, emoji and all, still goes.
    std::string edge = std::string(196, 'a') + "\xF0\x9F\x98\x80";
    // 196 letters and one emoji of four UTF-8 bytes make 200 bytes but only 197 characters. The
    // emoji's bytes, all above 0x7F, must not be taken for control characters.
    ASSERT_EQ(edge.size(), 200u);
    send(edge);
    ASSERT_EQ(server.count(), 1u);
    EXPECT_EQ(json::parse(server.requests()[0].body)["redeem_code"], edge);
}

TEST_F(redeem, the_prompt_sends_what_was_typed_and_cancel_sends_nothing) {
    server.reply(200, R"({"message": "thanks"})");
    kobaltix->redeem_show();
    env.eng->advance(100);
    auto& popups = env.reg->get<kx::mgr_popup>();
    // Presses the middle of a button in the open prompt with a began and an ended touch, then lets
    // the engine handle both. A failed ASSERT_TRUE inside leaves only this lambda, not the test.
    auto tap = [&](const char* id) {
        auto scene = popups.getScene(kx::input_prompts::dialog_name);
        ASSERT_TRUE(scene);
        auto b = scene->find(id)->content_bounds();
        env.eng->queue_touch("began", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        env.eng->queue_touch("ended", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        env.eng->advance(100);
    };
    tap("btn_cancel");
    // The extra 200 ms give a request wrongly started by the cancel button time to reach the
    // server.
    env.eng->advance(200);
    EXPECT_EQ(server.count(), 0u);

    kobaltix->redeem_show();
    env.eng->advance(100);
    // The typed text is only queued here. The next advance delivers it to the field, which has to
    // happen before btn_ok is tapped.
    env.eng->queue_text("Gift Code");
    env.eng->advance(20);
    tap("btn_ok");
    wait_for([&] { return server.count() > 0; });
    ASSERT_EQ(server.count(), 1u);
    EXPECT_EQ(json::parse(server.requests()[0].body)["redeem_code"], "Gift Code");
}

}  // namespace
