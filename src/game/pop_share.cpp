#include "game/pop_share.h"

#include "game/mgr_game.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

#include <memory>

namespace game {

// An empty text counts as missing, so neither the title key nor the share is ever given an empty
// kind.
std::string pop_share::kind() const {
    std::string k = kx::text_or(_params.value("kind", nlohmann::json()));
    return k.empty() ? default_kind : k;
}

void pop_share::create_scene(kx::scene_event& ev) {
    nlohmann::json params = ev.data.value("params", nlohmann::json());
    if (params.is_object()) _params = std::move(params);
    if (!load_layout("pop_share.tui")) return;
    click("btn_sharefacebook", [this] {
        nlohmann::json params = _params;
        params["service_name"] = "facebook";
        share_to("facebook", kind(), std::move(params));
    });
    click("btn_sharetwitter", [this] { share_to("twitter", kind(), _params); });
    // Instagram has texts and a picture of its own, looked up under its own kind.
    click("btn_shareinstagram", [this] { share_to("instagram", "instagram", _params); });
    click("btn_cancel", [this] { cancel(); });
    if (auto lbl = _root->find("lbl_shareto"))
        lbl->setText(_reg.get<kx::mgr_lang>()
                         .getString(nlohmann::json::array({"mgr_share_title_" + kind(), "mgr_share_title"})));
}

std::optional<bool> pop_share::hold_press() const {
    if (_done) return true;
    return std::nullopt;
}

void pop_share::share_to(const std::string& service, const std::string& kind, nlohmann::json params) {
    _done = true;
    play_click();
    game().share_round(module_name, service, kind, params);
    close();
}

void pop_share::cancel() {
    _done = true;
    play_click();
    close();
    // No service was chosen, so no share will report back: the chooser reports the end
    // itself, the way a share does, or the screen that asked would wait for ever.
    auto ev = kx::make_kobaltix_event("kshare", {}, {{"service_name", ""}, {"action", "cancelled"}});
    _reg.get<kx::mod_utils>().dispatch_event_to_all_scene_and_popup(ev);
}

void pop_share::close() {
    kx::popup_options opts;
    opts.effect = "fromBottom";
    _reg.get<kx::mgr_popup>().hide(this, opts);
}

// The error handler is copied when this is called, so set_params_on_error has to come first; a
// handler set later does not reach a function already made.
std::function<void()> pop_share::onError(const std::string& service) {
    // The error comes back from the share after the chooser has gone: the function keeps
    // what it needs itself, the framework's modules weakly.
    std::weak_ptr<kx::module> lang_mod = _reg.require("kobaltix.mgr_lang");
    std::weak_ptr<kx::module> utils_mod = _reg.require("kobaltix.mod_utils");
    platform::engine* eng = &_reg.engine();
    return [lang_mod, utils_mod, eng, service, on_error = _params_on_error] {
        auto lang_ptr = lang_mod.lock();
        auto utils_ptr = utils_mod.lock();
        // With either module gone nothing runs, the caller's handler included.
        if (!lang_ptr || !utils_ptr) return;
        auto& lang = static_cast<kx::mgr_lang&>(*lang_ptr);
        auto first = [&](const std::string& key) {
            return lang.getString(nlohmann::json::array({key + "_" + service, key}));
        };
        // For "twitter" the title is looked up as "shareerror_title_twitter", then
        // "shareerror_title". An empty title or message drops only the alert; on_error still runs.
        std::string title = first("shareerror_title"), message = first("shareerror_message");
        if (!title.empty() && !message.empty())
            eng->dialogs().show_alert(title, message, {lang.getString("shareerror_button")}, {});
        if (on_error) static_cast<kx::mod_utils&>(*utils_ptr).scall(on_error);
    };
}

void pop_share::destroy_scene(kx::scene_event&) {
    end_life();
    drop_layout();
}

}  // namespace game
