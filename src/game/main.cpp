#include "game/main.h"

#include "game/common/mgr_tutorial.h"
#include "game/main_state.h"
#include "game/mgr_game.h"
#include "game/pop_buyhint.h"
#include "game/pop_buypack.h"
#include "game/pop_complete.h"
#include "game/pop_congratulation.h"
#include "game/pop_levelup.h"
#include "game/pop_share.h"
#include "game/scn_guess.h"
#include "game/scn_info.h"
#include "game/scn_mainmenu.h"
#include "game/scn_packs.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/levels/mgr_level.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace game {

namespace {

// A dialog is a module made afresh at every showing, under its own name.
template <class P>
void define_popup(kx::registry& reg) {
    reg.define(P::module_name, [](kx::registry& r) { return std::make_shared<P>(r); });
}

template <class S>
void register_scene(kx::registry& reg) {
    reg.engine().scenes().register_scene(S::scene_name, [&reg] { return std::make_unique<S>(reg); });
}

void define_game_modules(kx::registry& reg) {
    reg.define(mgr_game::module_name, [](kx::registry& r) { return std::make_shared<mgr_game>(r); });
    reg.define(mgr_tutorial::module_name, [](kx::registry& r) { return std::make_shared<mgr_tutorial>(r); });
    reg.define(main_state::module_name, [](kx::registry&) { return std::make_shared<main_state>(); });
    define_popup<pop_complete>(reg);
    define_popup<pop_levelup>(reg);
    define_popup<pop_congratulation>(reg);
    define_popup<pop_buypack>(reg);
    define_popup<pop_share>(reg);
    define_popup<pop_buyreveal>(reg);
    define_popup<pop_buyremove>(reg);
    define_popup<pop_buyskip>(reg);
}

// The names registered, for the app to take back: each factory holds the registry.
std::vector<std::string> register_scenes(kx::registry& reg) {
    reg.engine().scenes().register_scene("scn_mainmenu", [&reg] { return std::make_unique<scn_mainmenu>(reg); });
    register_scene<scn_guess>(reg);
    register_scene<scn_packs>(reg);
    register_scene<scn_info>(reg);
    return {"scn_mainmenu", scn_guess::scene_name, scn_packs::scene_name, scn_info::scene_name};
}

}  // namespace

main_app::main_app(platform::engine& eng) : _eng(eng), _modules(std::make_unique<kx::registry>(eng)) {}

main_app::~main_app() {
    // The listeners and the scene factories reach modules of this registry; the engine may
    // outlive both.
    _listeners.clear();
    for (const auto& name : _scenes) _eng.scenes().unregister_scene(name);
}

kx::registry& main_app::modules() { return *_modules; }

void main_app::start() {
    auto& reg = *_modules;
    // The game draws its own header where the status bar would be.
    _eng.set_status_bar_hidden(true);

    // The game's managers go first: mgr_tutorial bound now keeps the framework's own from loading.
    define_game_modules(reg);
    _scenes = register_scenes(reg);
    reg.bind("mgr_game", reg.require(mgr_game::module_name));
    reg.bind("mgr_tutorial", reg.require(mgr_tutorial::module_name));
    reg.bind("main", reg.require(main_state::module_name));

    // Each start deals differently; a scene left is dropped rather than kept for a return.
    _eng.seed_rng(static_cast<uint32_t>(_eng.clk().epoch_seconds()));
    _eng.scenes().set_discard_on_change(true);

    // The framework, on top of the game's managers.
    kx::register_framework_modules(reg);
    auto kobaltix = kx::bootstrap(reg);
    reg.bind("kobaltix", kobaltix);
    kobaltix->init();

    // The game's own state needs the framework's levels and data; then the first screen.
    reg.get<mgr_game>(mgr_game::module_name).init();
    _eng.scenes().goto_scene("scn_mainmenu");
    reg.get<main_state>(main_state::module_name).showlevelup = false;

    // Sessions are the framework's; the game only notes the events.
    auto& utils = reg.get<kx::mod_utils>();
    auto& log = reg.get<kx::log>();
    _listeners.push_back(_eng.runtime().listen("system", [&utils, &log](platform::event& ev) {
        utils.scall([&] { log.debug(ev.data.value("type", "")); });
        return false;
    }));

    // The console's game commands.
    _listeners.push_back(_eng.runtime().listen("kobaltixEvent", [this](platform::event& ev) {
        on_console_command(ev);
        return false;
    }));
}

namespace {

std::optional<int> whole_number(const std::string& s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

void main_app::on_console_command(platform::event& ev) {
    // Only what the framework did not know is the game's.
    if (ev.phase != "backdoor" || ev.data.value("is_error", false) != true) return;
    std::string cmd = ev.data.value("type", "");
    auto& kobaltix = *_modules->bound_as<kx::kobaltix_public>("kobaltix");
    auto success = [&](const std::string& title) { _eng.dialogs().show_alert(title, "success", {"OK"}, {}); };
    if (cmd == "timeshort") {
        success(cmd);
        kobaltix.set_app_value("debugnotification", true);
    } else if (cmd == "rmtimeshort") {
        success(cmd);
        kobaltix.set_app_value("debugnotification", nullptr);
    } else if (cmd == "showlevelup" || cmd == "1a") {
        success("showlevelup");
        _modules->get<main_state>(main_state::module_name).showlevelup = true;
    } else if (starts_with(cmd, "lastlevel")) {
        success(cmd);
        kobaltix.set_app_value("backdoorclear", true);
        jump_to_last_level(cmd.substr(9));
    } else if (starts_with(cmd, "tolevel")) {
        success(cmd);
        jump_to_level(cmd.substr(7));
    }
}

// A stage that does not exist or a text that is no number moves nothing.
void main_app::jump_to_last_level(const std::string& stage_text) {
    auto stage = whole_number(stage_text);
    if (!stage) return;
    auto& game = _modules->get<mgr_game>(mgr_game::module_name);
    if (auto last = game.get_stage_last_levelid(*stage)) game.set_cur_levelid_of_stage(*stage, *last);
}

// "2-3" or "2_3": the stage, then the level (stage 1: its id; other stages: its place).
void main_app::jump_to_level(const std::string& rest) {
    auto pieces = kx::mod_utils::split_string(rest, rest.find('-') != std::string::npos ? "-" : "_");
    if (pieces.size() < 2) return;
    auto stage = whole_number(pieces[0]);
    auto n = whole_number(pieces[1]);
    if (!stage || !n) return;
    auto* ids = _modules->get<kx::mgr_level>().get_stage_levelids(*stage);
    if (!ids || ids->empty()) return;
    auto& game = _modules->get<mgr_game>(mgr_game::module_name);
    if (*stage == 1) {
        if (std::find(ids->begin(), ids->end(), *n) != ids->end()) game.set_cur_levelid_of_stage(1, *n);
        return;
    }
    if (*n >= 1 && static_cast<size_t>(*n) <= ids->size()) game.set_cur_levelid_of_stage(*stage, (*ids)[*n - 1]);
}

}  // namespace game
