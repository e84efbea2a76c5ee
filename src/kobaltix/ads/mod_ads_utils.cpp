/*
 * Decides when an ad may show, draws one record by weight, and turns a record into a tracking link
 * or a clickable picture. The scheduling rule reads app parameters and the stored "sys" section,
 * and writes its place counters back there, so its answers depend on earlier evaluations. Both
 * open_ad_url overloads end in ad_url, which builds the link from whichever fields have a value.
 * create_image uses a file already in the temporary directory or downloads it, and each picture it
 * makes opens its record's link when touched.
 */
#include "kobaltix/ads/mod_ads_utils.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/core/image_info.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace kx {

mod_ads_utils::mod_ads_utils(registry& reg)
    : _engine(reg.engine()), _utils(reg.get<mod_utils>()),
      _appinfo(reg.get<mod_appinfo>()), _data(reg.get<mod_data>()), _ads_data(reg.get<mod_ads_data>()),
      _log(reg.get<log>()) {}

// The server setting is checked first, so without one no device or app field is gathered.
std::optional<std::string> mod_ads_utils::ad_url(const nlohmann::json& record) {
    std::optional<std::string> base = to_text(field(_engine.settings, "server"));
    if (!base || base->empty()) return std::nullopt;
    // The order here is the order in the query. An absent target type becomes a JSON null, which
    // the loop below drops like any other field without text.
    std::vector<std::pair<std::string, nlohmann::json>> fields = {
        {"d", _utils.get_device_id()},
        {"ad", field(record, "adid")},
        {"t", _utils.get_target_type() ? nlohmann::json(*_utils.get_target_type()) : nlohmann::json()},
        {"m", _engine.device().model},
        {"dv", _utils.get_device_type()},
        {"fa", _appinfo.get_appinfo("aid")},
        {"ta", field(record, "aid")},
        {"am", field(record, "ad_method")},
    };
    std::string query;
    for (const auto& [name, value] : fields) {
        std::optional<std::string> text = to_text(value);
        // A field without text is left out whole, name included. With only "d" = 7 and "m" = X
        // filled, the query is "d=7&m=X", with no empty "ad=" between them.
        if (!text || text->empty()) continue;
        if (!query.empty()) query += "&";
        query += mod_utils::url_escape(name) + "=" + mod_utils::url_escape(*text);
    }
    return *base + "/l/?" + query;
}

bool mod_ads_utils::open_ad_url(const nlohmann::json& record) {
    std::optional<std::string> url = ad_url(record);
    if (!url) {
        _log.debug("open_ad_url: no server, no link", record);
        return false;
    }
    _engine.dialogs().open_url(*url);
    return true;
}

}  // namespace kx

namespace kx {

namespace {

bool is_always_shown(const std::string& type) { return type == "at" || type == "am"; }

}  // namespace

// Gives null both for a missing section and for a missing key; ad_tag_should_show relies on that
// null to tell an absent frequency from one set to 0.
nlohmann::json mod_ads_utils::raw_param(const std::string& key) const {
    return _data.has_section("appparams") ? _data.get("appparams", key) : nlohmann::json();
}

std::optional<int64_t> mod_ads_utils::param(const std::string& key) const { return to_integer(raw_param(key)); }

std::optional<int64_t> mod_ads_utils::sys_number(const std::string& key) const {
    if (!_data.has_section("sys")) return std::nullopt;
    return to_integer(_data.get("sys", key));
}

// The checks run in a fixed order: play time, interval since the last ad of the type, then the
// place's frequency. A refusal by either of the first two returns before the counter is touched,
// so those calls do not count towards the frequency.
bool mod_ads_utils::ad_tag_should_show(const std::string& type, const std::string& tag) {
    // The task offers and the more-apps list are asked for by the user: never held back.
    if (is_always_shown(type)) return true;

    // A number stored in "sys" under the debug key takes precedence over the app parameter, even
    // when it is 0; the interval below follows the same rule.
    std::optional<int64_t> until = sys_number("debug_no_first_seconds_" + type);
    if (!until) until = param(type + "_until");
    if (until && _utils.get_play_seconds() < *until) return false;

    std::optional<int64_t> gap = sys_number("debug_interval_" + type);
    if (!gap) gap = param(type + "_interval");
    if (gap) {
        // The time of the last ad is only read here, so whoever shows an ad has to store it. With
        // a gap of 60 and a last time of 1000, the answer is no at 1059 and the check passes at
        // 1060. With no stored time the interval does not hold the ad back.
        std::optional<int64_t> last = sys_number("last_ad_" + type + "_time");
        if (last && now_s() - *last < *gap) return false;
    }

    const std::string place = tag.empty() ? "default" : tag;
    std::string key = type + "_" + place;
    // A place whose own frequency is present keeps it, even 0: only an absent one falls back.
    if (raw_param(key).is_null()) key = get_ad_tag_default(key);
    const int64_t every = param(key).value_or(0);
    // A frequency of 0, below 0 or absent switches the place off, and also keeps the modulo below
    // from dividing by zero.
    if (every < 1) return false;

    // Counted and stored before the answer, so every evaluation counts whatever the caller
    // then shows, and places sharing the default key share its count.
    const std::string counter = key + "_times";
    // Counting starts at 1, and a stored value below 1 is raised to it. With a frequency of 3 the
    // calls count 1, 2, 3 and only the third is allowed, then the sixth.
    const int64_t count = std::max<int64_t>(1, sys_number(counter).value_or(1));
    _data.set("sys", counter, count + 1);

    // The starting count is looked up under the place's own name even when the frequency came from
    // the default key. With a frequency of 2 and a start of 5, counts 2 and 4 are refused and 6 is
    // the first allowed.
    if (count < param(type + "_" + place + "_until").value_or(0)) return false;
    return count % every == 0;
}

int64_t mod_ads_utils::total_weight(const std::vector<ad_record>& list) {
    int64_t sum = 0;
    // Weights are clamped so that no list, however long, can overflow the sum.
    for (const auto& r : list) sum += std::clamp<int64_t>(r.priority, 0, max_ad_weight);
    return sum;
}

// With weights 3, 0 and 5, r = 3 falls to 0 at the first record and picks it; r = 4 leaves 1,
// stays 1 past the second, and picks the third. A weight of 0 is never picked as long as r starts
// at 1 or more. The clamp must match the one in total_weight, or the draw and the walk would
// disagree.
std::optional<ad_record> mod_ads_utils::pick_by_weight(const std::vector<ad_record>& list, int64_t r) {
    for (const auto& record : list) {
        r -= std::clamp<int64_t>(record.priority, 0, max_ad_weight);
        if (r <= 0) return record;
    }
    return std::nullopt;
}

std::optional<ad_record> mod_ads_utils::get_random_ad(const std::vector<ad_record>& list) {
    const int64_t sum = total_weight(list);
    // The distribution needs its lower bound not to exceed its upper one, so a sum of 0 has to
    // leave before the draw.
    if (sum <= 0) return std::nullopt;
    int64_t r = std::uniform_int_distribution<int64_t>(1, sum)(_engine.rng());
    return pick_by_weight(list, r);
}

nlohmann::json& mod_ads_utils::filter_ad_data(nlohmann::json& list, const std::string& kind) {
    return filter_ad_list(list, kind, _ads_data.filter_state());
}

bool mod_ads_utils::is_installed(const std::string& aid) { return aid_listed(_ads_data.filter_state().aids, aid); }

// "as_levelend" becomes "as_default". A key without "_" is kept whole and gets the suffix.
std::string mod_ads_utils::get_ad_tag_default(const std::string& key) {
    return key.substr(0, key.find('_')) + "_default";
}

nlohmann::json mod_ads_utils::click_fields(const ad_record& record, const std::string& tag) {
    nlohmann::json fields = {{"ad_tag", tag}, {"ad_method", record.ad_method}, {"aid", record.aid}};
    if (!record.adid.is_null()) fields["adid"] = record.adid;
    return fields;
}

bool mod_ads_utils::open_ad_url(const ad_record& record) {
    nlohmann::json fields = {{"adid", record.adid}, {"aid", record.aid}, {"ad_method", record.ad_method}};
    // The fields are a JSON value, so this call resolves to the other overload and not back to
    // this one. Their names must be those ad_url looks up.
    return open_ad_url(fields);
}

bool mod_ads_utils::check_file(const std::string& name) {
    std::string path = _engine.files().path_for(name, platform::base_dir::temporary);
    return !path.empty() && platform::file_system::exists(path) && !platform::file_system::is_directory(path);
}

// The record is captured by copy, so the listener does not depend on the list it came from. Every
// phase is answered with true, but only "ended" opens the link, so one touch does not open it
// several times.
void mod_ads_utils::ad_listener(platform::display_object& object, const ad_record& record) {
    object.add_listener("touch", _life.guard_or(false, [this, record](platform::event& ev) {
        if (ev.phase == "ended") open_ad_url(record);
        return true;
    }));
}

platform::object_ptr mod_ads_utils::ad_picture(const ad_record& record, const std::string& path, double x, double y,
                                               double scale) {
    auto picture = std::make_shared<platform::image>(path);
    picture->x = x;
    picture->y = y;
    picture->x_scale = picture->y_scale = scale;
    ad_listener(*picture, record);
    return picture;
}

// A null return means either a failure or a download still running; done tells them apart. When
// the file is already there or the input is refused, done is called before this function returns.
platform::object_ptr mod_ads_utils::create_image(platform::group* parent, const ad_record& record, double x, double y,
                                                 double scale, std::function<void(const std::string&)> done) {
    auto report = [this, done](const std::string& result) { _utils.scall(done, result); };
    // The name comes from the server: it must not lead out of the temporary directory.
    if (record.img.empty() || !platform::is_inside_name(record.img)) {
        _log.error("create_image: no usable picture name", record.img);
        report("failed");
        return nullptr;
    }
    const std::string path = _engine.files().path_for(record.img, platform::base_dir::temporary);
    if (check_file(record.img)) {
        platform::object_ptr picture = ad_picture(record, path, x, y, scale);
        if (parent) parent->insert(picture);
        report("success");
        return picture;
    }
    std::string base = text_or(field(_data.get(mod_ads_data::section_name, "params"), "img_base"));
    if (base.empty()) {
        report("failed");
        return nullptr;
    }
    platform::http_request req;
    req.method = "GET";
    req.url = base + record.img;
    req.timeout_ms = ad_download_timeout_ms;
    req.max_body_bytes = max_ad_picture_bytes;
    // The parent may be destroyed while the download runs. The callback therefore only tests the
    // raw pointer for null and reaches the group through this weak handle.
    std::weak_ptr<platform::display_object> into = parent ? parent->weak_from_this() : std::weak_ptr<platform::display_object>();
    _engine.http().request(std::move(req), _life.guard([=, this](const platform::http_response& res) {
        // The steps short-circuit: directories are made only for a successful response, and the
        // body is written only once they exist.
        bool stored = res.is_succeed() && mod_utils::forcemkfiledir(path) &&
                      platform::file_system::write_atomic(path, res.body);
        if (stored && !platform::read_image_size(path)) {
            _log.error("create_image: the download is no picture", record.img);
            // check_file looks only at existence, so a file left here would be taken for a picture
            // by the next create_image call.
            platform::file_system::remove(path);
            stored = false;
        }
        if (!stored) {
            report("failed");
            return;
        }
        platform::object_ptr picture = ad_picture(record, path, x, y, scale);
        if (parent) {
            auto holder = std::dynamic_pointer_cast<platform::group>(into.lock());
            // The place it was meant for is gone: nothing to show it in.
            if (!holder || holder->removed()) return;
            holder->insert(picture);
        }
        report("success");
    }));
    return nullptr;
}

}  // namespace kx
