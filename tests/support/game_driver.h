#pragma once
// Plays the whole game as a person would: the real entry script on an engine with the
// virtual clock over a sample app and the framework's assets, real touches at the centre of
// what is shown, and the scene and popup requests recorded on the way. A restart on the same
// data folder is a fresh launch of an installed game.
#include "game/main.h"
#include "game/mgr_game.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/services/mod_point.h"
#include "kobaltix/core/registry.h"
#include "platform/controls/scroll_view.h"
#include "sim/tree_dump.h"
#include "support/game_network_alerts.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct play_request {
    std::string name, effect;
    int64_t time = 0;
    nlohmann::json params;
};

class game_driver {
public:
    // Taps closer together than the layouts' press protection are dropped by the game.
    static constexpr int64_t press_gap_ms = 130;

    // gametype: a folder below apps/. data_dir empty: a fresh folder of the driver's own,
    // removed with it.
    explicit game_driver(std::string gametype, std::string data_dir = {}) : _gametype(std::move(gametype)) {
        if (data_dir.empty()) {
            _own_data = std::make_unique<temp_dir>();
            _data_dir = _own_data->path();
        } else {
            _data_dir = std::move(data_dir);
        }
    }
    ~game_driver() { stop(); }
    game_driver(const game_driver&) = delete;
    game_driver& operator=(const game_driver&) = delete;

    // The phone the game runs on and the content area it lays itself out in.
    platform::device_profile device;
    platform::engine_config area;
    // Runs on each new engine before the game starts: settings (the server's address), services.
    std::function<void(platform::engine&)> before_start;

    // Launches the game and lets its start-up settle (the main menu is up afterwards).
    void start(int64_t settle_ms = 200) {
        stop();
        std::string src = KX_SOURCE_DIR;
        _eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + _gametype, src + "/assets"}, _data_dir), device, area);
        for (const auto& [key, value] : settings.items()) _eng->settings[key] = value;
        game_network_alerts = close_game_network_alerts(*_eng);
        if (before_start) before_start(*_eng);
        _app = std::make_unique<game::main_app>(*_eng);
        _app->start();
        _eng->system_event("applicationStart");
        record_requests();
        _eng->advance(settle_ms);
    }
    // Launch settings given to every start ("server", ...).
    nlohmann::json settings = nlohmann::json::object();
    // Quits and launches again on the same data folder.
    void restart(int64_t settle_ms = 200) {
        stop();
        start(settle_ms);
    }
    void stop() {
        _app.reset();
        _eng.reset();
        _scenes.clear();
        _popups.clear();
    }

    const std::string& gametype() const { return _gametype; }
    const std::string& data_dir() const { return _data_dir; }
    platform::engine& eng() { return *_eng; }
    game::main_app& app() { return *_app; }
    kx::registry& modules() { return _app->modules(); }
    kx::kobaltix_public& fw() { return *modules().bound_as<kx::kobaltix_public>("kobaltix"); }
    game::mgr_game& games() { return modules().get<game::mgr_game>("mgr_game"); }
    kx::mgr_popup& popups() { return modules().get<kx::mgr_popup>(); }

    // Moves the virtual time; every wait and touch of the driver goes through it. A bench that
    // times each frame puts its own stepping in advance_by.
    std::function<void(int64_t)> advance_by;
    // The simulator's game-network alerts closed since the last start.
    std::shared_ptr<std::vector<std::string>> game_network_alerts;
    void advance(int64_t ms) {
        if (advance_by) advance_by(ms);
        else _eng->advance(ms);
    }
    // Advances in steps until cond holds; false when it still does not after timeout_ms.
    bool wait_for(const std::function<bool()>& cond, int64_t timeout_ms, int64_t step_ms = 20) {
        for (int64_t waited = 0; !cond(); waited += step_ms) {
            if (waited >= timeout_ms) return false;
            advance(step_ms);
        }
        return true;
    }

    // ---- What is shown
    // The top-most shown object with that id, native layer first; nullptr when none is shown.
    platform::display_object* find(const std::string& id) {
        auto hits = sim::find_shown(roots(), [&](const platform::display_object& o) { return o.id == id; });
        return hits.empty() ? nullptr : hits.front().get();
    }
    // Any object with that id, shown or not.
    platform::display_object* find_any(const std::string& id) {
        if (auto* o = _eng->native_layer()->find(id)) return o;
        return _eng->stage()->find(id);
    }
    bool shown(const std::string& id) { return find(id) != nullptr; }
    // The text a person reads on the object: its own or its first text below it (a boxed
    // label is a group around its text).
    static std::string text_of(const platform::display_object* o) {
        if (!o) return {};
        if (auto t = o->shown_text(); !t.empty()) return t;
        if (auto* g = dynamic_cast<const platform::group*>(o))
            for (auto& c : g->children())
                if (auto t = text_of(c.get()); !t.empty()) return t;
        return {};
    }
    std::string text_of(const std::string& id) { return text_of(find_any(id)); }
    // The display tree as the simulator's dump gives it.
    nlohmann::json dump() {
        return {{"time", _eng->now()},
                {"scene", _eng->scenes().current_name()},
                {"stage", sim::dump_tree(*_eng->stage())},
                {"native", sim::dump_tree(*_eng->native_layer())}};
    }

    // ---- Touches
    void tap_at(double x, double y) {
        _eng->queue_touch("began", x, y);
        advance(20);
        _eng->queue_touch("ended", x, y);
        advance(20);
    }
    // Taps the centre of the shown object's content bounds; false when none is shown.
    bool tap(const std::string& id) {
        auto* o = find(id);
        if (!o) return false;
        tap_centre(*o);
        return true;
    }
    // Taps the shown button whose label reads text (as the simulator's tap-text).
    bool tap_text(const std::string& text) {
        auto texts = sim::find_shown(roots(), [&](const platform::display_object& o) { return o.shown_text() == text; });
        if (texts.empty()) return false;
        const platform::display_object* target = texts.front().get();
        for (auto& t : texts)
            for (platform::group* p = t->parent(); p; p = p->parent())
                if (p->is_button) {
                    tap_centre(*p);
                    return true;
                }
        // A drawn alert's button may be its caption alone.
        tap_centre(*target);
        return true;
    }
    void tap_centre(const platform::display_object& o) {
        auto b = o.content_bounds();
        tap_at((b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
    }
    // Drags a finger from (x0, y0) to (x1, y1) in steps, holding still before it lifts so
    // that a list stops where the finger left it instead of gliding on.
    void drag(double x0, double y0, double x1, double y1, int steps = 8) {
        _eng->queue_touch("began", x0, y0);
        advance(20);
        for (int i = 1; i <= steps; ++i) {
            _eng->queue_touch("moved", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            advance(20);
        }
        advance(300);
        _eng->queue_touch("ended", x1, y1);
        advance(400);
    }
    // Drags the list that holds the shown object until the object's centre lies inside the
    // list's visible area, as a player scrolls to a pack; false when it never gets there.
    bool scroll_to(const std::string& id, int most_drags = 12) {
        for (int n = 0; n <= most_drags; ++n) {
            auto* o = find(id);
            if (!o) return false;
            const platform::scroll_view* list = nullptr;
            for (auto* p = o->parent(); p && !list; p = p->parent()) list = dynamic_cast<const platform::scroll_view*>(p);
            if (!list) return true;
            auto b = o->content_bounds(), v = list->content_bounds();
            double cx = (b.x_min + b.x_max) / 2, cy = (b.y_min + b.y_max) / 2;
            double vx = (v.x_min + v.x_max) / 2, vy = (v.y_min + v.y_max) / 2;
            double half_w = (v.x_max - v.x_min) / 2 - 30, half_h = (v.y_max - v.y_min) / 2 - 30;
            if (std::abs(cx - vx) <= half_w && std::abs(cy - vy) <= half_h) return true;
            if (n == most_drags) break;
            drag(vx, vy, vx + std::clamp(vx - cx, -half_w, half_w), vy + std::clamp(vy - cy, -half_h, half_h));
        }
        return false;
    }
    // Taps a shown object of a list, scrolling the list to it first.
    bool tap_in_list(const std::string& id) { return scroll_to(id) && tap(id); }

    // ---- Requests and state
    const std::vector<play_request>& scene_requests() const { return _scenes; }
    const std::vector<play_request>& popup_requests() const { return _popups; }
    int popup_count(const std::string& name) const {
        int n = 0;
        for (auto& r : _popups) n += r.name == name;
        return n;
    }
    std::string scene() const { return _eng->scenes().current_name(); }
    bool popup_open(const std::string& name) { return popups().getScene(name) != nullptr; }
    nlohmann::json app_value(const std::string& key) { return fw().get_app_value(key); }
    nlohmann::json app_param(const std::string& key) { return fw().get_app_params(key); }
    int64_t coins() { return fw().iap_get_var(kx::mod_point::coins).value_or(0); }
    // The level a stage is at, as the game stores it (none before the stage was played).
    std::optional<int> stored_level(int stageid) {
        auto ids = app_value("cur_levelids");
        auto key = std::to_string(stageid);
        if (!ids.is_object() || !ids.contains(key)) return std::nullopt;
        auto& v = ids[key];
        if (v.is_number()) return v.get<int>();
        if (v.is_string()) return std::stoi(v.get<std::string>());
        return std::nullopt;
    }

    // ---- Rounds
    // The stage the guess scene plays: its last request's parameter, else stage 1.
    int guess_stage() const {
        for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
            if (it->name == "scn_guess") return it->params.is_object() ? it->params.value("stageid", 1) : 1;
        return 1;
    }
    // The guide round plays while no guide round was ever solved and the stage has one.
    std::optional<std::string> guide_answer(int stageid) {
        if (is_set(app_value("noFirstUser"))) return std::nullopt;
        auto guide = modules().get<kx::mgr_res>().readObjfromFile("dat/guide.jsn");
        auto key = std::to_string(stageid);
        if (!guide.is_object() || !guide.contains(key) || !guide[key].contains("title")) return std::nullopt;
        std::string title = guide[key]["title"].get<std::string>(), typed;
        for (char c : title)
            if (c != ' ') typed += c;
        return typed;
    }
    // What the player types to solve the round on screen.
    std::string current_answer() {
        if (auto guide = guide_answer(guess_stage())) return *guide;
        auto& round = games().cur_round_obj();
        return round ? round->answernospace : std::string();
    }
    // The shown key whose label reads letter; 0 when none.
    int shown_key_with(const std::string& letter) {
        for (int k = 1; k <= games().key_count; ++k)
            if (shown("btn_key" + std::to_string(k)) && text_of(find_any("lbl_key" + std::to_string(k))) == letter)
                return k;
        return 0;
    }
    // Waits until every key of the round that is not yet used shows its letter.
    bool wait_for_keys(int64_t timeout_ms = 4000) {
        return wait_for([&] { return shown("btn_key1") || shown("btn_key" + std::to_string(games().key_count)); },
                        timeout_ms);
    }
    // Types the answer of the round in play by tapping, letter by letter, a shown key whose
    // label reads it, then waits for the round-complete popup. A tap the game swallows
    // (its touch blocker while keys pop in, a press too soon after the last) is tried again.
    ::testing::AssertionResult solve_round(int64_t timeout_ms = 8000) {
        std::string answer = current_answer();
        if (answer.empty()) return ::testing::AssertionFailure() << "no round in play";
        if (!wait_for_keys(timeout_ms)) return ::testing::AssertionFailure() << "the keys never showed";
        for (const auto& letter : utf8_chars(answer)) {
            int64_t waited = 0;
            for (;;) {
                int k = shown_key_with(letter);
                if (k == 0) {
                    if (waited >= timeout_ms)
                        return ::testing::AssertionFailure() << "no shown key reads '" << letter << "' of " << answer;
                } else {
                    tap("btn_key" + std::to_string(k));
                    advance(press_gap_ms - 40);
                    waited += press_gap_ms;
                    // The key leaves its slot once its letter went into the grid.
                    if (!shown("btn_key" + std::to_string(k))) break;
                    if (waited >= timeout_ms)
                        return ::testing::AssertionFailure() << "the key of '" << letter << "' of " << answer
                                                             << " never took its letter";
                    continue;
                }
                advance(50);
                waited += 50;
            }
        }
        if (!wait_for([&] { return popup_open("pop_complete"); }, timeout_ms))
            return ::testing::AssertionFailure() << "no round-complete popup after typing " << answer;
        return ::testing::AssertionSuccess();
    }
    // Closes the round-complete popup by its continue button.
    ::testing::AssertionResult close_complete(int64_t timeout_ms = 3000) {
        for (const char* id : {"btn_continue", "btn_continue_big", "btn_continue_small"}) {
            if (!tap(id)) continue;
            if (wait_for([&] { return !popup_open("pop_complete"); }, timeout_ms))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the round-complete popup did not close by its continue button";
    }

    static std::vector<std::string> utf8_chars(const std::string& s) {
        std::vector<std::string> out;
        for (size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            out.push_back(s.substr(i, n));
            i += n;
        }
        return out;
    }

private:
    static bool is_set(const nlohmann::json& v) { return !v.is_null() && v != false; }

    std::vector<std::shared_ptr<platform::group>> roots() { return {_eng->native_layer(), _eng->stage()}; }

    // Every request is recorded, then goes on to the managers.
    void record_requests() {
        auto scene_op = _eng->scenes().get_goto_op();
        _eng->scenes().set_goto_op([this, scene_op](const std::string& name, const platform::scene_options& o) {
            _scenes.push_back({name, o.effect, o.time, o.params});
            scene_op(name, o);
        });
        auto& pop = popups();
        auto show_op = pop.get_show_op();
        pop.set_show_op([this, show_op](const std::string& name, const kx::popup_options& o) {
            _popups.push_back({name, o.effect, 0, o.params});
            show_op(name, o);
        });
    }

    std::string _gametype;
    std::unique_ptr<temp_dir> _own_data;
    std::string _data_dir;
    std::unique_ptr<platform::engine> _eng;
    std::unique_ptr<game::main_app> _app;
    std::vector<play_request> _scenes, _popups;
};

}  // namespace test
