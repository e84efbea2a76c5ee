/*
 * Turns the first record of the "rate" ad list into a message box, or into the look and press of a
 * button. prepare_rate loads that list into _ad_data and decides whether a prompt may appear; show
 * then works from the same _ad_data, so the check has to run first. show_rate_use makes both calls
 * itself after a short delay, while set_rate_button runs the check for its fresh list. Prompts go
 * to mod_action as action records; a button press reaches the rate command directly or passes to
 * the task slot.
 */
#include "kobaltix/ads/mod_ad_rate.h"

#include "kobaltix/ads/ad_reward.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/core/lifetime.h"
#include "platform/services/engine.h"

namespace kx {

struct mod_ad_rate::impl {
    explicit impl(registry& r)
        : reg(r), engine(r.engine()), data(r.get<mod_data>()), appinfo(r.get<mod_appinfo>()),
          ads_data(r.get<mod_ads_data>()), ads_utils(r.get<mod_ads_utils>()), utils(r.get<mod_utils>()),
          log_(r.get<log>()) {}
    // Pending callbacks use this struct and the slot around it, so they are cancelled before
    // either is gone.
    ~impl() { engine.timers().cancel_owned_by(life.key()); }

    registry& reg;
    platform::engine& engine;
    mod_data& data;
    mod_appinfo& appinfo;
    mod_ads_data& ads_data;
    mod_ads_utils& ads_utils;
    mod_utils& utils;
    log& log_;
    ad_params params;

    // The task slot writes the same stored flag, so a rating made through a task counts here too.
    bool rated() const { return is_set(data.get("sys", "rated")); }

    // The reward prompt and the use rules act only while the counter that the app names
    // still runs on its start value; no name at all counts as a stored one.
    bool counter_allows() {
        std::string name = text_or(appinfo.get_appparams("ar_disable_varname"));
        return !reg.get<mod_iap>().iap_is_paid_var_name(name);
    }

    // life owns the timer, which is how the destructor's cancel finds it.
    void after(int64_t ms, std::function<void()> fn) {
        engine.timers().after(life.ref(), ms, [this, fn = std::move(fn)] { utils.scall(fn); });
    }

    // The strings of a prompt built from the record's method; a missing one shows the
    // missing-key text and is logged by the string tables.
    std::string text(const std::string& method, const std::string& part, const nlohmann::json& values, bool plural) {
        // Method "trw" with part "title" gives task_trw_title, or task_trw_title_pl for a plural.
        // The task slot's alert builds its keys by the same pattern, so both must change together.
        std::string key = "task_" + method + "_" + part + (plural ? "_pl" : "");
        return reg.get<mgr_lang>().getString(key, values);
    }

    void reward_prompt(const nlohmann::json& record, const ad_reward& reward, const std::string& tag,
                       const ad_params& p) {
        std::string method = text_or(field(record, "ad_method"));
        std::string app_name = mod_utils::get_main_appname(text_or(appinfo.get_appinfo("target_name")));
        nlohmann::json values = reward_placeholders(app_name, reward);
        // A count of 1 takes the singular title and content, 2 or more the plural ones; the button
        // labels have one form.
        bool plural = reward.count > 1;
        action_record a;
        a.type = "msgbox";
        a.name = "rate";
        a.ad_tag = tag;
        a.title = text(method, "title", values, plural);
        a.content = text(method, "content", values, plural);
        a.button_title[0] = text(method, "no_button", values, false);
        a.button_cmd[0] = "callback";
        // Declining lets the caller go on through call_back_func, unless cancel_noads is set. p is
        // captured by value, since the alert is answered after this function has returned.
        a.button_func[0] = [p] {
            if (!p.cancel_noads && p.call_back_func) p.call_back_func();
        };
        a.button_title[1] = text(method, "yes_button", values, false);
        // The accept button names a command instead of a function, so the reward and the ids
        // travel in the action record itself.
        a.button_cmd[1] = "rate";
        a.reward_var = reward.var;
        a.reward_name = reward.name;
        a.reward_count = reward.count;
        a.adid = field(record, "adid");
        a.ad_method = field(record, "ad_method");
        reg.get<mod_action>().run_action(std::move(a), false);
    }

    void plain_prompt(const nlohmann::json& record, const std::string& tag) {
        const auto& msg = field(record, "msg");
        // Tested before the keyed writes below, since indexing a JSON string or number by key
        // throws.
        if (!msg.is_object()) {
            log_.error("mod_ad_rate: a rate record without its alert", field(record, "adid"));
            return;
        }
        // A copy: the ad data keeps its record as the server wrote it.
        nlohmann::json m = msg;
        // The ids come from the outer record and replace those the alert may carry itself.
        m["adid"] = field(record, "adid");
        m["ad_method"] = field(record, "ad_method");
        m["ad_tag"] = tag;
        action_record a = action_record::from_json(m);
        // The server's alert pays only through the rate command, and only a reward it names
        // in full; half a reward is none.
        auto reward = reward_of(m);
        // These assignments replace whatever from_json left in the three fields, so they are
        // either all set or all null.
        a.reward_count = reward ? nlohmann::json(reward->count) : nlohmann::json();
        a.reward_name = reward ? nlohmann::json(reward->name) : nlohmann::json();
        a.reward_var = reward ? nlohmann::json(reward->var) : nlohmann::json();
        reg.get<mod_action>().run_action(std::move(a), false);
    }

    // The rate button's press, once its short delay has passed.
    void press_rate_button(button_kind kind, nlohmann::json record, const ad_params& p,
                           platform::display_object& button) {
        // The button goes before the callback and the rating run, so the same button cannot be
        // pressed again meanwhile.
        button.visible = false;
        if (p.call_back_func) utils.scall(p.call_back_func);
        if (kind == button_kind::task) {
            auto& hub = reg.get<mod_ads>();
            // The params are empty because call_back_func has run already. "rate_button" is not
            // one of the task slot's offer tags, so that slot opens its whole list instead of an
            // alert.
            hub.slots().task->show(ad_scene(button), "rate_button", "rate_button", ad_params{});
            return;
        }
        // The press itself counts as the rating: the flag is stored before the command runs, and
        // no answer from the store is awaited.
        data.set("sys", "rated", 1);
        // record is this function's own copy, so the tag does not reach _ad_data.
        record["ad_tag"] = "rate_button";
        action_record a = action_record::from_json(record);
        auto reward = reward_of(record);
        a.reward_count = reward ? nlohmann::json(reward->count) : nlohmann::json();
        a.reward_name = reward ? nlohmann::json(reward->name) : nlohmann::json();
        a.reward_var = reward ? nlohmann::json(reward->var) : nlohmann::json();
        reg.get<mod_action>().exe_cmd_rate(a);
    }

    // Owns the slot's delayed work, so none of it outlives the slot; guards its button.
    platform::lifetime life;
};

mod_ad_rate::mod_ad_rate(registry& reg) : _impl(std::make_unique<impl>(reg)) {}
mod_ad_rate::~mod_ad_rate() = default;

// A stored rating or opt-out returns before the list is read, which leaves _ad_data as the last
// check left it.
bool mod_ad_rate::prepare_rate(const ad_scene*, const std::string& tag, const ad_params&) {
    if (_impl->rated() || is_set(_impl->data.get("sys", "noshow_msgbox_rate"))) return false;
    auto list = _impl->ads_data.get_ad_list("rate");
    // A missing list, or one that is not an array, becomes an empty array, so users of _ad_data
    // need to test only for empty.
    _ad_data = list && list->is_array() ? *list : nlohmann::json::array();
    if (_ad_data.empty()) return false;
    // After a hint only a reward can be offered, and the rule's schedule does not apply.
    if (tag == "usehint") return reward_of(_ad_data[0]).has_value();
    // Asked last, because the question itself moves the rule's counter and a refusal above must
    // not count.
    return _impl->ads_utils.ad_tag_should_show("ar", tag);
}

void mod_ad_rate::show(const ad_scene*, const std::string& tag, const ad_params& params) {
    _impl->params = params;
    if (_ad_data.empty()) return;
    // A copy, independent of _ad_data, which the next prepare_rate may replace.
    const nlohmann::json record = _ad_data[0];
    _impl->data.set("sys", "last_ad_ar_time", _impl->engine.clk().epoch_seconds());
    auto reward = reward_of(record);
    // A reward named only in part and a counter that no longer allows one both lead to the
    // server's own alert.
    if (reward && _impl->counter_allows()) _impl->reward_prompt(record, *reward, tag, params);
    else _impl->plain_prompt(record, tag);
}

// True means that the delayed check was scheduled, not that a prompt is up; call_back_func is then
// left to the delayed part. On false it has already run, so the caller must not run it again.
bool mod_ad_rate::show_rate_use(const ad_scene*, const std::string& tag, const std::string& key,
                                const ad_params& params) {
    _impl->params = params;
    auto& level = _impl->reg.get<mgr_level>();
    if (!level.clicked) {
        if (params.call_back_func) params.call_back_func();
        return false;
    }
    auto mode = to_number(_impl->appinfo.get_appparams(key));
    if (mode && *mode == 1 && _impl->counter_allows()) {
        // tag and params are copied, since the caller's references may be dead after the delay.
        // The list and the rule are asked only then.
        _impl->after(use_delay_ms, [this, tag, params] {
            auto& level = _impl->reg.get<mgr_level>();
            if (!prepare_rate(nullptr, tag, params)) {
                level.clicked = false;
                if (params.call_back_func) params.call_back_func();
                return;
            }
            show(nullptr, tag, params);
            // The flag outlasts the prompt's start and falls about 300 ms after the call:
            // use_delay_ms (200) plus clear_clicked_ms (100).
            _impl->after(clear_clicked_ms, [this] { _impl->reg.get<mgr_level>().clicked = false; });
        });
        return true;
    }
    // After a hint the flag stays, so the level's end may still use it.
    if (key == "ar_levelend_use") level.clicked = false;
    if (params.call_back_func) params.call_back_func();
    return false;
}

// Depends on its arguments alone. In mode 3 an unrated player gets reward, a rated one gets task
// while tasks exist and none otherwise. An unknown mode, including the 0 that stands for a missing
// parameter, gives none.
mod_ad_rate::button_kind mod_ad_rate::rate_button_kind(int64_t mode, bool rated, bool tasks) {
    switch (mode) {
        case 1: return rated ? button_kind::none : button_kind::normal;
        case 2: return rated ? button_kind::none : button_kind::reward;
        case 3: return !rated ? button_kind::reward : tasks ? button_kind::task : button_kind::none;
        case 4: return tasks ? button_kind::task : button_kind::none;
        default: return button_kind::none;
    }
}

void mod_ad_rate::set_rate_button(platform::display_object& button, const ad_params& params) {
    int64_t mode = integer_or(_impl->appinfo.get_appparams("ar_levelend_button"), 0);
    // Hidden first, so the return for kind none leaves no button from an earlier call on screen.
    button.visible = false;
    // Its answer is not wanted: the check refreshes the list and moves the rule's counter.
    prepare_rate(nullptr, "", ad_params{});
    auto node = tui_node::node_of(button);
    if (node)
        for (const char* child : {"spr_task", "spr_reward", "spr_normal"}) node->set_child_visible(child, false);
    // Without a record an empty object is used; it names no reward, so the reward kind turns into
    // normal below.
    nlohmann::json record = _ad_data.empty() ? nlohmann::json::object() : _ad_data[0];
    auto tasks = _impl->reg.get<mod_ads>().slots().task->get_task_data();
    button_kind kind = rate_button_kind(mode, _impl->rated(), tasks && tasks->is_array() && !tasks->empty());
    auto reward = reward_of(record);
    // A button that promises a reward the record does not name would pay nothing: it asks
    // for a plain rating instead.
    if (kind == button_kind::reward && !reward) kind = button_kind::normal;
    if (kind == button_kind::none) return;

    button.visible = true;
    auto& lang = _impl->reg.get<mgr_lang>();
    std::string title, sprite;
    if (kind == button_kind::normal) {
        title = lang.getString("rate_button_normal");
        sprite = "spr_normal";
    } else if (kind == button_kind::reward) {
        // reward is set here, because the kind was changed to normal above when the record named
        // none.
        title = lang.getString("rate_button_reward",
                               nlohmann::json{{"reward_name", reward->name}, {"reward_count", reward->count}});
        sprite = "spr_reward";
    } else {
        title = lang.getString("rate_button_task");
        sprite = "spr_task";
    }
    if (!node) return;
    if (auto label = node->find("lbl_ratetitle")) label->setText(title);
    node->set_child_visible(sprite, true);

    // The button may be removed during the delay after a press; the weak reference then fails to
    // lock and the press is dropped.
    platform::object_ref weak_button = button.weak_from_this();
    // kind, record and params are copied into the listener, so a later refresh of the list does
    // not change what this button does.
    platform::listener pressed = _impl->utils.protect_press_func(
        button_window_ms, _impl->life.guard_or(true, [this, weak_button, kind, record, params](platform::event&) {
            _impl->reg.get<mgr_audio>().playSound("kobaltix_click");
            _impl->engine.timers().after(_impl->life.ref(), button_delay_ms, [this, weak_button, kind, record, params] {
                auto b = weak_button.lock();
                if (!b) return;
                _impl->utils.scall([&] { _impl->press_rate_button(kind, record, params, *b); });
            });
            return true;
        }));
    // Only the end of a touch acts as a press. The beginning is claimed without acting, and other
    // phases are left alone.
    node->set_press_handler([pressed](tui_event& e) {
        if (e.phase == "began") return true;
        if (e.phase != "ended") return false;
        platform::event ev;
        ev.phase = "ended";
        return pressed(ev);
    });
}

}  // namespace kx
