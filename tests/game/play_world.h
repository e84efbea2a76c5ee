#pragma once
// The game on the phone's and the tablet's content areas for the play screen tests: the real
// entry script over a sample app on the virtual clock, off-screen shots, and the few box
// checks those tests share.
#include "game/main.h"
#include "game/mgr_game.h"
#include "game/round_record.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/registry.h"
#include "platform/core/renderer.h"
#include "support/test_env.h"
#include "support/text_fit.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace play_test {

// A device's screen in pixels and the content area the game lays itself out in there.
struct screen {
    const char* name;
    int w, h;            // content area
    int px_w = 0, px_h = 0;  // the device's pixels; 0: as the content area
    int pixel_width() const { return px_w ? px_w : w; }
    int pixel_height() const { return px_h ? px_h : h; }
};

// The screens every game type must fit: the long and the short phone, and the tablet at
// single and double density (the same content area drawn on four times the pixels).
inline std::vector<screen> every_screen() {
    return {screen{"phone", 640, 1136}, screen{"short", 640, 960}, screen{"tablet", 768, 1024},
            screen{"tablet2x", 768, 1024, 1536, 2048}};
}

struct play_case {
    std::string gametype;
    screen area;
};

inline void PrintTo(const play_case& c, std::ostream* os) { *os << c.gametype << " on " << c.area.name; }

inline std::string case_name(const testing::TestParamInfo<play_case>& info) {
    return info.param.gametype + "_" + info.param.area.name;
}

inline std::vector<play_case> every_case() {
    std::vector<play_case> out;
    for (const char* gt : {"normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"})
        for (screen s : every_screen()) out.push_back({gt, s});
    return out;
}

inline bool wide(const std::string& gt) { return gt == "boards" || gt == "brazzel" || gt == "zoomin"; }
inline int key_count(const std::string& gt) { return wide(gt) ? 16 : 14; }

// The game on the virtual clock over its sample app, its content area that of the screen.
class play_world {
public:
    play_world(const std::string& gametype, screen s) : play_world(gametype, s, platform::device_profile{}) {}
    // On a device of that profile (its pixels those of the screen).
    play_world(const std::string& gametype, screen s, platform::device_profile device) : _area(s) {
        std::string src = KX_SOURCE_DIR;
        device.pixel_width = s.pixel_width();
        device.pixel_height = s.pixel_height();
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + gametype, src + "/assets"}, _data.path()), device,
            platform::engine_config{double(s.w), double(s.h), 30});
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(300);
    }
    ~play_world() {
        app.reset();
        eng.reset();
    }

    kx::mgr_tui& tui() { return app->modules().get<kx::mgr_tui>(); }
    kx::kobaltix_public& fw() { return *app->modules().bound_as<kx::kobaltix_public>("kobaltix"); }
    game::mgr_game& games() { return app->modules().get<game::mgr_game>("mgr_game"); }
    bool popup_open(const std::string& name) {
        return app->modules().get<kx::mgr_popup>().getScene(name) != nullptr;
    }

    // The shown object with that id, top-most first (popups over the scene); nullptr when none.
    platform::display_object* shown(const std::string& id) {
        for (auto* layer : {eng->native_layer().get(), static_cast<platform::group*>(eng->stage().get())}) {
            platform::display_object* hit = nullptr;
            visit(*layer, [&](platform::display_object& o) {
                if (o.id == id && o.shown()) hit = &o;
            });
            if (hit) return hit;
        }
        return nullptr;
    }
    void tap(const platform::display_object& o) {
        auto b = o.content_bounds();
        eng->queue_touch("began", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        eng->advance(20);
        eng->queue_touch("ended", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        eng->advance(120);  // past the layout's press protection
    }
    // Types the round's answer on the keys, as a player would.
    bool type_answer() {
        auto round = games().cur_round_obj();
        if (!round) return false;
        for (const auto& letter : kx::utf8_chars(round->answernospace)) {
            platform::display_object* key = nullptr;
            for (int k = 1; k <= games().key_count && !key; ++k) {
                auto* btn = shown("btn_key" + std::to_string(k));
                auto* lbl = eng->stage()->find("lbl_key" + std::to_string(k));
                if (btn && lbl && text_of(*lbl) == letter) key = btn;
            }
            if (!key) return false;
            tap(*key);
        }
        return true;
    }
    static std::string text_of(const platform::display_object& o) {
        if (auto t = o.shown_text(); !t.empty()) return t;
        if (auto* g = dynamic_cast<const platform::group*>(&o))
            for (auto& c : g->children())
                if (auto t = text_of(*c); !t.empty()) return t;
        return {};
    }

    // The texts shown now that a player could not read whole (see text_fit.h).
    std::vector<std::string> text_problems() {
        return test::text_fit_problems({eng->stage().get(), eng->native_layer().get()}, _area.w, _area.h);
    }

    // Draws what is shown now into render_shots/<name>.png; empty when that failed.
    std::string shoot(const std::string& name) {
        auto r = platform::make_sdl_renderer(_area.pixel_width(), _area.pixel_height(), true, "");
        if (!r) return {};
        r->draw({eng->stage().get(), eng->native_layer().get(), eng->content_width(), eng->content_height(),
                 {0, 0, 0, 1}});
        std::string path = test::shots_dir() + "/" + name + ".png";
        return r->save_png(path) ? path : std::string();
    }

    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;

private:
    static void visit(platform::display_object& o, const std::function<void(platform::display_object&)>& fn) {
        fn(o);
        if (auto* g = dynamic_cast<platform::group*>(&o))
            for (auto& c : g->children()) visit(*c, fn);
    }
    screen _area;
    test::temp_dir _data;
};

inline platform::box bounds_of(const kx::tui_node_ptr& root, const std::string& id) {
    auto node = root ? root->find(id) : nullptr;
    return node ? node->obj()->content_bounds() : platform::box{1, 1, 0, 0};
}

inline bool overlap(const platform::box& a, const platform::box& b) {
    return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
}

inline testing::AssertionResult inside(const platform::box& b, double w, double h, const std::string& id) {
    if (b.empty()) return testing::AssertionFailure() << id << " is missing";
    if (b.x_min >= -0.5 && b.y_min >= -0.5 && b.x_max <= w + 0.5 && b.y_max <= h + 0.5) return testing::AssertionSuccess();
    return testing::AssertionFailure() << id << " reaches out of the " << w << " x " << h << " area: (" << b.x_min
                                       << ", " << b.y_min << ") - (" << b.x_max << ", " << b.y_max << ")";
}

class play_fixture : public testing::TestWithParam<play_case> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

inline platform::box union_of(const kx::tui_node_ptr& root, const std::string& prefix, int count) {
    platform::box all{1e9, 1e9, -1e9, -1e9};
    for (int i = 1; i <= count; ++i) {
        auto b = bounds_of(root, prefix + std::to_string(i));
        all = {std::min(all.x_min, b.x_min), std::min(all.y_min, b.y_min), std::max(all.x_max, b.x_max),
               std::max(all.y_max, b.y_max)};
    }
    return all;
}

inline platform::box shown_bounds(play_world& world, const std::string& id) {
    auto* o = world.shown(id);
    return o ? o->content_bounds() : platform::box{1, 1, 0, 0};
}

// What a picture holder shows: the size of its largest picture (0 x 0 when it is empty).
inline double picture_area(platform::display_object* holder) {
    double best = 0;
    if (auto* g = dynamic_cast<platform::group*>(holder))
        for (auto& c : g->children()) {
            if (dynamic_cast<platform::image*>(c.get())) best = std::max(best, c->width() * c->height());
            best = std::max(best, picture_area(c.get()));
        }
    return best;
}

}  // namespace play_test
