/*
 * Offers tasks that pay a reward and carries out the chosen one. show takes in the list checked by
 * get_task_data, then opens the list popup or puts up an alert for the first record. An accepted
 * alert raises an input mask and passes its record to _process_task, which acts by the record's
 * method. The mask comes down through the task itself, the app's resume or a timeout. The list,
 * params, tag and mask are shared in impl, whose lifetime guards the delayed work.
 */
#include "kobaltix/ads/mod_ad_task.h"

#include "kobaltix/ads/ad_reward.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/services/engine.h"

#include <algorithm>

namespace kx {

namespace {

nlohmann::json without_nulls(nlohmann::json params) {
    // erase returns the next position, so the loop steps forward itself only when nothing was
    // erased.
    for (auto it = params.begin(); it != params.end();) it = it->is_null() ? params.erase(it) : std::next(it);
    return params;
}

bool is_task_method(const std::string& m) { return m == "tko" || m == "tvg" || m == "trw" || m == "tfb"; }

// For these tags the app parameter "at_" plus the tag chooses what show does; other tags open the
// list directly.
bool is_offer_tag(const std::string& tag) {
    return tag == "buyfree" || tag == "buyclose" || tag == "pointfree" || tag == "pointclose";
}

}  // namespace

struct mod_ad_task::impl {
    explicit impl(registry& r)
        : reg(r), engine(r.engine()), data(r.get<mod_data>()), appinfo(r.get<mod_appinfo>()),
          ads_data(r.get<mod_ads_data>()), ads_utils(r.get<mod_ads_utils>()), utils(r.get<mod_utils>()),
          log_(r.get<log>()) {}
    // The mask hangs on the stage, not on the slot, so it has to be removed here or it would go on
    // taking the player's input.
    ~impl() {
        engine.timers().cancel_owned_by(life.key());
        resume_listener.reset();
        if (mask) mask->remove_self();
    }

    registry& reg;
    platform::engine& engine;
    mod_data& data;
    mod_appinfo& appinfo;
    mod_ads_data& ads_data;
    mod_ads_utils& ads_utils;
    mod_utils& utils;
    log& log_;

    std::string ad_tag;
    ad_params params;
    nlohmann::json task_data = nlohmann::json::array();
    bool task_list_showed = false;
    std::function<void()> close_callback;
    std::shared_ptr<platform::rect> mask;
    std::optional<platform::timer_id> mask_timer;
    // One listener for the run, however many tasks start: each only hides the mask.
    platform::subscription resume_listener;

    // Returns the id so that a single timer, such as the mask's timeout, can be cancelled by
    // itself.
    platform::timer_id after(int64_t ms, std::function<void()> fn) {
        return engine.timers().after(life.ref(), ms, [this, fn = std::move(fn)] { utils.scall(fn); });
    }
    std::string app_name_of(const nlohmann::json& record) {
        // A rating task is about this app, so its name comes from the app info; other tasks name
        // their app in the record.
        if (text_or(field(record, "ad_method")) == "trw") return text_or(appinfo.get_appinfo("target_name"));
        return text_or(field(record, "appname"));
    }
    void log_event(const std::string& name, nlohmann::json params) {
        reg.get<mod_log_event>().log_event(name, without_nulls(params));
    }
    // A reward notice for exactly what the record names.
    void reward_notice(const ad_reward& reward) {
        reg.get<mod_action>().run_reward_action(reward.count, reward.name, reward.var, false);
    }
    // The rate reward is gone once the player rated: out of the list the popup draws too.
    void forget_rating_tasks() {
        auto& list = task_data;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const nlohmann::json& r) { return text_or(field(r, "ad_method")) == "trw"; }),
                   list.end());
    }

    // Owns the slot's delayed work; guards the prompt's buttons, the video's end and the
    // resume listener.
    platform::lifetime life;
};

mod_ad_task::mod_ad_task(registry& reg) : _impl(std::make_unique<impl>(reg)) {}
mod_ad_task::~mod_ad_task() = default;

const nlohmann::json& mod_ad_task::task_data() const { return _impl->task_data; }
bool mod_ad_task::task_list_showed() const { return _impl->task_list_showed; }
void mod_ad_task::set_task_list_showed(bool shown) { _impl->task_list_showed = shown; }
const ad_params& mod_ad_task::params() const { return _impl->params; }

std::function<void()> mod_ad_task::take_close_callback() {
    auto fn = std::move(_impl->close_callback);
    // A moved-from std::function has no specified content, so it is emptied explicitly; a second
    // take then gets nothing to run.
    _impl->close_callback = nullptr;
    return fn;
}

// No value means there is no list at all, while an empty array means that no record in it is on
// offer; show stops at the first and may still open the popup for the second.
std::optional<nlohmann::json> mod_ad_task::get_task_data() {
    auto list = _impl->ads_data.get_ad_list("task");
    if (!list || !list->is_array()) return std::nullopt;
    nlohmann::json out = nlohmann::json::array();
    // A task the player cannot do or that would pay nothing named is not offered at all.
    for (auto& r : *list) {
        if (!is_task_method(text_or(field(r, "ad_method"))) || !reward_of(r)) {
            _impl->log_.error("mod_ad_task: a task record of a wrong shape", field(r, "adid"));
            continue;
        }
        out.push_back(std::move(r));
    }
    auto cap = to_number(_impl->appinfo.get_appparams("at_tko_max_num"));
    if (!cap) return out;
    bool videos = is_show_vungle();
    int64_t installs = 0;
    nlohmann::json kept = nlohmann::json::array();
    for (auto& r : out) {
        std::string method = text_or(field(r, "ad_method"));
        // With a cap of 2 and three tko records the counter reaches 1, 2 and 3, and the third is
        // dropped; list order decides which stay. Records of other methods do not move the
        // counter.
        if (method == "tko" && ++installs > *cap) continue;
        if (method == "tvg" && !videos) continue;
        kept.push_back(std::move(r));
    }
    return kept;
}

// The debug value wins over the app parameter. With an interval of 600 and a last video at 1000
// the answer is false up to 1599 and true from 1600; when either value is missing it is true.
bool mod_ad_task::is_show_vungle() {
    auto interval = to_number(_impl->data.get("sys", "debug_interval_vungle"));
    if (!interval) interval = to_number(_impl->appinfo.get_appparams("at_vungle_interval"));
    auto last = to_number(_impl->data.get("sys", "last_ad_vungle_time"));
    if (!interval || !last) return true;
    return static_cast<double>(_impl->engine.clk().epoch_seconds()) - *last >= *interval;
}

void mod_ad_task::open_task_list(std::function<void()> close_callback) {
    // An empty callback replaces an older one too, so a list opened without a callback cannot run
    // a stale one. The style comes from the stored params, which show sets before it gets here.
    _impl->close_callback = std::move(close_callback);
    popup_options o;
    o.isModal = true;
    o.params = {{"style", _impl->params.style}};
    _impl->reg.get<mgr_popup>().show(list_popup, o);
}

void mod_ad_task::show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                       const ad_params& params) {
    _impl->ad_tag = tag;
    _impl->params = params;
    auto data = get_task_data();
    // Without a list the earlier task_data stays in place.
    if (!data) return;
    _impl->task_data = *data;
    std::string scene_name;
    // A popup and a screen keep their names in different places; with neither, the logged name
    // stays empty.
    if (auto* popup = dynamic_cast<dlg_scene*>(scene.object())) scene_name = popup->sceneName();
    else if (scene.screen()) scene_name = scene.screen()->name();
    // Logged before the mode is read, so a show that ends without an alert or a list is counted as
    // well.
    _impl->log_event("ShowTask", {{"scene_name", scene_name},
                                  {"button_name", button_name},
                                  {"ad_tag", tag},
                                  {"playseconds", _impl->utils.get_play_seconds()},
                                  {"max_level", _impl->utils.get_max_level()}});
    if (!is_offer_tag(tag)) {
        open_task_list(params.close_list_callback);
        return;
    }
    // For "buyfree" this reads at_buyfree: 1 puts up the alert, 2 opens the list, 3 puts up the
    // alert and opens the list if the player declines. Other values do nothing.
    auto mode = to_number(_impl->appinfo.get_appparams("at_" + tag));
    if (!mode) return;
    if (*mode == 2) {
        open_task_list({});
        return;
    }
    if (*mode != 1 && *mode != 3) return;
    if (_impl->task_data.empty()) return;
    // A copy: what the alert does may take a new list in.
    nlohmann::json first = _impl->task_data[0];
    task_alert(first, *mode == 3);
}

void mod_ad_task::task_alert(const nlohmann::json& record, bool list_on_decline) {
    auto reward = reward_of(record);
    if (!reward) return;
    std::string method = text_or(field(record, "ad_method"));
    nlohmann::json values = reward_placeholders(_impl->app_name_of(record), *reward);
    bool plural = reward->count > 1;
    auto& lang = _impl->reg.get<mgr_lang>();
    auto text = [&](const std::string& part, bool may_plural) {
        return lang.getString("task_" + method + "_" + part + (may_plural && plural ? "_pl" : ""), values);
    };
    action_record a;
    a.type = "msgbox";
    a.name = method == "trw" ? "rate" : "task";
    a.title = text("title", true);
    a.content = text("content", true);
    a.button_title[0] = text("no_button", false);
    a.button_cmd[0] = "callback";
    a.button_title[1] = text("yes_button", false);
    a.button_cmd[1] = "callback";
    // The alert is queued and may be answered late, hence the guard on both buttons.
    a.button_func[0] = _impl->life.guard([this, list_on_decline] {
        if (list_on_decline) open_task_list({});
        mask_hide();
    });
    // The record is copied for the same reason. The mask goes up before the delay, so the player
    // cannot press something else while the task is about to start.
    a.button_func[1] = _impl->life.guard([this, record] {
        mask_show();
        _impl->after(accept_delay_ms, [this, record] { _process_task(record); });
        hide_mask_on_resume();
    });
    _impl->reg.get<mod_action>().run_action(std::move(a), false);
}

// callback runs once the page was asked for in the trw and tko branches, but in the tvg branch
// only when the video pays.
void mod_ad_task::_process_task(const nlohmann::json& record, std::function<void()> callback) {
    auto run_callback = [this, callback] {
        if (callback) _impl->utils.scall(callback);
    };
    _impl->log_event("ClickTask", {{"adid", field(record, "adid")},
                                   {"ad_tag", _impl->ad_tag},
                                   {"ad_method", field(record, "ad_method")},
                                   {"aid", field(record, "aid")}});
    std::string method = text_or(field(record, "ad_method"));
    auto reward = reward_of(record);
    // The rating opens this app's own page, so a copy of the record gets this app's aid; the other
    // branches use the record unchanged.
    nlohmann::json own = record;
    own["aid"] = _impl->appinfo.get_appinfo("aid");
    if (method == "trw") {
        // On a device the mask stays until the app resumes or the timeout ends it.
        if (_impl->utils.is_simulator()) mask_hide();
        // The flag, the list and the reward notice are settled before the page opens, since the
        // app may then leave the foreground.
        _impl->data.set("sys", "rated", 1);
        _impl->forget_rating_tasks();
        if (reward) _impl->reward_notice(*reward);
        _impl->ads_utils.open_ad_url(own);
        run_callback();
    } else if (method == "tko") {
        mask_hide();
        _impl->ads_utils.open_ad_url(record);
        run_callback();
    } else if (method == "tvg") {
        // After an accepted alert the mask is up already and this changes nothing, so its timeout
        // still counts from the alert.
        mask_show();
        _impl->after(video_delay_ms, [this, reward, run_callback] {
            // One video, one reward: the simulator's pay and a device's report of the end
            // (which may come more than once) share this flag.
            auto paid = std::make_shared<bool>(false);
            // pay is copied into the native callback; paid is a shared pointer, so the copies see
            // one flag.
            auto pay = [this, reward, paid, run_callback] {
                if (*paid) return;
                *paid = true;
                if (reward) _impl->reward_notice(*reward);
                run_callback();
            };
            if (_impl->utils.is_simulator()) {
                _impl->data.set("sys", "last_ad_vungle_time", _impl->engine.clk().epoch_seconds());
                pay();
                mask_hide();
            }
            _impl->reg.get<mod_kxext>().ad_rewardedvideo_show(_impl->life.guard([this, pay](bool watched) {
                if (watched) pay();
                // The mask goes whether or not the video was watched to its end.
                _impl->after(video_mask_ms, [this] { mask_hide(); });
            }));
        });
    }
}

void mod_ad_task::mask_show() {
    // One mask at a time: a second call neither stacks another nor restarts the timeout.
    if (_impl->mask) return;
    auto& stage = *_impl->engine.stage();
    double w = _impl->engine.content_width(), h = _impl->engine.content_height();
    auto mask = stage.make<platform::rect>(w, h);
    mask->id = "kx_task_mask";
    // The rectangle is placed by its centre: a content area of 320 by 480 puts it at 160, 240 and
    // covers the whole area.
    mask->x = w / 2;
    mask->y = h / 2;
    // Nearly transparent, so the mask takes input without visibly darkening the game.
    mask->fill = {0.0f, 0.0f, 0.0f, 0.01f};
    mask->hit_testable = true;
    auto swallow = [](platform::event&) { return true; };
    mask->add_listener("touch", swallow);
    mask->add_listener("tap", swallow);
    _impl->mask = mask;
    // A store page or video that never opens sends no resume: the player gets the game back.
    _impl->mask_timer = _impl->after(mask_timeout_ms, [this] {
        // This timer has just fired, so its id is dropped first and mask_hide has none to cancel.
        _impl->mask_timer.reset();
        if (!_impl->mask) return;
        _impl->log_.error("mod_ad_task: no return from the task; the input mask goes");
        mask_hide();
    });
}

void mod_ad_task::mask_hide() {
    // Cancelled with its mask, or an old timeout could take down a mask raised later.
    if (_impl->mask_timer) _impl->engine.timers().cancel(*_impl->mask_timer);
    _impl->mask_timer.reset();
    if (!_impl->mask) return;
    _impl->mask->remove_self();
    _impl->mask.reset();
}

bool mod_ad_task::mask_shown() const { return _impl->mask != nullptr; }

void mod_ad_task::hide_mask_on_resume() {
    // The subscription is kept after the first task, so later tasks reuse it instead of adding
    // listeners.
    if (_impl->resume_listener) return;
    auto on_resume = _impl->life.guard_or(false, [this](platform::event& ev) {
        // Returns false on both paths, so the event is not claimed and other listeners can still
        // act on the resume.
        if (ev.data.value("type", "") != "applicationResume") return false;
        _impl->after(resume_mask_ms, [this] { mask_hide(); });
        return false;
    });
    _impl->resume_listener = _impl->engine.runtime().listen("system", std::move(on_resume));
}

}  // namespace kx
