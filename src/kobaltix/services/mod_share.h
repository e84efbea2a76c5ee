#pragma once
// Sharing a picture, a text and a link to the app through the phone's share popup for a
// social service, or through the mail composer. The link is a landing link on the maker's
// server naming the channel, the store and the app. Every share ends with a result: the
// framework event `kshare` (service_name, action) goes to the caller's callback and to every
// open screen and popup 100 ms after the share finished, so a screen holding a busy flag
// for the share can always let go of it.
//
// In the desktop simulator a native alert stands in for the popup: YES is "sent", NO and a
// dismissal of the alert are "cancelled".
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"
#include "platform/core/display_object.h"
#include "platform/core/event.h"
#include "platform/core/files.h"
#include "platform/services/share_sheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class log;
class mod_utils;
class syscfg;

// What a caller shares.
struct share_options {
    std::string img_file;  // the picture's name in img_dir; "" for none
    platform::base_dir img_dir = platform::base_dir::resource;
    std::string message;
    std::string title;
    std::string service_name;  // "email", "facebook", "twitter", ...
};

using share_callback = std::function<void(const platform::event&)>;

// The share under way, as share_msg builds it.
struct share_record {
    std::string scene_name;
    std::string img_file;
    platform::base_dir img_dir = platform::base_dir::resource;
    std::string message, title;
    std::string url;  // the landing link of the service
    std::string service_name;
};

class mod_share : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_share";
    static constexpr const char* result_phase = "kshare";
    // Saved by share_msg_with_imageobj in the temporary directory; the next share overwrites it.
    static constexpr const char* object_picture = "share.png";
    static constexpr const char* app_picture = "share.jpg";

    explicit mod_share(registry& reg);

    void init() {}

    // Makes the options the share under way (a new share replaces the one before) and shows it.
    void share_msg(const std::string& scene_name, const share_options& options, share_callback call_back_func = {});
    // Shares the object's picture, saved as share.png in the temporary directory. Without an
    // object nothing happens at all.
    void share_msg_with_imageobj(const std::string& scene_name, share_options options,
                                 const platform::object_ptr& obj, share_callback call_back_func = {});
    // The app itself: its shipped picture and the general share texts.
    void share_app(const std::string& scene_name, const std::string& service, share_callback call_back_func = {});
    // On Android always; elsewhere whether the mail composer ("email") or the share popup
    // for the service can be shown.
    bool is_available(const std::string& service);
    // Server base + "/s/" + channel digit + store code + app id; "" without a server, for a
    // service without a channel digit, or on a store without a code.
    std::string get_share_url(const std::string& service);

    // The name a shipped picture is copied out under: img_file from its eleventh character
    // on (the resource folder "res/share/" dropped), reduced to its last path piece so that
    // no folder or ".." taken from a string table leads out of the target directory. "" when
    // nothing is left.
    static std::string share_picture_name(const std::string& img_file);
    // Pictures cannot always be handed from the resources to another app, so each ships as
    // a copy beside itself named with ".txt" added. Copies that into `to` under
    // share_picture_name and renames it to the picture's name; false when the copy is
    // missing, the name is empty or a step fails.
    bool copy_out_picture(const std::string& img_file, platform::base_dir from, platform::base_dir to);

    // The latest share request; nothing before the first.
    const std::optional<share_record>& current() const { return _current; }

private:
    void show(const share_record& rec);
    void show_in_simulator(const share_record& rec);
    void show_mail(const share_record& rec);
    void alert(const std::string& title_key, const std::string& text_key, const std::string& button_key);
    // ShareComplete now, the result event 100 ms later.
    void finish(const std::string& action);
    // The result event 100 ms later, with no analytics.
    void announce_later(const std::string& action);
    void announce(const std::string& action);
    std::string path_of(const std::string& name, platform::base_dir dir);
    platform::share_listener finisher();

    registry& _reg;
    platform::engine& _engine;
    mod_utils& _utils;
    syscfg& _syscfg;
    log& _log;
    std::optional<share_record> _current;
    std::string _service_name;
    share_callback _call_back_func;
    // Guards the alert answers, popup results and the delayed result.
    platform::lifetime _life;
};

}  // namespace kx
