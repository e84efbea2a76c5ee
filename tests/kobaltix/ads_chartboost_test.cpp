/*
 * Drives the Chartboost wrapper along its two ways of reaching the network: through the engine's
 * ads library, or, with is_plugin off, through an SDK object that sdk_loader supplies. On the
 * second way the wrapper splits "id|signature", starts a session, caches ads ahead and hands the
 * SDK an HTTP client that signs requests to the API. The tests read the recorded calls on either
 * side and feed callbacks back. The last part checks the signing over loopback servers and the
 * rule that decides which addresses belong to the API.
 */
#include "kobaltix/ads/ads_chartboost.h"

#include "ads_library_env.h"
#include "kobaltix/services/digest.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kx_test::ads_library_env;
using nlohmann::json;

// The network's script SDK as a device would run it: records what it was asked and lets
// the test raise its callbacks and make its requests.
class fake_sdk : public kx::chartboost_sdk {
public:
    void startSession(const std::string& app_id, const std::string& app_signature, platform::http_client& client,
                      delegate d) override {
        // Calls are kept as plain text in one list, so a test compares both their arguments and
        // their order in a single check.
        calls.push_back("startSession " + app_id + " " + app_signature);
        // Only the address of the client is kept, so it may be used no longer than its owner keeps
        // it alive.
        http = &client;
        on_callback = std::move(d);
    }
    void cacheInterstitial(const std::string& location) override { calls.push_back("cacheInterstitial " + location); }
    void showInterstitial(const std::string& location) override { calls.push_back("showInterstitial " + location); }
    void cacheMoreApps() override { calls.push_back("cacheMoreApps"); }
    void showMoreApps() override { calls.push_back("showMoreApps"); }

    std::vector<std::string> calls;
    platform::http_client* http = nullptr;
    delegate on_callback;
};

class chartboost : public testing::Test {
protected:
    // Unlike start_sdk, this leaves init() to the test, so that settings of the wrapper can still
    // be changed before it.
    void start(platform::device_profile device = kx_test::on_device()) {
        w = std::make_unique<ads_library_env>(std::move(device));
        w->app_param("ad_chartboost_id", "cb-app");
    }
    kx::ads_chartboost& wrapper() { return w->env.reg->get<kx::ads_chartboost>(); }
    kx::ads_chartboost::ad_callback record(std::vector<json>& into) {
        return [&into](const json& ev) { into.push_back(ev); };
    }
    // The second way, with the SDK fake and the given ids.
    void start_sdk(const std::string& ids) {
        start();
        // Both settings must be in place before init(), which picks the way and starts the session
        // there and then.
        wrapper().is_plugin = false;
        // The lambda reads the fixture's sdk member when it is called, so a test may swap in a new
        // fake before calling start_sdk.
        wrapper().sdk_loader = [this] { return sdk; };
        wrapper().init(nullptr, ids);
    }

    std::unique_ptr<ads_library_env> w;
    std::shared_ptr<fake_sdk> sdk = std::make_shared<fake_sdk>();
    std::vector<json> first, second;
};

TEST_F(chartboost, the_plugin_way_starts_the_network_and_shows_its_units) {
    start();
    wrapper().init();
    // The second init must not start the network again; one "init" record is expected.
    wrapper().init();
    ASSERT_EQ(w->ads->of("init").size(), 1u);
    EXPECT_EQ(w->ads->of("init")[0].params["appId"], "cb-app");
    wrapper().show_screen(nullptr, record(first));
    wrapper().hide();
    EXPECT_TRUE(wrapper().hide_flag);
    // The next show clears the wish to hide that hide() noted, and also replaces the callback, so
    // "first" hears nothing from here on.
    wrapper().show_more(nullptr, record(second));
    EXPECT_FALSE(wrapper().hide_flag);
    auto shows = w->ads->of("show");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].provider, "chartboost");
    EXPECT_EQ(shows[0].ad_type, "screen");
    EXPECT_EQ(shows[1].ad_type, "moreapps");
    EXPECT_TRUE(w->ads->of("hide").empty());  // hide only notes the wish
    // Events go to the callback of the last show only.
    w->ads->raise("chartboost", {{"type", "didCloseMoreApps"}});
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["type"], "didCloseMoreApps");
}

TEST_F(chartboost, nothing_reaches_the_network_in_the_simulator) {
    start(kx_test::in_simulator());
    wrapper().init();
    wrapper().show_screen(nullptr, record(first));
    EXPECT_TRUE(w->ads->calls.empty());
}

TEST_F(chartboost, the_second_way_starts_a_session_and_caches_ahead) {
    start_sdk("cb-id|cb-signature");
    EXPECT_TRUE(w->ads->calls.empty());  // not the plugin
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"startSession cb-id cb-signature", "cacheInterstitial Default",
                                                    "cacheMoreApps"}));
    // Emptied so that the next comparison holds only the calls made after this point.
    sdk->calls.clear();
    wrapper().show_screen(nullptr, record(first));
    wrapper().show_more(nullptr, record(first));
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"showInterstitial Default", "showMoreApps"}));
    sdk->calls.clear();

    // The delegate's return value is the answer to the SDK's question; true lets it display or
    // request.
    EXPECT_TRUE(sdk->on_callback("shouldDisplayInterstitial", "Default"));
    EXPECT_TRUE(sdk->on_callback("shouldRequestInterstitialsInFirstSession", ""));
    EXPECT_TRUE(first.empty());  // questions are answered, not passed on
    // A dismissed ad is used up, so the wrapper caches another of the same kind: the interstitial
    // at "Default", then more apps. The failed load is passed on as an event but starts no new
    // caching, which would otherwise repeat on every failure.
    sdk->on_callback("didDismissInterstitial", "Default");
    sdk->on_callback("didDismissMoreApps", "");
    sdk->on_callback("didFailToLoadMoreApps", "");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], (json{{"type", "didDismissInterstitial"}, {"location", "Default"}}));
    // An empty location is left out of the event rather than passed on as an empty string.
    EXPECT_EQ(first[1], (json{{"type", "didDismissMoreApps"}}));
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"cacheInterstitial Default", "cacheMoreApps"}));
}

TEST_F(chartboost, the_second_way_needs_both_ids_and_the_sdk) {
    // The cases are: nothing, no separator, an empty id and an empty signature. None of them may
    // start a session, and a later show must be harmless without one.
    for (const char* ids : {"", "cb-id", "|sig", "cb-id|"}) {
        SCOPED_TRACE(ids);
        sdk = std::make_shared<fake_sdk>();
        start_sdk(ids);
        EXPECT_TRUE(sdk->calls.empty());
        EXPECT_NO_THROW(wrapper().show_screen(nullptr, record(first)));
    }
    // A new environment has a new wrapper, on which no sdk_loader has been set.
    start();
    wrapper().is_plugin = false;
    EXPECT_NO_THROW(wrapper().init(nullptr, "cb-id|sig"));  // no SDK in this build
}

TEST_F(chartboost, the_sdks_requests_to_the_api_are_signed_and_others_pass_unchanged) {
    test::loopback_server api, other;
    api.reply(200, "{}");
    other.reply(200, "{}");
    w = std::make_unique<ads_library_env>();
    // The API's address has to be set before init(), which builds the signing client. It is given
    // here with a slash at its end, and requests below it must still be recognised.
    w->env.eng->settings["chartboost_api"] = api.base() + "/";
    wrapper().is_plugin = false;
    wrapper().sdk_loader = [this] { return sdk; };
    wrapper().init(nullptr, "cb-id|cb-signature");
    ASSERT_NE(sdk->http, nullptr);

    int answered = 0;
    platform::http_request signed_req;
    signed_req.url = api.base() + "/api/install?v=2";
    signed_req.body = R"({"app":"x"})";
    // Adding the success flag counts only good answers, so the wait below ends at 2 only if both
    // requests succeeded.
    sdk->http->request(signed_req, [&](const platform::http_response& r) { answered += r.is_succeed(); });
    platform::http_request plain;
    plain.url = other.base() + "/api/install";
    plain.body = "hello";
    sdk->http->request(plain, [&](const platform::http_response& r) { answered += r.is_succeed(); });
    ASSERT_TRUE(test::run_frames_until(*w->env.eng, [&] { return answered == 2; }));

    auto got = api.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].header("X-Chartboost-App"), "cb-id");
    // The signature is the SHA-256 of four parts joined by line breaks: method with path and
    // query, id, signature and body. The query belongs to the path, so "?v=2" is part of what is
    // signed.
    EXPECT_EQ(got[0].header("X-Chartboost-Signature"),
              kx::sha256_hex("POST /api/install?v=2\ncb-id\ncb-signature\n" + signed_req.body));
    // The check above uses the same hash function as its expectation, so this well-known result
    // for "abc" ties that function to the standard.
    EXPECT_EQ(kx::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto passed = other.requests();
    ASSERT_EQ(passed.size(), 1u);
    // header() gives an empty string for a header that was not sent.
    EXPECT_EQ(passed[0].header("X-Chartboost-Signature"), "");
    EXPECT_EQ(passed[0].body, "hello");
}

TEST(chartboost_signed_http, only_the_apis_own_host_is_signed) {
    kx_test::fw_env env;
    kx::chartboost_signed_http http(*env.eng, "https://live.chartboost.com", "id", "sig");
    struct row {
        const char* url;
        bool api;
    };
    const row rows[] = {
        {"https://live.chartboost.com", true},
        {"https://live.chartboost.com/api/install", true},
        {"https://live.chartboost.com?x=1", true},
        {"https://live.chartboost.com.example.org/api", false},
        {"https://live.chartboost.community/", false},
        {"http://live.chartboost.com/api", false},
        {"https://example.org/?u=https://live.chartboost.com/", false},
    };
    for (const auto& r : rows) EXPECT_EQ(http.is_api(r.url), r.api) << r.url;
}

}  // namespace
