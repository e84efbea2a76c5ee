#include "kobaltix/dialogs/mod_alert.h"

#include "kobaltix/core/log.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/core/values.h"

namespace kx {

nlohmann::json alert_params::to_json(int64_t callback_id) const {
    nlohmann::json p = {{"title", title}, {"content", content}, {"buttons", buttons}};
    if (onComplete) p["onComplete"] = callback_id;
    return p;
}

mod_alert::mod_alert(registry& reg) : _reg(reg), _log(reg.get<log>()) {}

mgr_popup* mod_alert::popups() {
    // The popup manager is found when an alert is shown, never built with this module:
    // a game that brings its own manager must not get the framework's as well.
    if (_reg.is_bound("mgr_popup")) return _reg.bound_as<mgr_popup>("mgr_popup");
    if (!_reg.is_known("kobaltix.mgr_popup")) return nullptr;
    return &_reg.get<mgr_popup>();
}

void mod_alert::show_alert(const std::string& title, const std::string& content, std::vector<std::string> buttons,
                           alert_callback onComplete) {
    show_alert(alert_params{title, content, std::move(buttons), std::move(onComplete)});
}

void mod_alert::show_alert(alert_params params) {
    mgr_popup* popup = popups();
    if (!popup) {
        _log.error("mod_alert.show_alert no popup manager", params.title, params.content);
        return;
    }
    int64_t id = _next_id++;
    popup_options options;
    options.isModal = true;
    options.bgalpha = bgalpha;
    options.params = params.to_json(id);
    if (params.onComplete) _waiting[id] = std::move(params.onComplete);
    popup->show(dialog_name, options);
    // The dialog claims its callback while it is built, inside show. One that was not
    // claimed belongs to a show that was refused, and would otherwise wait for ever.
    _waiting.erase(id);
}

alert_callback mod_alert::claim_callback(const nlohmann::json& id) {
    auto key = to_integer(id);
    if (!key) return {};
    auto it = _waiting.find(*key);
    if (it == _waiting.end()) return {};
    alert_callback fn = std::move(it->second);
    _waiting.erase(it);
    return fn;
}

}  // namespace kx
