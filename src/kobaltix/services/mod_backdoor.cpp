#include "kobaltix/services/mod_backdoor.h"

#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mod_input_prompt.h"
#include "kobaltix/services/mod_fps_overlay.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/controls/text_field.h"
#include "platform/services/engine.h"

#include <cctype>

namespace kx {

namespace {

constexpr const char* consumables[] = {"point", "reveal", "remove", "skip", "morereveal"};
constexpr const char* ad_id_names[] = {"ad_admob_id", "ad_admob_int_id", "ad_chartboost_id", "ad_colony_id",
                                       "ad_vungle_id"};

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "level12", or "12level".
bool is_level_switch(const std::string& c) {
    const std::string word = "level";
    if (c.size() > word.size() && starts_with(c, "level") && is_digit(c[word.size()])) return true;
    return c.size() > word.size() && c.compare(c.size() - word.size(), word.size(), word) == 0 &&
           is_digit(c[c.size() - word.size() - 1]);
}

std::string first_digits(const std::string& c) {
    size_t b = 0;
    while (b < c.size() && !is_digit(c[b])) ++b;
    size_t e = b;
    while (e < c.size() && is_digit(c[e])) ++e;
    return c.substr(b, e - b);
}

// The command after a prefix of n characters, when it starts with either spelling.
std::optional<std::string> after_prefix(const std::string& c, const char* underscore, const char* dash) {
    if (!starts_with(c, underscore) && !starts_with(c, dash)) return std::nullopt;
    return c.substr(std::string(underscore).size());
}

}  // namespace

mod_backdoor::mod_backdoor(registry& reg) : _reg(reg), _eng(reg.engine()) {}

int64_t mod_backdoor::now_s() const { return _eng.now() / 1000; }

bool mod_backdoor::allowed() const {
    auto& cfg = _reg.get<syscfg>();
    if (cfg.is_simulator()) return true;
    // The debug file as it was at start: the console's own "debugon" must not count.
    const auto& v = cfg.debug_file_value();
    return !v.is_null() && v != false;
}

void mod_backdoor::dbg_set_back_door_button(platform::display_object& object) {
    touch_nums = 0;
    nums = 0;
    start_time = now_s();
    if (_reg.get<syscfg>().is_simulator()) {
        total_touch_nums = 1;
        total_should_nums = fast_should_nums;
    }
    // One trigger at a time: an element set up again does not count each touch twice.
    _listener.reset();
    _listener = object.listen("touch", _life.guard_or(true, [this](platform::event& ev) {
        on_touch(ev);
        return true;
    }));
}

bool mod_backdoor::on_touch(platform::event& ev) {
    if (!allowed()) return true;
    if (ev.phase == "began") {
        if (++touch_nums < total_touch_nums) return true;
        ++nums;
        if (now_s() - start_time < interval_time) {
            if (nums == total_should_nums) {
                open_console();
                nums = touch_nums = 0;
                start_time = now_s();
            }
        } else {
            // The window ran out: this touch only starts the next one.
            nums = touch_nums = 0;
            start_time = now_s();
        }
    } else if (ev.phase == "ended" || ev.phase == "cancelled") {
        touch_nums = 0;
    }
    return true;
}

void mod_backdoor::open_console() {
    if (!allowed()) return;
    _reg.get<mod_log_event>().log_event("Backdoor");
    prompt_params p;
    p.title = "Backdoor";
    p.msg = "Enter text in the input box";
    p.onOk = _life.guard([this](const std::string& text) { inputCallback(ascii_lower(text)); });
    _reg.get<input_prompts>().show(std::move(p));
}

void mod_backdoor::inputCallback(const std::string& typed) {
    // Whatever bytes came in, what goes on to the log, the store and the game is UTF-8.
    std::string cmd = platform::typed_text(typed);
    _reg.get<mod_log_event>().log_event("BackDoorCmd", {{"cmd", cmd}});
    bool known = run_command(cmd);
    if (known) show_native(cmd, "success");
    dispatch_kad(!known, cmd);
}

void mod_backdoor::dispatch_kad(bool is_error, const std::string& command) {
    auto ev = make_kobaltix_event("backdoor", command, {{"is_error", is_error}});
    _reg.get<mod_utils>().dispatch_event_to_all_scene_and_popup(ev);
}

void mod_backdoor::set_sys(const std::string& key, nlohmann::json value) {
    _reg.get<mod_data>().set("sys", key, std::move(value));
}

bool mod_backdoor::run_command(const std::string& c) {
    auto& iap = _reg.get<mod_iap>();
    if (c == "debugon") _reg.get<syscfg>().set_debugmode(true);
    else if (c == "rich" || c == "poor")
        for (const char* name : consumables) iap.iap_set_var(name, c == "rich" ? rich_value : poor_value);
    else if (c == "fastback") total_should_nums = fast_should_nums;
    else if (c == "update") set_sys("updateshort", nullptr);
    else if (c == "updateshort") set_sys("updateshort", 1);
    else if (c == "rmvideoad") set_sys("u_vungle_mins", nullptr);
    else if (c == "videoad") set_sys("u_vungle_mins", 1);
    else if (c == "rmtestupdate") set_sys("_testupdateCID", nullptr);
    else if (c == "testupdate") set_sys("_testupdateCID", 9999);
    else if (c == "sublevel") set_sys("sublevel", true);
    else if (c == "showlevel") set_sys("showlevel", true);
    else if (c == "hidelevel") set_sys("showlevel", false);
    else if (is_level_switch(c)) set_sys("levelswitch", first_digits(c));
    else if (c == "mixlevel") {
        set_sys("sublevel", nullptr);
        set_sys("levelswitch", nullptr);
    } else if (c == "fpsdebug") _reg.get<mod_fps_overlay>().open();
    else if (auto t = after_prefix(c, "debuginterval_", "debuginterval-")) set_sys("debug_interval_" + *t, 60);
    else if (auto t = after_prefix(c, "rmdebuginterval_", "rmdebuginterval-")) set_sys("debug_interval_" + *t, nullptr);
    else if (auto t = after_prefix(c, "debugnofirst_", "debugnofirst-")) set_sys("debug_no_first_seconds_" + *t, 60);
    else if (auto t = after_prefix(c, "rmdebugnofirst_", "rmdebugnofirst-"))
        set_sys("debug_no_first_seconds_" + *t, nullptr);
    else if (c == "defaultadid") {
        auto& utils = _reg.get<mod_utils>();
        std::string path = "kobaltix_app/dat/appparams_" + utils.get_target() + ".jsn";
        if (_eng.files().find_resource(path)) show_native("defaultadid show", ad_ids_of(utils.read_file_jsnobj(path)));
        else show_native("defaultadid show", path + " not exists");
    } else if (c == "adid") {
        show_native("adid show", ad_ids_of(_reg.get<mod_data>().get_all("appparams")));
    } else if (starts_with(c, "rvsort")) {
        _reg.get<mod_data>().set("appparams", "video_sort", c.substr(6));
    } else {
        return false;
    }
    return true;
}

std::string mod_backdoor::ad_ids_of(const nlohmann::json& params) const {
    // An id the parameters lack shows as its name with nothing after the colon.
    std::string out;
    for (const char* name : ad_id_names) {
        if (!out.empty()) out += "\n";
        out += std::string(name) + ":" + text_or(field(params, name));
    }
    return out;
}

void mod_backdoor::show_native(const std::string& title, const std::string& text) {
    _eng.dialogs().show_alert(title, text, {"OK"}, {});
}

}  // namespace kx
