#pragma once
// The phone's ads library as a device has it, for tests: records every call, keeps each
// network's listener, and plays the network's side when told: a load that finishes or
// fails, an ad that shows, a video watched for so many seconds.
#include "platform/services/ads_library.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test {

class fake_ads_library : public platform::ads_library {
public:
    struct call {
        std::string op, provider, ad_type;
        nlohmann::json params;
        int64_t at = 0;  // the time the test's clock gave, see `now`
    };

    void init(const std::string& provider, const std::string& app_id, platform::ads_listener l) override {
        record("init", provider, "", {{"appId", app_id}});
        listeners[provider] = std::move(l);
    }
    void show(const std::string& provider, const std::string& ad_type, const nlohmann::json& params) override {
        record("show", provider, ad_type, params);
        // Showing uses the loaded ad up.
        loaded.erase({provider, ad_type});
    }
    void load(const std::string& provider, const std::string& ad_type, const nlohmann::json& params) override {
        record("load", provider, ad_type, params);
    }
    bool is_loaded(const std::string& provider, const std::string& ad_type) override {
        return loaded.count({provider, ad_type}) > 0;
    }
    void hide(const std::string& provider) override { record("hide", provider, "", nullptr); }
    double height(const std::string&) override { return banner_height; }

    // The network's event, with the provider filled in.
    void raise(const std::string& provider, nlohmann::json event) {
        event["provider"] = provider;
        if (!event.contains("isError")) event["isError"] = false;
        if (auto it = listeners.find(provider); it != listeners.end() && it->second) it->second(event);
    }
    // A load finishes: the ad is ready and the network says so.
    void finish_load(const std::string& provider, const std::string& type) {
        loaded.insert({provider, type});
        raise(provider, {{"type", type}, {"phase", "loaded"}});
    }
    // A rewarded video that starts and is watched for `watched` of `total` seconds.
    void play_video(const std::string& provider, double watched, double total) {
        raise(provider, {{"type", "adStart"}});
        raise(provider, {{"type", "adView"}, {"secondsWatched", watched}, {"totalLength", total}});
        raise(provider, {{"type", "adEnd"}});
    }

    std::vector<call> of(const std::string& op) const {
        std::vector<call> out;
        for (const auto& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

    std::vector<call> calls;
    std::map<std::string, platform::ads_listener> listeners;
    std::set<std::pair<std::string, std::string>> loaded;
    double banner_height = 0;
    std::function<int64_t()> now;

private:
    void record(const std::string& op, const std::string& provider, const std::string& type, nlohmann::json params) {
        calls.push_back({op, provider, type, std::move(params), now ? now() : 0});
    }
};

}  // namespace test
