#pragma once
// The utilities that hold the framework together: safe calls, so that no failure inside a
// callback reaches its caller; press protection, one time stamp for the whole app so two
// buttons cannot fire in quick succession; and the broadcast of framework events to the
// global bus, the open popups and the current scene. Beside them, the device's codes and
// the framework's resource paths, and the small text, table and file helpers.
#include "kobaltix/core/log.h"
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kx {

class native_codes;

// What a safe call gives: the function's result and whether it ran to its end. A missing
// function gives nothing and is no failure, but `ok` is false as well.
template <class R>
struct call_result {
    std::optional<R> value;
    bool ok = false;
};
template <>
struct call_result<void> {
    bool ok = false;
};

namespace detail {
template <class T>
struct is_function_object : std::false_type {};
template <class S>
struct is_function_object<std::function<S>> : std::true_type {};
}  // namespace detail

template <class F, class... A>
using call_result_of = call_result<std::decay_t<std::invoke_result_t<F&, A...>>>;

// A framework notice: name "kobaltixEvent", the phase, data["type"] (when given) and the
// fields of the phase beside it.
platform::event make_kobaltix_event(const std::string& phase, const std::string& type = {},
                                    nlohmann::json fields = nlohmann::json::object());

// The picture of a nine-slice panel: a file name in a directory.
struct panel_image {
    panel_image(std::string name, platform::base_dir in = platform::base_dir::resource)
        : fn(std::move(name)), dir(in) {}
    panel_image(const char* name) : fn(name) {}
    std::string fn;
    platform::base_dir dir = platform::base_dir::resource;
};
struct panel_options {
    double image_width = 300, image_height = 300;  // the picture's own size
    bool return_obj = false;
};

class mod_utils : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_utils";
    static constexpr int64_t press_window_ms = 500;
    static constexpr int64_t release_window_ms = 1500;
    static constexpr int64_t tap_window_ms = 500;
    static constexpr int64_t delay_scall_ms = 100;

    explicit mod_utils(registry& reg);
    ~mod_utils() override;

    // Calls fn with the arguments; a failure is logged as two error lines naming the place
    // of the call, and gives nothing.
    template <class F>
    auto scall(F&& fn, std::source_location where = std::source_location::current()) {
        return scall_at(where, std::forward<F>(fn));
    }
    template <class F, class A1>
    auto scall(F&& fn, A1&& a1, std::source_location where = std::source_location::current()) {
        return scall_at(where, std::forward<F>(fn), std::forward<A1>(a1));
    }
    template <class F, class A1, class A2>
    auto scall(F&& fn, A1&& a1, A2&& a2, std::source_location where = std::source_location::current()) {
        return scall_at(where, std::forward<F>(fn), std::forward<A1>(a1), std::forward<A2>(a2));
    }
    template <class F, class A1, class A2, class A3>
    auto scall(F&& fn, A1&& a1, A2&& a2, A3&& a3, std::source_location where = std::source_location::current()) {
        return scall_at(where, std::forward<F>(fn), std::forward<A1>(a1), std::forward<A2>(a2), std::forward<A3>(a3));
    }
    template <class F, class... A>
    call_result_of<F, A...> scall_at(const std::source_location& where, F&& fn, A&&... args);

    // Calls fn with up to six arguments; a failure is logged under the name and then the
    // error callback runs (itself safely: a failing error callback is logged too).
    template <class F, class... A>
        requires(sizeof...(A) <= 6)
    call_result_of<F, A...> safe_call(const std::string& name, const std::function<void()>& on_error, F&& fn,
                                      A&&... args);

    // fn runs through scall 100 ms later, unless this module is gone by then.
    platform::timer_id delay_scall(std::function<void()> fn,
                                   std::source_location where = std::source_location::current());

    // Wrapped handlers that drop a press coming sooner than the window after the last
    // accepted one, whichever protected handler accepted it. No window: the default;
    // 0: no protection. Button events count in phase "ended", row events in "release",
    // taps always; other phases pass untouched.
    platform::listener protect_press_func(std::optional<int64_t> window_ms, platform::listener handler,
                                          std::source_location where = std::source_location::current());
    platform::listener protect_release_func(std::optional<int64_t> window_ms,
                                            std::function<void(platform::event&)> handler,
                                            std::source_location where = std::source_location::current());
    platform::listener protect_tap_func(std::optional<int64_t> window_ms,
                                        std::function<void(platform::event&)> handler,
                                        std::source_location where = std::source_location::current());
    // The time of the last accepted protected press, in ms of the loop clock.
    std::optional<int64_t> press_time() const { return _press_time; }

    // The global bus, then every open popup oldest first, then the current scene. A
    // receiver that fails is logged and the event goes on to the next.
    void dispatch_event_to_all_scene_and_popup(platform::event& ev);

    // Pieces of text between separators; the separator is a pattern where "%" makes the next
    // character literal. max < 1: no limit; once max pieces are taken the rest is dropped.
    // An empty separator gives the single bytes.
    static std::vector<std::string> split_string(const std::string& text, const std::string& separator, int max = 0);

    // ---- Stored JSON form
    // Every data file, stored or shipped, is JSON text, or "zzz" and the JSON text
    // scrambled. The reader takes both (and a leading byte-order mark) whatever the debug
    // mode, and never fails loudly: what it cannot read reads as null. The writer scrambles
    // except in debug mode, so that files can be read by eye while developing.

    // Replaces the file with the stored form of the value; false, and an error line, when
    // it cannot be written. The write is atomic: a kill leaves the old file or the new one.
    bool write_file_jsnobj(const std::string& name, platform::base_dir dir, const nlohmann::json& value);
    // The decoded file; null when it is missing or unreadable, or does not decode.
    nlohmann::json read_file_jsnobj(const std::string& name, platform::base_dir dir = platform::base_dir::resource);
    // The value's JSON text; outside debug mode "zzz" and that text scrambled.
    std::string jsn_zzz_encode(const nlohmann::json& value);
    // Unscrambles a text that begins with "zzz", then safe_jsn_decode.
    nlohmann::json jsn_zzz_decode(std::string_view text);
    // Drops a leading byte-order mark and parses the rest; a failure is logged as a failed
    // safe call "safeJsnDecode" and gives null. Text nested deeper than max_json_depth
    // is unreadable too: the writer and every walk over a value recurse, so nothing that
    // deep may ever be held.
    nlohmann::json safe_jsn_decode(std::string_view text);
    static constexpr int max_json_depth = 256;

    // ---- Platform codes, device identity and paths

    // The store the build targets; a build for no store ("none") counts as the apple one.
    std::string get_target() const;
    // apple 1, google 2, amazon 3; nothing for any other store, so the field stays out of
    // server requests.
    std::optional<int> get_target_type() const;
    // On the apple store the hardware name tells an iPad; elsewhere a screen side over 5 inches.
    bool is_tablet() const;
    std::string get_device() const;     // "tablet" or "mobile"
    int get_device_type() const;        // tablet 2, mobile 1
    int get_orientation_type() const;   // 1 when the content area is narrower than high, else 2
    bool is_android() const;
    bool is_apple() const;
    bool is_simulator() const;
    // Worked out on the first call and kept for the run: the advertising identifier on an
    // apple device, the platform's device identifier otherwise.
    const std::string& get_device_id();
    // On an Android device resource files cannot be tested, so the shipped index
    // "index.jsn" answers for the resource directory; elsewhere the file system does.
    bool file_exists(const std::string& name, platform::base_dir dir = platform::base_dir::resource);
    // A path also for a file that does not exist.
    std::string path_for_file_safe(const std::string& name, platform::base_dir dir = platform::base_dir::resource);
    // Resource names: the app's own copy in "kobaltix_app/" wins over the framework's
    // "kobaltix/". A style picks a folder of the app's images; a styled picture that is
    // missing falls back to the unstyled lookup, as callers want an existing picture.
    std::string get_kobaltix_image_path(const std::string& name, const std::string& style = {});
    std::string get_kobaltix_tui_path(const std::string& name);
    // Foreground seconds: those banked at the last suspend plus the running stretch.
    int64_t get_play_seconds();
    int64_t get_max_level();
    // The height screens leave free for a banner: the one last reported by the ad library,
    // else the usual banner height of this store, device kind and orientation.
    double get_smartbanner_height();

    // ---- Utilities
    // Texts count bytes here; the character-counting helpers are in utf8_text.h.

    // The separator is taken literally; an empty one gives nothing. max < 1: no limit;
    // otherwise at most max pieces, the last holding the rest of the text.
    static std::optional<std::vector<std::string>> split(const std::string& separator, const std::string& text,
                                                         int max = 0);
    static bool begin_with(const std::string& text, const std::string& prefix);
    // Drops as many leading bytes as the prefix is long, without comparing them.
    static std::string rm_begin_with(const std::string& text, const std::string& prefix);
    // A long name is cut to its part before the first "-", then to length - 2 bytes and "...";
    // a cut never splits a UTF-8 character.
    static std::string truncate_app_name(const std::string& name, int length);
    // "Word Quiz - Pictures" gives "Word Quiz"; a name without " -" stays whole.
    static std::string get_main_appname(const std::string& name);
    // Every byte but ASCII letters, digits and "_" as "%" and two lower-case hex digits.
    static std::string url_escape(const std::string& text);
    // Form encoding of a table's entries in table order; numbers without ".0".
    static std::string array_to_urlvaluepair(const nlohmann::json& table);
    // A language or other code that may go into a file name: letters, digits, "-" and "_" only.
    static bool is_safe_file_code(const std::string& code);

    static size_t table_size(const nlohmann::json& table);
    // The first key whose value equals the value: a text for an object, a position from 0
    // for a list; null when there is none.
    static nlohmann::json table_find(const nlohmann::json& table, const nlohmann::json& value);
    static nlohmann::json table_copy(const nlohmann::json& table) { return table; }
    static nlohmann::json& table_add(nlohmann::json& list, const nlohmann::json& table);
    static bool table_remove_value(nlohmann::json& list, const nlohmann::json& value);
    static std::string table2str(const nlohmann::json& value, int depth = log::table_depth) {
        return log::table2str(value, depth);
    }

    static std::string remove_last_slash(const std::string& path);
    // The folder part and the last part; nothing when the path holds no "/".
    static std::optional<std::pair<std::string, std::string>> split_file_name(const std::string& path);
    static std::optional<std::string> get_path(const std::string& path);
    static bool forcemkdir(const std::string& folder);
    static bool forcemkfiledir(const std::string& file_path);
    // The source is read before the destination is touched: a missing source leaves it as it was.
    static bool copy_file(const std::string& from, const std::string& to);
    static std::optional<std::string> load_string_from_file(const std::string& path);
    // Appends the text and CR LF.
    static bool append_to_file(const std::string& path, const std::string& text);
    static std::optional<std::string> get_file_ext(const std::string& name);
    static std::string change_file_ext(const std::string& name, const std::string& ext);

    std::string get_curr_utc_time() const;  // "%Y%m%d%H%M%S" of the loop clock
    static std::string parse_php_date(const std::string& text);
    static double cdiv(double a, double b) { return std::trunc(a / b); }
    // The slot's function becomes one that calls the wrapper with the old function first.
    template <class R, class... A>
    static void hook_func(std::function<R(A...)>& slot,
                          std::type_identity_t<std::function<R(const std::function<R(A...)>&, A...)>> wrapper) {
        slot = [old = slot, wrapper = std::move(wrapper)](A... args) -> R {
            return wrapper(old, std::forward<A>(args)...);
        };
    }
    bool is_graphic2() const;

    // A panel of width x height from one picture cut by four insets into nine pieces:
    // corners kept, edges and centre stretched; centred on the screen.
    std::shared_ptr<platform::group> create_9sprite(platform::group* parent, const panel_image& image, double width,
                                                    double height, double top, double right, double bottom,
                                                    double left, const panel_options& options = {});

private:
    // Reached through the registry at call time, since those modules are built on this one.
    nlohmann::json sys_value(const std::string& key);
    nlohmann::json read_resource_index();
    std::string advertising_id();
    bool index_holds(const std::string& name);
    const std::string& resource_dir();
    bool admit_press(int64_t window_ms);
    platform::listener protect(int64_t window_ms, const char* counted_phase, platform::listener handler,
                               std::source_location where);
    void report_scall_failure(const std::source_location& where, const void* fn, const std::string& message);
    void report_safe_call_failure(const std::string& name, const std::string& message);
    static std::string message_of(std::exception_ptr failure);

    template <class R, class F, class... A>
    static void run_into(call_result<R>& out, F& fn, A&&... args) {
        if constexpr (std::is_void_v<R>)
            std::invoke(fn, std::forward<A>(args)...);
        else
            out.value = std::invoke(fn, std::forward<A>(args)...);
        out.ok = true;
    }

    // Only what can be empty can be missing: a std::function or a pointer.
    template <class F>
    static bool is_missing(const F& fn) {
        using plain = std::decay_t<F>;
        if constexpr (detail::is_function_object<plain>::value || std::is_pointer_v<plain> || std::is_member_pointer_v<plain>)
            return !fn;
        else
            return false;
    }

    registry& _registry;
    platform::engine& _engine;
    log& _log;
    std::optional<int64_t> _press_time;
    // The native extension's wrapper is built after us, so it is found on first use.
    native_codes* _kxext = nullptr;
    native_codes& kxext();
    // Kept once worked out, for the run.
    std::optional<std::string> _device_id;
    std::optional<nlohmann::json> _file_index;
    std::optional<std::string> _resource_dir;
    // Guards the wrappers and keys the timers: a handler outliving the framework does nothing.
    platform::lifetime _life;
};

template <class F, class... A>
call_result_of<F, A...> mod_utils::scall_at(const std::source_location& where, F&& fn, A&&... args) {
    using result = call_result_of<F, A...>;
    result out;
    if (is_missing(fn)) return out;
    try {
        run_into(out, fn, std::forward<A>(args)...);
    } catch (...) {
        report_scall_failure(where, &fn, message_of(std::current_exception()));
        return result{};
    }
    return out;
}

template <class F, class... A>
    requires(sizeof...(A) <= 6)
call_result_of<F, A...> mod_utils::safe_call(const std::string& name, const std::function<void()>& on_error, F&& fn,
                                             A&&... args) {
    using result = call_result_of<F, A...>;
    result out;
    if (is_missing(fn)) return out;
    try {
        run_into(out, fn, std::forward<A>(args)...);
    } catch (...) {
        report_safe_call_failure(name, message_of(std::current_exception()));
        scall(on_error);
        return result{};
    }
    return out;
}

}  // namespace kx
