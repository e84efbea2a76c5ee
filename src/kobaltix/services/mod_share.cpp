#include "kobaltix/services/mod_share.h"

#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_api.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"
#include "platform/services/snapshot.h"

#include <filesystem>
#include <utility>

namespace kx {

namespace {

// The landing link's channel digit.
std::optional<char> channel_digit(const std::string& service) {
    if (service == "email") return '1';
    if (service == "facebook") return '2';
    if (service == "twitter") return '3';
    return std::nullopt;
}

}  // namespace

mod_share::mod_share(registry& reg)
    : _reg(reg), _engine(reg.engine()), _utils(reg.get<mod_utils>()),
      _syscfg(reg.get<syscfg>()), _log(reg.get<log>()) {}

// ---- requests

void mod_share::share_msg(const std::string& scene_name, const share_options& options, share_callback call_back_func) {
    share_record rec{scene_name,      options.img_file, options.img_dir, options.message, options.title,
                     get_share_url(options.service_name), options.service_name};
    _current = rec;
    _service_name = rec.service_name;
    _call_back_func = std::move(call_back_func);
    show(rec);
}

void mod_share::share_msg_with_imageobj(const std::string& scene_name, share_options options,
                                        const platform::object_ptr& obj, share_callback call_back_func) {
    if (!obj) return;
    std::string path = path_of(object_picture, platform::base_dir::temporary);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // A picture that cannot be made still lets the text go out.
    if (!platform::save_object_png(*obj, path)) _log.error("mod_share: the picture of the share could not be saved", path);
    options.img_file = object_picture;
    options.img_dir = platform::base_dir::temporary;
    share_msg(scene_name, options, std::move(call_back_func));
}

void mod_share::share_app(const std::string& scene_name, const std::string& service, share_callback call_back_func) {
    auto& lang = _reg.get<mgr_lang>();
    share_options options{app_picture, platform::base_dir::resource, lang.getString("share_message"),
                          lang.getString("share_title"), service};
    share_msg(scene_name, options, std::move(call_back_func));
}

bool mod_share::is_available(const std::string& service) {
    if (_utils.is_android()) return true;
    auto answer = _utils.scall([&] {
        auto& sheet = _engine.shares();
        return service == "email" ? sheet.can_mail() : sheet.can_share(service);
    });
    return answer.ok && answer.value.value_or(false);
}

std::string mod_share::get_share_url(const std::string& service) {
    std::string base = _reg.get<mod_api>().share_url();
    auto digit = channel_digit(service);
    auto store = _utils.get_target_type();
    if (base.empty() || !digit || !store) return "";
    std::string aid = text_or(_reg.get<mod_appinfo>().get_appinfo("aid"));
    return base + *digit + std::to_string(*store) + aid;
}

// ---- showing

void mod_share::show(const share_record& rec) {
    if (_syscfg.is_simulator()) {
        show_in_simulator(rec);
        return;
    }
    _reg.get<mod_log_event>()
        .log_event("ShareStart", {{"service_name", rec.service_name}, {"scene_name", rec.scene_name}});
    if (rec.service_name == "email") {
        show_mail(rec);
        return;
    }
    if (!is_available(rec.service_name)) {
        alert("share_unavailable_title", "share_unavailable_content", "share_unavailable_button");
        finish("Error");
        return;
    }
    // Android's own chooser offers every installed app when no service is named.
    platform::share_request request{_utils.is_android() ? "" : rec.service_name, rec.message,
                                    rec.img_file.empty() ? "" : path_of(rec.img_file, rec.img_dir), rec.url};
    // A platform that refuses the popup after all must still release the waiting screen.
    if (!_engine.shares().share(std::move(request), finisher())) finish("Error");
}

void mod_share::show_in_simulator(const share_record& rec) {
    _engine.dialogs().show_alert(rec.service_name + " share simulator", "share  succeed or not?", {"YES", "NO"},
                                 _life.guard([this](const platform::event& ev) {
                                     bool yes = ev.data.value("action", "") == "clicked" && ev.data.value("index", 0) == 1;
                                     // A dismissed alert (back key) is a cancelled share, not a
                                     // share that never ends.
                                     finish(yes ? "sent" : "cancelled");
                                 }));
}

void mod_share::show_mail(const share_record& rec) {
    std::string attachment;
    if (!rec.img_file.empty()) {
        if (_utils.is_android()) {
            if (copy_out_picture(rec.img_file, rec.img_dir, platform::base_dir::documents))
                attachment = path_of(share_picture_name(rec.img_file), platform::base_dir::documents);
        } else {
            attachment = path_of(rec.img_file, rec.img_dir);
        }
    }
    platform::mail_request request{rec.title, rec.message + " " + rec.url, attachment};
    if (_engine.shares().mail(std::move(request), finisher())) return;
    alert("email_noaccount_title", "email_noaccount_message", "email_noaccount_button");
    // No composer, no mail: the waiting screen is released as for a share given up, but
    // nothing was shared, so the analytics hear of no completed share.
    announce_later("cancelled");
}

platform::share_listener mod_share::finisher() {
    return _life.guard([this](const std::string& action) { finish(action); });
}

void mod_share::alert(const std::string& title_key, const std::string& text_key, const std::string& button_key) {
    auto& lang = _reg.get<mgr_lang>();
    _engine.dialogs().show_alert(lang.getString(title_key), lang.getString(text_key), {lang.getString(button_key)},
                                 nullptr);
}

// ---- finishing

void mod_share::finish(const std::string& action) {
    _reg.get<mod_log_event>().log_event("ShareComplete", {{"service_name", _service_name}});
    announce_later(action);
}

void mod_share::announce_later(const std::string& action) {
    _utils.delay_scall(_life.guard([this, action] { announce(action); }));
}

void mod_share::announce(const std::string& action) {
    platform::event ev = make_kobaltix_event(result_phase, {}, {{"service_name", _service_name}, {"action", action}});
    share_callback callback = _call_back_func;  // the callback may start the next share
    _utils.scall(callback, ev);
    _utils.dispatch_event_to_all_scene_and_popup(ev);
}

// ---- files

std::string mod_share::path_of(const std::string& name, platform::base_dir dir) {
    return _engine.files().path_for(name, dir);
}

std::string mod_share::share_picture_name(const std::string& img_file) {
    constexpr size_t folder_length = 10;
    if (img_file.size() <= folder_length) return "";
    std::string name = img_file.substr(folder_length);
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    if (name == "." || name == "..") return "";
    return name;
}

bool mod_share::copy_out_picture(const std::string& img_file, platform::base_dir from, platform::base_dir to) {
    std::string name = share_picture_name(img_file);
    if (name.empty()) return false;
    std::string source = path_of(img_file + ".txt", from);
    if (!platform::file_system::exists(source)) return false;
    std::string target = path_of(name, to);
    std::string copy = target + ".txt";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    if (!mod_utils::copy_file(source, copy)) return false;
    std::filesystem::rename(copy, target, ec);
    return !ec;
}

}  // namespace kx
