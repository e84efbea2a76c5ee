#include "kobaltix/services/mod_action.h"

#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

#include <utility>

namespace kx {

namespace {

std::optional<std::string> text_field(const nlohmann::json& j, const std::string& key) {
    const nlohmann::json& v = field(j, key);
    return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}

// Flat analytics parameters: absent fields stay out.
nlohmann::json without_nulls(nlohmann::json params) {
    for (auto it = params.begin(); it != params.end();) it = it->is_null() ? params.erase(it) : std::next(it);
    return params;
}

}  // namespace

action_record action_record::from_json(const nlohmann::json& j) {
    action_record r;
    if (!j.is_object()) return r;
    r.type = text_field(j, "type");
    r.name = text_field(j, "name");
    if (to_text(field(j, "id"))) r.id = field(j, "id");
    r.title = text_or(field(j, "title"));
    r.content = text_or(field(j, "content"));
    for (size_t n = 0; n < max_buttons; ++n) {
        std::string prefix = "button" + std::to_string(n + 1);
        if (auto t = to_text(field(j, prefix + "_title"))) r.button_title[n] = *t;
        r.button_cmd[n] = text_field(j, prefix + "_cmd");
    }
    r.adid = field(j, "adid");
    r.ad_tag = field(j, "ad_tag");
    r.ad_method = field(j, "ad_method");
    r.reward_count = field(j, "reward_count");
    r.reward_name = field(j, "reward_name");
    r.reward_var = field(j, "reward_var");
    return r;
}

nlohmann::json action_record::ad_fields() const {
    return {{"adid", adid}, {"ad_tag", ad_tag}, {"ad_method", ad_method}};
}

mod_action::mod_action(registry& reg)
    : _engine(reg.engine()), _utils(reg.get<mod_utils>()),
      _data(reg.get<mod_data>()), _iap(reg.get<mod_iap>()),
      _analytics(reg.get<mod_log_event>()),
      _appinfo(reg.get<mod_appinfo>()), _lang(reg.get<mgr_lang>()),
      _ads_utils(reg.get<ad_links>("kobaltix.mod_ads_utils")), _log(reg.get<log>()) {}

void mod_action::init() {
    _actions.clear();
    _running = false;
    _current = false;
}

bool mod_action::is_duplicate(const action_record& record) const {
    if (!record.type || !record.name) return false;
    for (const auto& queued : _actions)
        if (queued.type == record.type && queued.name == record.name) return true;
    return false;
}

void mod_action::append(action_record record) {
    if (is_duplicate(record)) {
        _log.debug("action dropped as a duplicate", *record.type, *record.name);
        return;
    }
    _actions.push_back(std::move(record));
}

void mod_action::run_actions(const std::vector<action_record>& records, bool hold) {
    for (const auto& r : records) append(r);
    if (!hold) run_next_action();
}

void mod_action::run_actions(const nlohmann::json& records, bool hold) {
    std::vector<action_record> list;
    if (records.is_array())
        for (const auto& r : records) list.push_back(action_record::from_json(r));
    run_actions(list, hold);
}

void mod_action::run_action(action_record record, bool hold) {
    append(std::move(record));
    if (!hold) run_next_action();
}

void mod_action::run_reward_action(const nlohmann::json& count, const nlohmann::json& reward_name,
                                   const nlohmann::json& reward_var, bool hold) {
    action_record r;
    r.type = "msgbox";
    r.title = _lang.getString("reward_action_title");
    r.content = _lang.getString("reward_action_content", {{"reward_count", count}, {"reward_name", reward_name}});
    r.button_title[0] = "OK";
    r.button_cmd[0] = "reward," + text_or(count);
    r.reward_var = reward_var;
    r.reward_count = count;
    run_action(std::move(r), hold);
}

void mod_action::run_next_action() {
    if (_running) return;
    _running = true;
    if (_actions.empty()) {
        _running = false;
        return;
    }
    _current = true;
    const action_record& head = _actions.front();
    if (head.type != "msgbox") {
        action_done();
        return;
    }
    show_msgbox(head);
}

void mod_action::delay_run_next_action() {
    _engine.timers().after(_life.ref(), next_action_delay_ms, [this] { _utils.scall([this] { run_next_action(); }); });
}

void mod_action::show_msgbox(const action_record& record) {
    if (auto id = to_text(record.id); id && is_set(_data.get("sys", noshow_prefix + *id))) {
        action_done();
        return;
    }
    std::vector<std::string> buttons;
    for (const auto& title : record.button_title)
        if (title) buttons.push_back(*title);

    platform::event ev = make_kobaltix_event("alert_show", record.name.value_or(""));
    _utils.dispatch_event_to_all_scene_and_popup(ev);

    size_t count = buttons.size();
    _engine.dialogs().show_alert(record.title, record.content, buttons,
                                 _life.guard([this, count](const platform::event& ev) { on_answer(ev, count); }));
}

void mod_action::on_answer(const platform::event& ev, size_t button_count) {
    if (!_current) return;
    // The system's dismissal (Android's back key) takes the middle of three buttons, else the first.
    size_t button = button_count == 3 ? 2 : 1;
    if (ev.data.value("action", "") == "clicked") button = static_cast<size_t>(integer_or(field(ev.data, "index"), 1));
    run_cmd(button);
}

void mod_action::run_cmd(size_t button) {
    // Whatever the command does, the record is finished: a failing command must not stall
    // the queue behind it.
    const action_record record = _actions.front();
    if (button >= 1 && button <= action_record::max_buttons && record.button_cmd[button - 1]) {
        std::vector<std::string> pieces = mod_utils::split_string(*record.button_cmd[button - 1], ",");
        std::string cmd = pieces.empty() ? "" : pieces[0];
        std::string value = pieces.size() > 1 ? pieces[1] : "";
        _utils.scall([&] { run_command(record, button, cmd, value); });
    }
    action_done();
}

void mod_action::run_command(const action_record& record, size_t button, const std::string& cmd,
                             const std::string& value) {
    if (cmd == "noshow") {
        if (auto id = to_text(record.id)) _data.set("sys", noshow_prefix + *id, 1);
    } else if (cmd == "updateapp") {
        _ads_utils.open_ad_url({{"adid", 0}, {"aid", app_id()}, {"ad_method", ""}});
    } else if (cmd == "installapp") {
        nlohmann::json params = record.ad_fields();
        params["aid"] = value;
        _analytics.log_event("Message", without_nulls(params));
        _ads_utils.open_ad_url({{"adid", record.adid}, {"ad_method", record.ad_method}, {"aid", value}});
    } else if (cmd == "rate") {
        exe_cmd_rate(record);
        _data.set("sys", "rated", 1);
    } else if (cmd == "reward") {
        cmd_reward(record, value);
    } else if (cmd == "callback") {
        if (const auto& fn = record.button_func[button - 1]) _utils.scall(fn);
    }
}

void mod_action::cmd_reward(const action_record& record, const std::string& value) {
    // A notice that names no counter, or no amount, grants nothing: the player is told of no
    // reward that never arrives, and no "task_done" claims one.
    std::optional<std::string> var = to_text(record.reward_var);
    if (!var || var->empty()) {
        _log.error("reward action without reward_var", value);
        return;
    }
    if (!to_amount(nlohmann::json(value)) || !_iap.iap_inc_var(*var, value)) {
        _log.error("reward action with a bad amount", *var, value);
        return;
    }
    platform::event ev = make_kobaltix_event("kad", "task_done",
                                             {{"reward_var", record.reward_var}, {"reward_count", record.reward_count}});
    _utils.dispatch_event_to_all_scene_and_popup(ev);
}

void mod_action::exe_cmd_rate(const action_record& record) {
    nlohmann::json params = record.ad_fields();
    params["aid"] = app_id();
    _analytics.log_event("Rate", without_nulls(params));
    _ads_utils.open_ad_url({{"adid", record.adid}, {"ad_method", record.ad_method}, {"aid", app_id()}});
    if (!record.reward_count.is_null() && !record.reward_name.is_null() && !record.reward_var.is_null())
        run_reward_action(record.reward_count, record.reward_name, record.reward_var, false);
}

void mod_action::action_done() {
    _current = false;
    _running = false;
    if (!_actions.empty()) _actions.pop_front();
    delay_run_next_action();
}

nlohmann::json mod_action::app_id() const { return _appinfo.get_appinfo("aid"); }

}  // namespace kx
