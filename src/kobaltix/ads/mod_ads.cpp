/*
 * Gives the game one entry point for its ads and passes each request to the slot that carries it
 * out. The constructor fills the slots from the registry, and init() starts the ad extension,
 * whose events come back through on_kxext_event() and become audio pauses, timer changes, stored
 * times and kad events for the screens. A rewarded video is answered once through the extension's
 * stored listener. Callbacks handed to the slots first pass guarded(), which ties them to this
 * object's life. Wishes for a banner, corner or bar are kept on the scene's own object, with _kept
 * holding what JSON cannot.
 */
#include "kobaltix/ads/mod_ads.h"

#include "kobaltix/ads/ads_admob.h"
#include "kobaltix/ads/ads_chartboost.h"
#include "kobaltix/ads/ads_vungle.h"
#include "kobaltix/ads/mod_ad_banner.h"
#include "kobaltix/ads/mod_ad_message.h"
#include "kobaltix/ads/mod_ad_rate.h"
#include "kobaltix/ads/mod_ad_task.h"
#include "kobaltix/ads/mod_ad_embed.h"
#include "kobaltix/ads/mod_ad_more.h"
#include "kobaltix/ads/mod_ad_morecorner.h"
#include "kobaltix/ads/mod_ad_xbar.h"
#include "kobaltix/ads/mod_complete.h"
#include "kobaltix/ads/mod_ad_screen.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_kxext.h"

namespace kx {

namespace {

// The framework's own banner and full-screen modules behind their slot interfaces.
class own_banner : public banner_slot {
public:
    // The adapter only refers to the module and does not own it, so the module has to outlive the
    // slot.
    explicit own_banner(mod_ad_banner& m) : _m(m) {}
    void show(const ad_scene& scene, const std::string& tag, const ad_params& params) override {
        _m.show(scene, tag, params);
    }
    void update(const ad_scene& scene) override { _m.update(scene); }
    void hide() override { _m.hide(); }
    void pause() override { _m.pause(); }
    void resume() override { _m.resume(); }
    bool get_banner_show() const override { return _m.get_banner_show(); }

private:
    mod_ad_banner& _m;
};

class own_screen : public screen_slot {
public:
    explicit own_screen(mod_ad_screen& m) : _m(m) {}
    // The scene is a pointer here, unlike in the banner slot, because a full-screen ad may be
    // asked for without a screen; null is passed on as it is.
    void show(const ad_scene* scene, const std::string& tag, const ad_params& params) override {
        _m.show(scene, tag, params);
    }
    void hide() override { _m.hide(); }
    bool is_showing() const override { return _m.is_showing(); }
    void screen_timer_begin() override { _m.screen_timer_begin(); }
    void screen_timer_cancel() override { _m.screen_timer_cancel(); }
    void screen_timer_pause() override { _m.screen_timer_pause(); }
    void screen_timer_resume() override { _m.screen_timer_resume(); }

private:
    mod_ad_screen& _m;
};

// For kind "banner" this gives "__kx_banner_ad_tag" and "__kx_banner_params". set_wish() and
// wish_params() must build the names alike, or a stored wish is not found again.
std::string field_name(const std::string& kind, const char* suffix) { return "__kx_" + kind + suffix; }

// Tells a reference that once pointed to a shared object, even one now gone, from one that never
// did. expired() is true for both, but only an empty reference is equivalent to a fresh one in
// owner order.
bool is_shared(const platform::object_ref& ref) {
    return ref.owner_before(platform::object_ref{}) || platform::object_ref{}.owner_before(ref);
}

}  // namespace

// The banner and full-screen modules need adapters; the others implement their slot interface
// themselves. The casts yield null if a name is registered with another class, and the methods
// below use the slots without a test, so each module name must lead to the class named beside it.
mod_ads::mod_ads(registry& reg)
    : _reg(reg), _engine(reg.engine()), _utils(reg.get<mod_utils>()), _data(reg.get<mod_data>()),
      _appinfo(reg.get<mod_appinfo>()), _kxext(reg.get<mod_kxext>()), _ads_utils(reg.get<mod_ads_utils>()),
      _ads_data(reg.get<mod_ads_data>()), _log(reg.get<log>()) {
    _slots.banner = std::make_shared<own_banner>(reg.get<mod_ad_banner>());
    _slots.screen = std::make_shared<own_screen>(reg.get<mod_ad_screen>());
    _slots.rate = std::dynamic_pointer_cast<mod_ad_rate>(reg.require(mod_ad_rate::module_name));
    _slots.message = std::dynamic_pointer_cast<mod_ad_message>(reg.require(mod_ad_message::module_name));
    _slots.task = std::dynamic_pointer_cast<mod_ad_task>(reg.require(mod_ad_task::module_name));
    // Loaded for the run though nothing calls them: network ads go through the extension.
    for (const char* wrapper : {ads_admob::module_name, ads_chartboost::module_name, ads_vungle::module_name})
        reg.require(wrapper);
    _slots.moreapps = std::dynamic_pointer_cast<mod_ad_more>(reg.require(mod_ad_more::module_name));
    _slots.corner = std::dynamic_pointer_cast<mod_ad_morecorner>(reg.require(mod_ad_morecorner::module_name));
    _slots.xbar = std::dynamic_pointer_cast<mod_ad_xbar>(reg.require(mod_ad_xbar::module_name));
    _slots.embed = std::dynamic_pointer_cast<mod_ad_embed>(reg.require(mod_ad_embed::module_name));
    _slots.complete = std::dynamic_pointer_cast<mod_complete>(reg.require(mod_complete::module_name));
}

mod_ads::~mod_ads() = default;

// Whole seconds, the unit of the last_ad times stored under "sys".
int64_t mod_ads::now_s() const { return _engine.clk().epoch_seconds(); }

void mod_ads::init() {
    auto param = [this](const char* key) { return _appinfo.get_appparams(key); };
    nlohmann::json configuration = {
        {"admobbn", param("ad_admob_id")},       {"admobit", param("ad_admob_int_id")},
        {"chartboost", param("ad_chartboost_id")}, {"vungle", param("ad_vungle_id")},
        {"adcolony", param("ad_colony_id")},     {"applovin", param("ad_applovin_id")},
        {"rvsort", param("video_sort")},
    };
    // The guard drops extension events that arrive after this object is gone. The extension is set
    // up before the banner and full-screen modules are started.
    _kxext.ad_init(configuration, _life.guard([this](const nlohmann::json& event) { on_kxext_event(event); }));
    _reg.get<mod_ad_banner>().init();
    _reg.get<mod_ad_screen>().init();
}

// ---- the extension's events

void mod_ads::on_kxext_event(const nlohmann::json& event) {
    // The three rewarded video types come first and treat their errors themselves, because a
    // failed video still owes its caller a result. Errors of the other types end at the test
    // further down.
    std::string type = text_or(field(event, "type"));
    bool is_error = is_set(event, "isError");
    if (type == "rewardedvideo_show") {
        // A new video begins: it is owed one result.
        _video_answered = false;
        if (!is_error) {
            pause_audio(true);
            return;
        }
        auto& lang = _reg.get<mgr_lang>();
        // The alert has no listener of its own: the caller hears about the failure from
        // answer_video() right away, not when the player closes the alert.
        _engine.dialogs().show_alert(lang.getString("adserror_title"), lang.getString("adserror_message"),
                                     {lang.getString("adserror_button")}, nullptr);
        answer_video(false);
        return;
    }
    if (type == "rewardedvideo_hide") {
        pause_audio(false);
        // The time has to be stored before answer_video(), which sets the flag tested here. A hide
        // after a close therefore stores nothing, and a callback that reads the time finds the new
        // one.
        if (!is_error && !_video_answered) _data.set("sys", "last_ad_vungle_time", now_s());
        answer_video(!is_error);
        return;
    }
    // A close counts as not watched, but only if no result went out yet: hide followed by close
    // gives the caller one true, close followed by hide gives one false.
    if (type == "rewardedvideo_close") {
        pause_audio(false);
        answer_video(false);
        return;
    }
    // From here on a failed event changes nothing: no timer is touched, no time is stored and no
    // screen is told.
    if (is_error) return;
    if (type == "interstitial_show") {
        // The timer is off while a network ad covers the screen and begins anew when the ad hides.
        _slots.screen->screen_timer_cancel();
        _data.set("sys", "last_ad_as_time", now_s());
        dispatch_kad("screen_show");
    } else if (type == "interstitial_hide") {
        _slots.screen->screen_timer_begin();
        dispatch_kad("screen_hide");
    } else if (type == "interstitial_clicked") {
        _interstitial_clicked = true;
    } else if (type == "banner_show") {
        on_banner_show();
    } else if (type == "banner_hide") {
        // Screens are told height 0, while the stored banner_height stays as it is for a later
        // banner that reports none.
        dispatch_kad("banner_hide", {{"is_visible", false}, {"height", 0}});
    } else if (type == "moreapps_show" || type == "moreapps_hide") {
        dispatch_kad(type);
    }
}

// Uses the reported height, else the stored one, else the smart banner's. If the extension reports
// 50, then 50 is stored and sent; a later 0 sends 50 again; a 0 with nothing stored sends the
// smart banner height.
void mod_ads::on_banner_show() {
    // A network banner that cannot tell its height keeps the last one it told.
    double height = _kxext.ad_banner_height();
    if (height != 0) {
        _data.set("sys", "banner_height", height);
    } else {
        height = number_or(_data.get("sys", "banner_height"), 0);
        if (height == 0) height = _utils.get_smartbanner_height();
    }
    dispatch_kad("banner_show", {{"is_visible", true}, {"height", height}});
}

void mod_ads::answer_video(bool watched) {
    if (_video_answered) return;
    // Set before the callback runs. If the callback starts the next video, its show event clears
    // the flag; setting it afterwards would mark that new video as answered and swallow its
    // result.
    _video_answered = true;
    // A copy: the callback may start the next video, which replaces the stored one.
    auto callback = _kxext.ad_rewardedvideo_listener();
    _utils.scall(callback, watched);
}

// Shared by the show event, which pauses, and the hide and close events, which resume whether or
// not they carry an error. When no audio manager is bound under this name, nothing happens.
void mod_ads::pause_audio(bool pause) {
    auto* audio = _reg.bound_as<mgr_audio>("mgr_audio");
    if (!audio) return;
    if (pause)
        audio->pauseAudio();
    else
        audio->resumeAudio();
}

// The way out for kad events in this class: the fields are moved into the event, which then goes
// to all scenes and popups.
void mod_ads::dispatch_kad(const std::string& type, nlohmann::json fields) {
    auto ev = make_kobaltix_event("kad", type, std::move(fields));
    _utils.dispatch_event_to_all_scene_and_popup(ev);
}

// ---- scene ad fields

ad_params mod_ads::guarded(const ad_params& params) const {
    ad_params out = params;
    // An empty callback stays empty. Wrapping it would give the slots a function that looks set
    // though the caller passed none.
    if (!params.call_back_func) return out;
    // Two layers: the life guard makes a late call do nothing once this object is gone, and
    // safe_call runs the caller's function under a name. fn is a copy, so the caller's params need
    // not last.
    out.call_back_func =
        _life.guard([this, fn = params.call_back_func] { _utils.safe_call("mod_ads.call_back_func", {}, fn); });
    return out;
}

// Stores a wish in two places: tag and plain params go as JSON into the object's data, where code
// that only has the object can read them, while the parent and the callback go into _kept under
// the object's address and the kind.
void mod_ads::set_wish(const ad_scene& scene, const std::string& kind, const std::string& tag,
                       const ad_params& params) {
    auto* object = scene.object();
    if (!object) return;
    object->data[field_name(kind, "_ad_tag")] = tag;
    object->data[field_name(kind, "_params")] = params.to_json();
    // Each new wish also clears out entries whose objects are gone. An object that was never
    // shared has a reference that counts as expired from the start, so is_shared() keeps its entry
    // from being swept at once.
    for (auto it = _kept.begin(); it != _kept.end();)
        it = is_shared(it->second.owner) && it->second.owner.expired() ? _kept.erase(it) : std::next(it);
    std::pair<const platform::display_object*, std::string> key{object, kind};
    // Without a parent or callback an older entry must go, or wish_params() would join the
    // previous wish's callback to the new params.
    if (params.parent || params.call_back_func)
        _kept[key] = {object->weak_from_this(), params};
    else
        _kept.erase(key);
}

// Puts a wish back together: the params from the object's JSON, then the parent and callback from
// _kept. With no matching entry the JSON part is returned alone.
ad_params mod_ads::wish_params(const platform::display_object& object, const std::string& kind) const {
    ad_params params = ad_params::from_json(field(object.data, field_name(kind, "_params")));
    auto it = _kept.find({&object, kind});
    if (it == _kept.end()) return params;
    const auto& owner = it->second.owner;
    // A kept entry of an object that is gone belongs to nothing, whatever took its address.
    if (is_shared(owner) && owner.lock().get() != &object) return params;
    params.parent = it->second.params.parent;
    params.call_back_func = it->second.params.call_back_func;
    return params;
}

// Only notes the wish; nothing is shown here. An off is stored as well, so a later call can
// withdraw the banner.
void mod_ads::ad_set_banner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) {
    if (!scene.object()) return;
    scene.object()->data[ad_fields::banner] = on;
    set_wish(scene, "banner", tag, params);
}

// Unlike for the banner, an off is ignored: it leaves an earlier wish and its flag standing.
void mod_ads::ad_set_morecorner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) {
    if (!on || !scene.object()) return;
    scene.object()->data[ad_fields::morecorner] = true;
    set_wish(scene, "morecorner", tag, params);
}

// Same rule as for the corner: only an on is written, and an off does not undo it.
void mod_ads::ad_set_xbar(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) {
    if (!on || !scene.object()) return;
    scene.object()->data[ad_fields::xbar] = true;
    set_wish(scene, "xbar", tag, params);
}

// ---- banner

void mod_ads::ad_banner_show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    _slots.banner->show(scene, tag, guarded(params));
}

// For callers that hold just the JSON form of a wish. JSON carries neither parent nor callback, so
// both come from the entry set_wish() kept for the screen's view; without a view they stay unset.
// The other params are taken from the argument, not from the stored wish.
void mod_ads::ad_banner_show(platform::scene& screen, const nlohmann::json& tag, const nlohmann::json& params) {
    ad_params p = ad_params::from_json(params);
    if (screen.view()) {
        auto kept = wish_params(*screen.view(), "banner");
        p.parent = kept.parent;
        p.call_back_func = kept.call_back_func;
    }
    ad_banner_show(ad_scene(screen), text_or(tag), p);
}

void mod_ads::ad_banner_hide() { _slots.banner->hide(); }
void mod_ads::ad_update_banner(const ad_scene& scene) { _slots.banner->update(scene); }
void mod_ads::ad_banner_pause() { _slots.banner->pause(); }
void mod_ads::ad_banner_resume() { _slots.banner->resume(); }
bool mod_ads::get_banner_show() const { return _slots.banner->get_banner_show(); }

// ---- full-screen ad

void mod_ads::ad_screen_show(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    _slots.screen->show(scene, tag, guarded(params));
}

// Both arguments are ignored: the hide goes to the slot whichever scene or tag is named.
void mod_ads::ad_screen_hide(const ad_scene*, const std::string&) { _slots.screen->hide(); }
void mod_ads::screen_timer_begin() { _slots.screen->screen_timer_begin(); }
void mod_ads::screen_timer_cancel() { _slots.screen->screen_timer_cancel(); }
void mod_ads::screen_timer_pause() { _slots.screen->screen_timer_pause(); }
void mod_ads::screen_timer_resume() { _slots.screen->screen_timer_resume(); }
bool mod_ads::get_screen_show() const { return _slots.screen->is_showing(); }

// ---- rate prompt, message ads, the chain

bool mod_ads::prepare_rate(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    // Asking is not free of effects: the check moves the prompt's counters, so a caller that asks
    // twice for one occasion counts it twice.
    return _slots.rate->prepare_rate(scene, tag, guarded(params));
}

void mod_ads::ad_rate_show(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    _slots.rate->show(scene, tag, guarded(params));
}

// Differs from show_rate_levelend_use() in the rule name it hands over and in dropping the slot's
// answer.
void mod_ads::show_rate_after_use(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    _slots.rate->show_rate_use(scene, tag, "ar_after_use", guarded(params));
}

void mod_ads::show_rate_after_use(platform::scene* scene, const std::string& tag, const nlohmann::json& params) {
    // The ad_scene lives in this frame, so the pointer passed on is valid for the length of the
    // call only. A null screen becomes a null ad_scene, not an empty one.
    std::optional<ad_scene> s;
    if (scene) s.emplace(*scene);
    show_rate_after_use(s ? &*s : nullptr, tag, ad_params::from_json(params));
}

bool mod_ads::show_rate_levelend_use(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    return _slots.rate->show_rate_use(scene, tag, "ar_levelend_use", guarded(params));
}

void mod_ads::set_rate_button(platform::display_object& button, const ad_params& params) {
    _slots.rate->set_rate_button(button, guarded(params));
}

bool mod_ads::prepare_show_message(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    return _slots.message->prepare_show_message(scene, tag, guarded(params));
}

void mod_ads::ad_message_show(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    _slots.message->show(scene, tag, guarded(params));
}

void mod_ads::show_rate_mssage_screen_ad(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    // Each check reached evaluates its own rule and moves its counters; a check the chain
    // does not get to leaves them alone.
    ad_params p = guarded(params);
    // The order is rate prompt, message, full-screen ad, and one of them at most is asked to show.
    // All get the same params, so the caller's callback goes to whichever is chosen.
    if (_slots.rate->prepare_rate(scene, tag, p)) {
        _slots.rate->show(scene, tag, p);
        return;
    }
    if (_slots.message->prepare_show_message(scene, tag, p)) {
        // The message rule has just been evaluated and has counted, hence show_checked() and not
        // show(), which ad_message_show() uses.
        _slots.message->show_checked(scene, tag, p);
        return;
    }
    // Reached only when both the rate prompt and the message declined.
    _slots.screen->show(scene, tag, p);
}

void mod_ads::show_rate_mssage_screen_ad(platform::scene* scene, const std::string& tag,
                                         const nlohmann::json& params) {
    std::optional<ad_scene> s;
    if (scene) s.emplace(*scene);
    show_rate_mssage_screen_ad(s ? &*s : nullptr, tag, ad_params::from_json(params));
}

// Hands the chain to the rate prompt as its callback and does not act on the returned bool, so the
// chain starts when the prompt is done with and not while it is still open.
void mod_ads::show_levelend_ad(const ad_scene* scene) {
    // The chain runs when the prompt is declined or not offered, perhaps much later: by
    // then the scene may be gone, and the chain runs for no screen.
    std::optional<ad_scene> kept;
    platform::object_ref alive_object;
    if (scene) {
        // Copied because the caller's pointer need not outlive this call; the weak reference
        // beside it tells later whether the copy still describes a living object.
        kept = *scene;
        if (scene->object()) alive_object = scene->object()->weak_from_this();
    }
    ad_params params;
    params.call_back_func = _life.guard([this, kept, alive_object] {
        // A reference that was never set counts as expired too, so a scene without an object also
        // leads to a chain for no screen.
        const ad_scene* s = kept && !alive_object.expired() ? &*kept : nullptr;
        show_rate_mssage_screen_ad(s, "levelend", ad_params{});
    });
    // The two steps use different tags: "usehint" for the prompt here, "levelend" for the chain in
    // the callback.
    show_rate_levelend_use(scene, "usehint", params);
}

// ---- tasks

void mod_ads::ad_task_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                           const ad_params& params) {
    _slots.task->show(scene, button_name, tag, guarded(params));
}

bool mod_ads::is_task_list_showed() const { return _slots.task->task_list_showed(); }
bool mod_ads::is_playing_video() const { return _slots.task->playing_video(); }

// Needs at_free_button, at least one task and at_buyfree together: with the first at 1 and two
// tasks on offer, an at_buyfree of 0 or one that is not set still gives false. The setting is
// tested first, so the task list is not put together when the button is off.
bool mod_ads::is_show_task_free_button() {
    if (number_or(_appinfo.get_appparams("at_free_button"), 0) == 0) return false;
    auto tasks = _slots.task->get_task_data();
    if (!tasks || !tasks->is_array() || tasks->empty()) return false;
    return number_or(_appinfo.get_appparams("at_buyfree"), 0) != 0;
}

// ---- the maker's other apps

void mod_ads::ad_more_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                           const ad_params& params) {
    _slots.moreapps->show(scene, button_name, tag, guarded(params));
}

// Scene and button name play no part: the slot is told to hide whichever screen asks.
void mod_ads::ad_more_hide(const ad_scene*, const std::string&) { _slots.moreapps->hide(); }
bool mod_ads::ad_is_moreapps_show() const { return _slots.moreapps->is_moreapps_showout(); }

void mod_ads::ad_morecorner_show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    _slots.corner->show(scene, tag, guarded(params));
}

void mod_ads::new_morecorner(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    _slots.corner->new_morecorner(scene, tag, guarded(params));
}

void mod_ads::ad_xbar_show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    // Of these params mod_ad_xbar reads only the style; a callback passed here is stored by the
    // bar but not called.
    _slots.xbar->show(scene, tag, guarded(params));
}

// There is one bar at a time, so it comes down whichever scene is named, even if another scene put
// it up.
void mod_ads::ad_xbar_hide(const ad_scene&) { _slots.xbar->hide(); }

// The index counts from 1, as the call in ad_embed_show() shows. The slot's optional answer is
// returned untouched, so an empty one stays distinct from false.
std::optional<bool> mod_ads::ad_set_embed(const ad_scene& scene, const std::string& tag,
                                          platform::display_object& parent, int index, const ad_params& params) {
    return _slots.embed->show(scene, tag, parent, index, guarded(params));
}

void mod_ads::ad_embed_show(const ad_scene& scene, const std::string& tag, platform::display_object& parent) {
    // Without a slot index: the list's first record.
    _slots.embed->show(scene, tag, parent, 1, ad_params{});
}

// Two names are at work: type picks the tag rule and kind picks the list. For embedded ads, "ae"
// has to allow the tag and the "embed" list needs a record; a missing or empty list gives false
// even where the tag is allowed.
bool mod_ads::list_offered(const std::string& type, const std::string& tag, const std::string& kind) {
    if (!_ads_utils.ad_tag_should_show(type, tag)) return false;
    // The copies the ad data hands out are filtered already.
    auto list = _ads_data.get_ad_list(kind);
    return list && list->is_array() && !list->empty();
}

bool mod_ads::is_embed_show(const std::string& tag) { return list_offered("ae", tag, "embed"); }
bool mod_ads::is_complete_show(const std::string& tag) { return list_offered("ac", tag, "complete"); }

// The button is a reference and must exist. The labels and the icon group are pointers and are
// passed on as given, null included.
bool mod_ads::ad_set_complete(const ad_scene& scene, const std::string& tag, int index,
                              platform::display_object& button, platform::display_object* title_label,
                              platform::display_object* desc_label, platform::display_object* icon_group,
                              const ad_params& params) {
    return _slots.complete->set_complete(scene, tag, index, button, title_label, desc_label, icon_group,
                                         guarded(params));
}

void mod_ads::complete_show(const nlohmann::json& options, std::function<void()> callback) {
    // The params serve only to carry the callback through guarded(), so it gets the same life
    // guard as the others; an empty callback comes out empty.
    ad_params p;
    p.call_back_func = std::move(callback);
    _slots.complete->show(options, guarded(p).call_back_func);
}

}  // namespace kx
