/*
 * Runs one full-screen picture ad at a time through three states: idle, loading (_show set) and on
 * screen (_show_out set as well). show builds the display groups, asks the picture cache for the
 * image and starts the time-out; on_ready, called by the cache, stops the time-out, dims the
 * screen, pauses the banner and grows the picture. A click, the close button and the time-out all
 * end in hide, which resumes the banner only if on_ready had paused it, shrinks the group away and
 * then runs the caller's callback. The serial number ties a late picture or time-out to the show
 * that started it.
 */
#include "kobaltix/ads/ads_screen_sko.h"

#include "kobaltix/ads/mod_ad_banner.h"
#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

namespace kx {

ads_screen_sko::ads_screen_sko(registry& reg)
    : _engine(reg.engine()), _log(reg.get<log>()), _utils(reg.get<mod_utils>()), _data(reg.get<mod_data>()),
      _cache(reg.get<mod_ad_cache>()), _ads_utils(reg.get<mod_ads_utils>()), _events(reg.get<mod_log_event>()),
      _banner(reg.get<mod_ad_banner>()) {}

ads_screen_sko::~ads_screen_sko() {
    // The time-out and both animations are owned by _life, so one call drops whichever are pending
    // before the group they work on is taken away.
    _engine.timers().cancel_owned_by(_life.key());
    if (_ad_group) _ad_group->remove_self();
}

void ads_screen_sko::show(const ad_record& record, const std::string& tag, const ad_params& params) {
    if (_show) return;
    _show = true;
    _ad_data = record;
    _params = params;
    _ad_tag = tag;
    uint64_t serial = ++_serial;

    // An earlier ad still shrinking away goes at once: one ad group at a time.
    _engine.timers().cancel_transition(_hide_ani);
    if (_ad_group) _ad_group->remove_self();

    double screen_w = _engine.content_width(), screen_h = _engine.content_height();
    _ad_group = _engine.stage()->make<platform::group>();
    _ad_group->id = "kx_screen_sko";
    _bg_group = _ad_group->make<platform::group>();
    _ad_image_group = _ad_group->make<platform::group>();
    _image_x = screen_w / 2;
    _image_y = screen_h / 2;
    _image_width = record.width;
    _image_height = record.height;

    // Grows out of the screen's top-left corner, the picture layer's origin, once it is there.
    _ad_image_group->alpha = 0.001;
    _ad_image_group->x_scale = _ad_image_group->y_scale = 0.001;

    // A record without a picture fetches nothing: the time-out closes it unseen.
    platform::object_ptr picture;
    if (!record.img.empty())
        picture = _cache.load_image(record.img, _image_x, _image_y, _image_width, _image_height,
                                    _life.guard([this, serial] { on_ready(serial); }));
    // The cast gives null when load_image returned a placeholder group or when no picture was
    // asked for. A width or height of 0 or less leaves the image at its own size.
    if (auto* img = dynamic_cast<platform::image*>(picture.get()); img && _image_width > 0 && _image_height > 0) {
        img->image_width = _image_width;
        img->image_height = _image_height;
    }
    if (picture) _ad_image_group->insert(picture);

    _ad_image_group->add_listener("touch", _life.guard_or(true, [this](platform::event& ev) {
        if (ev.phase == "ended") on_click();
        return true;
    }));

    _engine.timers().cancel(_screen_show_timeout);
    _screen_show_timeout = _engine.timers().after(_life.ref(), show_timeout_ms, [this, serial] {
        // A picture that is already out stays until the user closes it; only a show still loading,
        // and still the same one, is closed here.
        if (_serial == serial && _show && !_show_out) hide();
    });
}

void ads_screen_sko::on_ready(uint64_t serial) {
    if (!_show || serial != _serial || _show_out) return;
    _engine.timers().cancel(_screen_show_timeout);

    double screen_w = _engine.content_width(), screen_h = _engine.content_height();
    // The dimming is made only now, so a picture that never arrives leaves the screen looking
    // untouched.
    _bg_rect = _bg_group->make<platform::rect>(screen_w, screen_h);
    _bg_rect->x = screen_w / 2;
    _bg_rect->y = screen_h / 2;
    _bg_rect->fill = {0.0f, 0.0f, 0.0f, 0.6f};
    _bg_rect->hit_testable = true;
    auto swallow = [](platform::event&) { return true; };
    _bg_rect->add_listener("touch", swallow);
    _bg_rect->add_listener("tap", swallow);

    _show_out = true;
    // Paired with the resume in hide through _show_out: one pause per ad that got out, so the
    // banner's pause count stays balanced.
    _banner.pause();
    add_close_button();

    platform::transition_params grow;
    grow.time = animation_ms;
    grow.alpha = 1;
    grow.x_scale = grow.y_scale = 1;
    _show_ani = _engine.timers().to(_life.ref(), _ad_image_group, std::move(grow));
    count_show();
}

void ads_screen_sko::add_close_button() {
    auto& files = _engine.files();
    platform::button_options o;
    o.id = "kx_screen_close";
    // The button is centred on the picture's top-right corner. With a 320 x 480 screen and a 300 x
    // 400 picture the centre is (160, 240), which puts the button at (310, 40). It sits in the
    // picture's group, so it grows along with it.
    o.x = _image_x + _image_width / 2;
    o.y = _image_y - _image_height / 2;
    o.file_default = files.path_for(_utils.get_kobaltix_image_path("ad_screen/btn_close.png", _params.style));
    o.file_over = files.path_for(_utils.get_kobaltix_image_path("ad_screen/btn_close_o.png", _params.style));
    o.on_event = _life.guard_or(true, [this](platform::event& ev) {
        if (ev.phase == "ended") hide();
        return true;
    });
    _ad_image_group->insert(platform::make_button(_engine, std::move(o)));
}

// hide comes last because the callback it runs may show the next ad, which overwrites _ad_data and
// _ad_tag; the event and the address need those of the clicked ad.
void ads_screen_sko::on_click() {
    _events.log_event("ScreenClick", mod_ads_utils::click_fields(_ad_data, _ad_tag));
    _ads_utils.open_ad_url(_ad_data);
    hide();
}

void ads_screen_sko::count_show() {
    int64_t now = _engine.clk().epoch_seconds();
    _data.set("sys", "last_ad_as_time", now);
    nlohmann::json showed = _data.get("sys", "screen_showed");
    // Missing or malformed saved data is replaced by an empty object, so counting starts afresh
    // instead of failing on the index below.
    if (!showed.is_object()) showed = nlohmann::json::object();
    nlohmann::json& entry = showed[_ad_data.aid];
    // A first show of an aid stores num 1 and the current time; later ones raise only num, say
    // from 2 to 3, so time stays that of the first counted show.
    if (entry.is_object()) entry["num"] = integer_or(field(entry, "num"), 0) + 1;
    else entry = {{"num", 1}, {"time", now}};
    _data.set("sys", "screen_showed", showed);
}

void ads_screen_sko::hide() {
    // One close per show: a second press of the button, or the time-out meeting a press,
    // must not report the close again, arm a second timer or resume the banner twice.
    if (!_show) return;
    bool was_out = _show_out;
    _show = false;
    _show_out = false;
    _engine.timers().cancel(_screen_show_timeout);

    // The dimming goes at once and does not take part in the shrinking, which moves the whole ad
    // group.
    if (_bg_rect) {
        _bg_rect->remove_self();
        _bg_rect.reset();
    }
    _engine.timers().cancel_transition(_show_ani);
    _engine.timers().cancel_transition(_hide_ani);
    platform::transition_params shrink;
    shrink.time = animation_ms;
    shrink.x = _engine.content_width();
    shrink.y = _engine.content_height() / 2;
    shrink.alpha = 0;
    shrink.x_scale = shrink.y_scale = 0.001;
    std::weak_ptr<platform::group> closing = _ad_group;
    // The group goes even when the module went first; only a module still there lets go of it.
    shrink.on_complete = [self = _life.weak(this), closing] {
        auto group = closing.lock();
        if (!group) return;
        group->remove_self();
        // If show has put up another ad since, _ad_group is a different group and must be kept;
        // the comparison prevents the old animation from dropping it.
        if (auto me = self.lock(); me && me->_ad_group == group) me->_ad_group.reset();
    };
    if (_ad_group) _hide_ani = _engine.timers().to(_life.ref(), _ad_group, std::move(shrink));

    // The state is clear before anyone hears of the close, so a listener may show the next ad.
    ad_params params = _params;
    if (was_out) _banner.resume();
    // Called through the local copy, since a show made from inside the callback assigns _params
    // anew.
    if (params.call_back_func) _utils.safe_call("ads_screen_sko.call_back_func", {}, params.call_back_func);
}

}  // namespace kx
