#pragma once
// A screen for tutorial tests: a current scene that records the overlay events it gets, a
// layout of picture buttons whose presses are recorded, the pointer pictures, and step
// files from tests/data/tutorial.
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/dialogs/mgr_tutorial.h"
#include "platform/services/engine.h"
#include "tui_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kx_test {

class overlay_recording_scene : public platform::scene {
public:
    explicit overlay_recording_scene(std::vector<std::string>& seen) : _seen(seen) {}

protected:
    void overlay_began(platform::event& ev) override { record("began", ev); }
    void overlay_ended(platform::event& ev) override { record("ended", ev); }

private:
    void record(const std::string& what, platform::event& ev) {
        _seen.push_back(what + ":" + (ev.data.contains("sceneName") ? ev.data["sceneName"].get<std::string>() : "-"));
    }
    std::vector<std::string>& _seen;
};

class tutorial_env {
public:
    // Pointer pictures of different sizes, so a wrong picture shows in its place.
    static constexpr int pointer_w = 60, pointer_h = 80;

    tutorial_env() {
        for (const char* n : {"1", "2", "3", "4"})
            tui.png(std::string("images/tutorial/") + n + ".png", pointer_w, pointer_h);
        tui.png("btn.png", 100, 50);
        for (const auto& f : std::filesystem::directory_iterator(std::string(KX_TEST_DIR) + "/data/tutorial"))
            tui.env.write_resource("res/dat/" + f.path().filename().string(), fw_env::slurp(f.path().string()));
        auto& scenes = eng().scenes();
        scenes.register_scene("screen", [this] { return std::make_unique<overlay_recording_scene>(overlays); });
        scenes.goto_scene("screen");
        tui.advance(100);
        tui.env.set_time(10'000);  // well past the app's last protected press
        tui.advance(40);
    }

    platform::engine& eng() { return *tui.env.eng; }

    // Buttons btn_a, btn_b and btn_help, each 100 x 50, their origins where given.
    kx::tui_node_ptr load_screen() {
        using nlohmann::json;
        auto button = [](const std::string& id, double x, double y) {
            return node("button", id, {{"imagedefault", {"", "btn.png"}}, {"pos", {x, y, 1}}});
        };
        tui.layout("screen.tui", document({button("btn_a", 100, 100), button("btn_b", 400, 700), button("btn_help", 500, 100)}));
        auto root = tui.tui().loadtui("screen.tui", [this](kx::tui_event& e) {
            if (e.phase == "ended") presses.push_back(e.id());
            return true;
        }, kx::tui_options{.protectedms = 100});
        eng().scenes().current()->view()->insert(root->display());
        return root;
    }

    static kx::popup_options modal() {
        kx::popup_options o;
        o.isModal = true;
        o.bgalpha = 0.8;
        return o;
    }

    static platform::point centre(const platform::display_object& o) {
        auto b = o.content_bounds();
        return {(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2};
    }
    // A finger through the loop, as a person's: down, then lifted 20 ms later.
    void touch_at(platform::point p) {
        eng().queue_touch("began", p.x, p.y);
        tui.advance(20);
        eng().queue_touch("ended", p.x, p.y);
        tui.advance(20);
    }
    // A press, then time to let go of the press protection before the next one.
    void tap(platform::point p) {
        touch_at(p);
        tui.advance(150);
    }

    tui_env tui;
    std::vector<std::string> overlays;
    std::vector<std::string> presses;
};

}  // namespace kx_test
