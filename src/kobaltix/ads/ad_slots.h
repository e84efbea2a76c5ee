#pragma once
// The slots the ads hub forwards to, one small interface each. Every slot that has no
// module of its own yet answers "nothing to show": a prompt that offers nothing goes on
// with the caller's continuation, so the chain, the round's end and the facade already
// run end to end. A slot module derives from its interface and takes the default's place
// in the hub (mod_ads::slots()). The hub hands every continuation on already guarded, so
// a slot may simply call it.
#include "kobaltix/core/ads_hub.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace kx {

// The banner (mod_ad_banner).
class banner_slot {
public:
    virtual ~banner_slot() = default;
    virtual void show(const ad_scene& scene, const std::string& tag, const ad_params& params) = 0;
    virtual void update(const ad_scene& scene) = 0;
    virtual void hide() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool get_banner_show() const = 0;
};

// The full-screen ad and its recurring timer (mod_ad_screen).
class screen_slot {
public:
    virtual ~screen_slot() = default;
    virtual void show(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    virtual void hide() = 0;
    virtual bool is_showing() const = 0;
    virtual void screen_timer_begin() = 0;
    virtual void screen_timer_cancel() = 0;
    virtual void screen_timer_pause() = 0;
    virtual void screen_timer_resume() = 0;
};

// The rate prompt.
class rate_slot {
public:
    virtual ~rate_slot() = default;
    virtual bool prepare_rate(const ad_scene*, const std::string&, const ad_params&) { return false; }
    virtual void show(const ad_scene*, const std::string&, const ad_params&) {}
    // key: "ar_after_use" or "ar_levelend_use". True when a prompt was offered; otherwise
    // the continuation has run.
    virtual bool show_rate_use(const ad_scene*, const std::string&, const std::string& key, const ad_params& params) {
        if (params.call_back_func) params.call_back_func();
        return false;
    }
    // Without a prompt the button stays as its layout has it.
    virtual void set_rate_button(platform::display_object&, const ad_params&) {}
};

// The message ads.
class message_slot {
public:
    virtual ~message_slot() = default;
    virtual bool prepare_show_message(const ad_scene*, const std::string&, const ad_params&) { return false; }
    virtual void show(const ad_scene*, const std::string&, const ad_params&) {}
    // The chain's show after its own check passed: that check was the run's evaluation of
    // the rule, so the message shows without another one.
    virtual void show_checked(const ad_scene* scene, const std::string& tag, const ad_params& params) {
        show(scene, tag, params);
    }
};

// The reward tasks and their list popup.
class task_slot {
public:
    virtual ~task_slot() = default;
    virtual void show(const ad_scene&, const std::string& button_name, const std::string&, const ad_params&) {}
    // The tasks on offer; nothing when the ad data has no task list.
    virtual std::optional<nlohmann::json> get_task_data() { return std::nullopt; }
    virtual bool task_list_showed() const { return false; }
    virtual bool playing_video() const { return false; }
};

// The more-apps list (the house list or the network page).
class moreapps_slot {
public:
    virtual ~moreapps_slot() = default;
    virtual void show(const ad_scene&, const std::string& button_name, const std::string&, const ad_params&) {}
    virtual void hide() {}
    virtual bool is_moreapps_showout() const { return false; }
};

// The more-apps corner button.
class corner_slot {
public:
    virtual ~corner_slot() = default;
    virtual void show(const ad_scene&, const std::string&, const ad_params&) {}
    // With params.parent the button goes there and nothing is given back.
    virtual platform::object_ptr new_morecorner(const ad_scene&, const std::string&, const ad_params&) {
        return nullptr;
    }
};

// The promotion bar.
class xbar_slot {
public:
    virtual ~xbar_slot() = default;
    virtual void show(const ad_scene&, const std::string&, const ad_params&) {}
    virtual void hide() {}
};

// The embedded ad tiles.
class embed_slot {
public:
    virtual ~embed_slot() = default;
    // True when a tile was placed, false when the rule or the list says no; nothing when
    // there is no embed list or the slot has its tile already.
    virtual std::optional<bool> show(const ad_scene&, const std::string&, platform::display_object&, int,
                                     const ad_params&) {
        return std::nullopt;
    }
};

// The all-levels-complete screen.
class complete_slot {
public:
    virtual ~complete_slot() = default;
    virtual void show(const nlohmann::json& options, std::function<void()> callback) {}
    virtual bool set_complete(const ad_scene&, const std::string&, int, platform::display_object&,
                              platform::display_object*, platform::display_object*, platform::display_object*,
                              const ad_params&) {
        return false;
    }
};

// What the hub forwards to; every member is set.
struct ad_slots {
    std::shared_ptr<banner_slot> banner;
    std::shared_ptr<screen_slot> screen;
    std::shared_ptr<rate_slot> rate = std::make_shared<rate_slot>();
    std::shared_ptr<message_slot> message = std::make_shared<message_slot>();
    std::shared_ptr<task_slot> task = std::make_shared<task_slot>();
    std::shared_ptr<moreapps_slot> moreapps = std::make_shared<moreapps_slot>();
    std::shared_ptr<corner_slot> corner = std::make_shared<corner_slot>();
    std::shared_ptr<xbar_slot> xbar = std::make_shared<xbar_slot>();
    std::shared_ptr<embed_slot> embed = std::make_shared<embed_slot>();
    std::shared_ptr<complete_slot> complete = std::make_shared<complete_slot>();
};

}  // namespace kx
