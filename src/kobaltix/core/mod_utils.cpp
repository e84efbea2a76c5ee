#include "kobaltix/core/mod_utils.h"

#include "kobaltix/core/popup_broadcast.h"

#include <cstdio>

namespace kx {

platform::event make_kobaltix_event(const std::string& phase, const std::string& type, nlohmann::json fields) {
    platform::event ev;
    ev.name = "kobaltixEvent";
    ev.phase = phase;
    ev.data = fields.is_object() ? std::move(fields) : nlohmann::json::object();
    if (!type.empty()) ev.data["type"] = type;
    return ev;
}

mod_utils::mod_utils(registry& reg)
    : _registry(reg), _engine(reg.engine()), _log(reg.get<log>()) {}

mod_utils::~mod_utils() = default;

std::string mod_utils::message_of(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void mod_utils::report_scall_failure(const std::source_location& where, const void* fn, const std::string& message) {
    std::string file = where.file_name();
    auto pieces = log::split(file, "/");
    char identity[48];
    std::snprintf(identity, sizeof identity, "function: %p", fn);
    _log.error_at(where, {"!!!error in scall : file: " + pieces.back() + " line: " + std::to_string(where.line()) +
                              " line: " + identity + " "});
    _log.error_at(where, {message});
}

void mod_utils::report_safe_call_failure(const std::string& name, const std::string& message) {
    _log.error("=================Error in safe_call :" + name);
    _log.error(message);
}

platform::timer_id mod_utils::delay_scall(std::function<void()> fn, std::source_location where) {
    return _engine.timers().after(_life.ref(), delay_scall_ms,
                                  [this, fn = std::move(fn), where] { scall_at(where, fn); });
}

bool mod_utils::admit_press(int64_t window_ms) {
    int64_t t = _engine.now();
    // A dropped press leaves the stamp alone: the window runs from the last accepted one.
    if (_press_time && t - *_press_time < window_ms) return false;
    _press_time = t;
    return true;
}

platform::listener mod_utils::protect(int64_t window_ms, const char* counted_phase, platform::listener handler,
                                      std::source_location where) {
    return _life.guard_or(false, [this, window_ms, counted_phase, handler = std::move(handler), where](platform::event& ev) {
        bool counted = !counted_phase || ev.phase == counted_phase;
        if (counted && window_ms != 0 && !admit_press(window_ms)) return false;
        return scall_at(where, handler, ev).value.value_or(false);
    });
}

platform::listener mod_utils::protect_press_func(std::optional<int64_t> window_ms, platform::listener handler,
                                                 std::source_location where) {
    return protect(window_ms.value_or(press_window_ms), "ended", std::move(handler), where);
}

platform::listener mod_utils::protect_release_func(std::optional<int64_t> window_ms,
                                                   std::function<void(platform::event&)> handler,
                                                   std::source_location where) {
    if (!handler) return protect(window_ms.value_or(release_window_ms), "release", nullptr, where);
    return protect(window_ms.value_or(release_window_ms), "release",
                   [handler = std::move(handler)](platform::event& ev) {
                       handler(ev);
                       return false;
                   },
                   where);
}

platform::listener mod_utils::protect_tap_func(std::optional<int64_t> window_ms,
                                               std::function<void(platform::event&)> handler,
                                               std::source_location where) {
    if (!handler) return protect(window_ms.value_or(tap_window_ms), nullptr, nullptr, where);
    return protect(window_ms.value_or(tap_window_ms), nullptr,
                   [handler = std::move(handler)](platform::event& ev) {
                       handler(ev);
                       return false;
                   },
                   where);
}

void mod_utils::dispatch_event_to_all_scene_and_popup(platform::event& ev) {
    auto here = std::source_location::current();
    // Every listener of the bus hears a broadcast, whatever an earlier one answered.
    scall_at(here, [&] { return _engine.runtime().broadcast(ev); });
    if (auto* popups = _registry.bound_as<popup_broadcast>("mgr_popup"))
        scall_at(here, [&] { popups->dispatch_to_all_popups(ev); });
    scall_at(here, [&] { return _engine.scenes().send_to_current(ev); });
}

std::vector<std::string> mod_utils::split_string(const std::string& text, const std::string& separator, int max) {
    size_t limit = max < 1 ? std::string::npos : static_cast<size_t>(max);
    std::vector<std::string> pieces;
    if (separator.empty()) {
        for (size_t i = 0; i < text.size() && pieces.size() < limit; ++i) pieces.emplace_back(1, text[i]);
        return pieces;
    }
    std::string literal;
    for (size_t i = 0; i < separator.size(); ++i) {
        if (separator[i] == '%' && i + 1 < separator.size()) ++i;
        literal += separator[i];
    }
    size_t from = 0;
    for (size_t at; pieces.size() < limit && (at = text.find(literal, from)) != std::string::npos;
         from = at + literal.size())
        pieces.push_back(text.substr(from, at - from));
    if (pieces.size() < limit) pieces.push_back(text.substr(from));
    return pieces;
}

}  // namespace kx
