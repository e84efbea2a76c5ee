#pragma once
// The maker's native extension as a device has it, for tests: records what the wrapper
// asked for, answers as told and raises events to the one listener it was given.
#include "kobaltix/core/enc.h"
#include "kobaltix/services/kxext_native.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace test {

class fake_kxext : public kx::kxext_native {
public:
    void ad_init(const nlohmann::json& configuration, kx::kxext_listener l) override {
        calls.push_back("ad_init");
        config = configuration;
        listener = std::move(l);
    }
    void ad_banner_show(const nlohmann::json& p) override {
        calls.push_back("ad_banner_show");
        placement = p;
    }
    void ad_banner_hide() override { calls.push_back("ad_banner_hide"); }
    double ad_banner_height() override { return banner_height; }
    void ad_interstitial_show() override { calls.push_back("ad_interstitial_show"); }
    void ad_interstitial_hide() override { calls.push_back("ad_interstitial_hide"); }
    void ad_moreapps_show() override { calls.push_back("ad_moreapps_show"); }
    bool ad_rewardedvideo_loaded() override { return video_loaded; }
    void ad_rewardedvideo_show() override { calls.push_back("ad_rewardedvideo_show"); }
    void ad_rewardedvideo_sort(const nlohmann::json& o) override {
        calls.push_back("ad_rewardedvideo_sort");
        order = o;
    }
    void fb_event_level_completeFT(const nlohmann::json& id) override {
        calls.push_back("fb_event_level_completeFT");
        level_id = id;
    }
    // The same transformation as the framework's scrambler, as a device's must be.
    std::string string_encode(std::string_view text) override {
        calls.push_back("string_encode");
        return kx::scrambler().encode(text);
    }
    std::string string_decode(std::string_view text) override {
        calls.push_back("string_decode");
        return kx::scrambler().decode(text);
    }
    bool go_back() override { return back_used; }
    std::string getifa() override { return "IFA-1234"; }

    void raise(const std::string& type, bool is_error = false) {
        if (listener) listener({{"type", type}, {"isError", is_error}});
    }

    std::vector<std::string> calls;
    nlohmann::json config, placement, order, level_id;
    kx::kxext_listener listener;
    double banner_height = 0;
    bool video_loaded = false;
    bool back_used = false;
};

}  // namespace test
