/*
 * Ties a screen's layout, button presses and delayed work to one lifetime. A loaded layout sends
 * its presses to on_press, which looks for the exact id in _clicks, then for a matching prefix in
 * _numbered, and runs what it finds through the safe call. Timers and transitions are keyed by
 * owner() and their callbacks wrapped by the lifetime's guard, so end_life reaches both.
 */
#include "game/game_screen.h"

#include "game/mgr_game.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/tui/mgr_tui.h"
#include "platform/services/engine.h"

#include <filesystem>

namespace game {

kx::kobaltix_public& screen_kit::kobaltix() const { return *_reg.bound_as<kx::kobaltix_public>("kobaltix"); }
mgr_game& screen_kit::game() const { return _reg.get<mgr_game>(mgr_game::module_name); }
std::string screen_kit::gametype() const { return kx::text_or(kobaltix().get_app_info("gametype")); }

void screen_kit::end_life() {
    // Timers keyed by the lifetime are dropped now rather than when they come due.
    _reg.engine().timers().cancel_owned_by(_life.key());
    _life.end();
}

platform::timer_id screen_kit::later(int64_t ms, std::function<void()> fn, int iterations) {
    auto& utils = _reg.get<kx::mod_utils>();
    // The lambda keeps a reference to utils, so that module has to outlive the timer.
    return _reg.engine().timers().after(owner(), ms, _life.guard([&utils, fn = std::move(fn)] { utils.scall(fn); }),
                                        iterations);
}

platform::transition_id screen_kit::move(const platform::object_ptr& obj, platform::transition_params p) {
    // An empty on_complete stays empty; wrapped, it would become a callable that invokes an empty
    // function.
    if (p.on_complete) {
        auto& utils = _reg.get<kx::mod_utils>();
        p.on_complete = _life.guard([&utils, fn = std::move(p.on_complete)] { utils.scall(fn); });
    }
    return _reg.engine().timers().to(owner(), obj, std::move(p));
}

void screen_kit::go(const std::string& scene, const std::string& effect, int64_t time, nlohmann::json params) const {
    _reg.engine().scenes().goto_scene(scene, platform::scene_options{effect, time, std::move(params)});
}

void screen_kit::go(const scene_change& to, nlohmann::json params) const {
    go(std::string(to.scene), std::string(to.effect), to.time, std::move(params));
}

void screen_kit::play_click() const { _reg.get<kx::mgr_audio>().playSound("click"); }

kx::tui_node_ptr screen_kit::load_layout_into(platform::group& into, const std::string& file,
                                              std::optional<int64_t> protectedms) {
    auto& tui = _reg.get<kx::mgr_tui>();
    // The handler holds a bare this, so the layout must deliver no press once the kit is
    // destroyed.
    auto handler = [this](kx::tui_event& ev) { return on_press(ev); };
    _root = protectedms ? tui.loadtui(file, handler, kx::tui_options{.protectedms = *protectedms})
                        : tui.loadtui(file, handler);
    if (!_root) {
        _reg.get<kx::log>().error(std::filesystem::path(file).stem().string() + ": no layout");
        return nullptr;
    }
    into.insert(_root->display());
    return _root;
}

void screen_kit::drop_layout() {
    // Calling this again does nothing, since the reset leaves _root null; node() then gives null
    // too.
    if (_root) _root->tui_removeSelf();
    _root.reset();
}

void screen_kit::prepare_layouts(std::initializer_list<std::string_view> files) const {
    auto& tui = _reg.get<kx::mgr_tui>();
    for (auto file : files) tui.prepare(std::string(file));
}

// A second call with the same id replaces the first, while click_numbered appends and the earliest
// matching prefix wins.
void screen_kit::click(const std::string& id, std::function<void()> fn) { _clicks[id] = std::move(fn); }

void screen_kit::click_numbered(const std::string& prefix, std::function<void(int)> fn) {
    _numbered.emplace_back(prefix, std::move(fn));
}

bool screen_kit::on_press(kx::tui_event& ev) {
    if (ev.phase != "ended") return true;
    if (auto held = hold_press()) return *held;
    const std::string id = ev.id();
    auto& utils = _reg.get<kx::mod_utils>();
    if (auto it = _clicks.find(id); it != _clicks.end()) {
        // The press may replace the clicks (a screen loading again): run a copy.
        auto fn = it->second;
        utils.scall(fn);
        return true;
    }
    for (const auto& [prefix, fn] : _numbered) {
        // With the prefix "btn_key", the id "btn_key3" leaves "3", and fn gets 3.
        if (id.rfind(prefix, 0) != 0) continue;
        if (auto n = kx::to_integer(nlohmann::json(id.substr(prefix.size())))) {
            // Copied because fn may call click_numbered, and a growing vector would destroy the
            // function while it runs.
            auto call = fn;
            utils.scall([&] { call(static_cast<int>(*n)); });
        }
        // The search stops at the first matching prefix even if the rest is no integer, so
        // register a longer prefix before a shorter one that begins it.
        break;
    }
    return true;
}

}  // namespace game
