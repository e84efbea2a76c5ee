/*
 * Builds an ad tile for one slot from the "embed" ad list and puts it into the caller's group. A
 * built tile is known in two places: a weak pointer in _views and a key in the view's own data
 * field. The slot counts as filled only while both hold, so clearing the field or losing the tile
 * lets the next show build again. A tap goes through on_tap, which logs and opens the ad after a
 * delay, on a timer owned by _life.
 */
#include "kobaltix/ads/mod_ad_embed.h"

#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/tui/ui_label.h"
#include "platform/services/engine.h"

namespace kx {

namespace {

// Slots are keyed by their decimal text, slot 3 under "3". Only the key counts, not its value, and
// a field that is missing or no object means no slot is registered.
bool is_registered(const platform::display_object& view, int index) {
    const nlohmann::json& field = view.data.value(mod_ad_embed::registry_field, nlohmann::json());
    return field.is_object() && field.contains(std::to_string(index));
}

}  // namespace

mod_ad_embed::mod_ad_embed(registry& reg)
    : _reg(reg), _engine(reg.engine()), _utils(reg.get<mod_utils>()), _ads_data(reg.get<mod_ads_data>()),
      _ads_utils(reg.get<mod_ads_utils>()), _cache(reg.get<mod_ad_cache>()), _events(reg.get<mod_log_event>()) {}

mod_ad_embed::~mod_ad_embed() { _engine.timers().cancel_owned_by(_life.key()); }

// Entries of dead views are swept out first, so after that an expired owner can only mean an entry
// that operator[] has just created.
mod_ad_embed::view_tiles* mod_ad_embed::tiles_of(platform::display_object& view) {
    for (auto it = _views.begin(); it != _views.end();)
        it = it->second.owner.expired() ? _views.erase(it) : std::next(it);
    auto& entry = _views[&view];
    if (entry.owner.expired()) entry = {view.weak_from_this(), {}};
    return &entry;
}

std::shared_ptr<platform::group> mod_ad_embed::tile_of(const platform::display_object& view, int index) const {
    if (!is_registered(view, index)) return nullptr;
    auto it = _views.find(&view);
    if (it == _views.end() || it->second.owner.expired()) return nullptr;
    auto tile = it->second.tiles.find(index);
    return tile == it->second.tiles.end() ? nullptr : tile->second.lock();
}

// Walks up from slot 1 and stops at the first slot without a live tile: with slots 1, 2 and 4
// filled, tile 4 keeps its place.
void mod_ad_embed::bring_tiles_to_front(platform::display_object& view) {
    for (int i = 1;; ++i) {
        auto tile = tile_of(view, i);
        if (!tile) break;
        if (auto* holder = tile->parent()) holder->insert(tile);
    }
}

// Gives true when a tile was built, nothing when there is no list or the slot already has its
// tile, and false when the rule refuses, the index or its entry does not fit, or the parent is no
// group.
std::optional<bool> mod_ad_embed::show(const ad_scene& scene, const std::string& tag, platform::display_object& parent,
                                       int index, const ad_params& params) {
    std::optional<nlohmann::json> list = _ads_data.get_ad_list("embed");
    if (!list || !list->is_array()) return std::nullopt;
    if (!_ads_utils.ad_tag_should_show("ae", tag)) return false;
    _params = params;
    platform::display_object* view = scene.object();
    if (view) {
        bring_tiles_to_front(*view);
        if (tile_of(*view, index)) return std::nullopt;
    }
    double x = number_or(field(params.fields, "x"), 0), y = number_or(field(params.fields, "y"), 0);
    // The index counts from 1: a list of 3 takes 1 to 3. Testing index < 1 first keeps a negative
    // number out of the unsigned cast.
    if (index < 1 || static_cast<size_t>(index) > list->size() || !(*list)[index - 1].is_object()) return false;
    ad_record record = ad_record::from_json((*list)[index - 1]);
    auto* holder = dynamic_cast<platform::group*>(&parent);
    if (!holder) return false;

    auto tile = std::make_shared<platform::group>();
    tile->id = "kx_embed_" + std::to_string(index);
    auto inner = tile->make<platform::group>();
    // The picture's top-left corner at (x, y): the cache centres what it gives, so the
    // picture stands at its centre, the record's size telling where that is before a
    // download has brought the picture itself.
    double w = record.width, h = record.height > 0 ? record.height : record.width;
    platform::object_ptr picture = record.img.empty() ? nullptr : _cache.load_image(record.img, 0, 0, w, h);
    // Only a picture at hand is an image; a placeholder group leaves the record's size in force.
    if (auto* img = dynamic_cast<platform::image*>(picture.get())) {
        if (w <= 0) w = img->width();
        if (h <= 0) h = img->height();
    }
    // With x = 10, y = 20 and a record 120 wide without a height, h is 120 too and the centre is
    // (70, 80).
    double cx = x + w / 2, cy = y + h / 2;
    if (picture) {
        picture->x = cx;
        picture->y = cy;
        inner->insert(picture);
    }

    if (auto* title = holder->find("lbl_embedtitle")) {
        std::string name = mod_utils::get_main_appname(record.display_name);
        if (auto* label = dynamic_cast<boxed_label*>(title)) label->setText(name);
        else if (auto* text = dynamic_cast<platform::text*>(title)) text->set_text(name);
    }

    inner->hit_testable = true;
    auto tapped = _life.guard([this, record, tag](platform::event&) { on_tap(record, tag); });
    inner->add_listener("tap", _utils.protect_tap_func(press_window_ms, std::move(tapped)));

    // Present with any value, false too.
    if (params.fields.is_object() && params.fields.contains("have_frame")) {
        auto& files = _engine.files();
        auto frame = tile->make<platform::image>(
            files.path_for(_utils.get_kobaltix_image_path("ad_embed/spr_frame.png", params.style)));
        frame->x = cx;
        frame->y = cy;
        // The mask sits on inner alone; the frame is inner's sibling, so it is not clipped.
        inner->mask = platform::mask_info{
            files.path_for(_utils.get_kobaltix_image_path("ad_embed/mask_embed.png", params.style)), cx, cy};
    }

    holder->insert(tile);
    if (view) {
        // Without a view nothing is registered, and a later call for the same index builds another
        // tile.
        tiles_of(*view)->tiles[index] = tile;
        nlohmann::json& field = view->data[registry_field];
        if (!field.is_object()) field = nlohmann::json::object();
        field[std::to_string(index)] = record.adid.is_null() ? nlohmann::json(record.aid) : record.adid;
    }
    tile->data["ad_data"] = (*list)[index - 1];
    return true;
}

void mod_ad_embed::on_tap(const ad_record& record, const std::string& tag) {
    _reg.get<mgr_audio>().playSound("kobaltix_click");
    _engine.timers().after(_life.ref(), open_delay_ms, [this, record, tag] {
        _events.log_event("EmbedClick", mod_ads_utils::click_fields(record, tag));
        _ads_utils.open_ad_url(record);
    });
}

}  // namespace kx
