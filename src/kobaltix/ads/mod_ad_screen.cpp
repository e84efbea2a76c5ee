/*
 * Picks and shows full-screen ads and runs the timer that asks for the next one. show filters the
 * list through screen_list, asks the rule unless the timer called, and draws one ad at random. A
 * house ad gets screen_timer_begin as its callback, and the timer calls show with timer_tag, which
 * closes the loop. The timer methods share curtimer and timer_paused; while the pause flag is set,
 * no new timer is started.
 */
#include "kobaltix/ads/mod_ad_screen.h"

#include "kobaltix/ads/ads_screen_sko.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/values.h"
#include "kobaltix/services/mod_kxext.h"
#include "platform/core/lifetime.h"
#include "platform/services/engine.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kx {

struct mod_ad_screen::impl {
    explicit impl(registry& reg)
        : engine(reg.engine()), data(reg.get<mod_data>()), ads_utils(reg.get<mod_ads_utils>()),
          ads_data(reg.get<mod_ads_data>()), kxext(reg.get<mod_kxext>()), sko(reg.get<ads_screen_sko>()) {}
    ~impl() { engine.timers().cancel_owned_by(life.key()); }

    platform::engine& engine;
    mod_data& data;
    mod_ads_utils& ads_utils;
    mod_ads_data& ads_data;
    mod_kxext& kxext;
    ads_screen_sko& sko;

    std::optional<platform::timer_id> curtimer;  // stays set once a timer was started
    bool timer_paused = false;
    std::string ad_tag;
    ad_params params;

    // The screen list without the promoted apps seen within their interval_hour; entries
    // whose interval has passed are forgotten, so the next show starts a new one.
    std::vector<ad_record> screen_list() {
        std::vector<ad_record> list = ads_data.get_ad_records("screen");
        if (list.empty()) return list;
        nlohmann::json showed = data.get("sys", "screen_showed");
        if (!is_set(showed) || !showed.is_object()) return list;
        int64_t now = engine.clk().epoch_seconds();
        // Walks backwards, because erasing entry i shifts only the later ones, which have been
        // visited already.
        for (size_t i = list.size(); i-- > 0;) {
            auto entry = showed.find(list[i].aid);
            if (entry == showed.end()) continue;
            double first = number_or(field(*entry, "time"));
            // With interval_hour 2 the limit is 7200 s: an app first seen at 1000 is left out up
            // to 8199, and at 8200 its entry is erased and it may show again.
            if (now - first >= 3600 * list[i].interval_hour) showed.erase(entry);
            else list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // showed is a copy, so the erased entries are gone from the store only after this write.
        data.set("sys", "screen_showed", showed);
        return list;
    }

    // Owns the recurring timer, so it goes with the slot; guards the ad's close callback.
    platform::lifetime life;
};

mod_ad_screen::mod_ad_screen(registry& reg) : _impl(std::make_unique<impl>(reg)) {}
mod_ad_screen::~mod_ad_screen() = default;

void mod_ad_screen::show(const ad_scene*, const std::string& tag, const ad_params& params) {
    std::vector<ad_record> list = _impl->screen_list();
    // Tested before the rule is asked, since asking moves the rule's counter.
    if (list.empty()) return;
    // The timer's own shows do not ask the rule: its interval is the schedule.
    if (tag != timer_tag && !_impl->ads_utils.ad_tag_should_show("as", tag)) return;
    _impl->params = params;
    _impl->ad_tag = tag;
    std::optional<ad_record> pick = _impl->ads_utils.get_random_ad(list);
    if (!pick) return;
    if (pick->ad_method == "sko") {
        ad_params p = params;
        // Only the callback is replaced; the copy keeps the caller's other settings. The guard
        // covers an ad that closes after the slot is gone.
        p.call_back_func = _impl->life.guard([this] { screen_timer_begin(); });
        _impl->sko.show(*pick, tag, p);
    } else if (pick->ad_method == "scb" || pick->ad_method == "sam") {
        _impl->kxext.ad_interstitial_show(pick->ad_method);
    }
}

void mod_ad_screen::hide() {
    _impl->kxext.ad_interstitial_hide();
    screen_timer_cancel();
}

bool mod_ad_screen::is_showing() const { return _impl->sko.is_showing(); }

void mod_ad_screen::screen_timer_begin() {
    if (_impl->timer_paused) return;
    auto& timers = _impl->engine.timers();
    // Drops the earlier timer, so at most one is pending.
    if (_impl->curtimer) timers.cancel(*_impl->curtimer);
    double seconds = number_or(_impl->data.get("appparams", "as_timer"));
    // An as_timer of 90 gives 90000 ms; zero or less starts no timer.
    if (seconds <= 0) return;
    _impl->curtimer = timers.after(_impl->life.ref(), static_cast<int64_t>(seconds * 1000),
                                   [this] { show(nullptr, timer_tag, {}); });
}

void mod_ad_screen::screen_timer_cancel() {
    if (!_impl->curtimer) return;
    _impl->engine.timers().cancel(*_impl->curtimer);
    // Without this, a timer cancelled while paused would keep screen_timer_begin from starting
    // another.
    _impl->timer_paused = false;
}

void mod_ad_screen::screen_timer_pause() {
    if (!_impl->curtimer) return;
    _impl->engine.timers().pause(*_impl->curtimer);
    _impl->timer_paused = true;
}

void mod_ad_screen::screen_timer_resume() {
    if (!_impl->curtimer) return;
    _impl->engine.timers().resume(*_impl->curtimer);
    _impl->timer_paused = false;
}

bool mod_ad_screen::is_timer_armed() const {
    // curtimer keeps the id of a finished or cancelled timer, so the timers themselves must be
    // asked.
    return _impl->curtimer && _impl->engine.timers().is_active(*_impl->curtimer);
}

}  // namespace kx
