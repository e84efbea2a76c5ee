#pragma once
// A started framework over the framework's shipped assets (its alert layout, pictures,
// sounds and strings), with a build folder of the test's own on top for the app's tables,
// a screen that writes down what it hears, and a finger that taps layout nodes where they
// are drawn. Frames every 10 ms on the virtual clock, so the dialog's 50 ms fall on frames.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/dialogs/mod_alert.h"
#include "kobaltix/dialogs/scene_alert.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx_test {

inline platform::engine_config ten_ms_frames(double w = 640, double h = 1136) {
    platform::engine_config c;
    c.content_width = w;
    c.content_height = h;
    c.fps = 100;
    return c;
}

// What the screen and the callbacks heard, in order, each stamped with the clock.
struct heard {
    platform::engine* eng = nullptr;
    std::vector<std::string> lines;
    void add(const std::string& what) { lines.push_back(std::to_string(eng->now()) + " " + what); }
    bool has(const std::string& what) const {
        for (const auto& l : lines)
            if (l.substr(l.find(' ') + 1) == what) return true;
        return false;
    }
};

// The screen beneath the dialogs: overlay events and framework notices.
class listening_screen : public platform::scene {
public:
    explicit listening_screen(heard& h) : _h(h) {}

protected:
    void overlay_began(platform::event& ev) override { _h.add("screen overlayBegan " + ev.data.value("sceneName", "")); }
    void overlay_ended(platform::event& ev) override { _h.add("screen overlayEnded " + ev.data.value("sceneName", "")); }
    bool on_event(platform::event& ev) override {
        if (ev.name == "kobaltixEvent")
            _h.add("screen " + ev.phase + " " + ev.data.value("type", "") + " " + field_text(ev, "is_succeed"));
        return false;
    }

private:
    static std::string field_text(const platform::event& ev, const char* key) {
        return ev.data.contains(key) ? ev.data[key].dump() : "-";
    }
    heard& _h;
};

class alert_world {
public:
    // The app's tables go into the build folder before the framework starts.
    explicit alert_world(platform::device_profile device = {}, nlohmann::json appparams = nlohmann::json::object(),
                         platform::engine_config cfg = ten_ms_frames()) {
        std::string store = device.store == "none" ? "apple" : device.store;
        app.write("kobaltix_app/dat/appparams_" + store + ".jsn", appparams.dump());
        app.write("kobaltix_app/dat/appcfg_" + store + ".jsn",
                  R"({"ver": "1.0", "reward_name": "coin", "reward_name_pl": "coins"})");
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(1700000000),
            platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, data.path()), device, cfg);
        auto audio = std::make_unique<platform::recording_audio_service>();
        sounds = audio.get();
        eng->set_audio(std::move(audio));
        said.eng = eng.get();
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        kobaltix = kx::bootstrap(*reg);
        kobaltix->init();
        // Presses start well away from the clock's zero, so the first one is never "too soon".
        eng->advance(1000);
    }
    ~alert_world() {
        kobaltix.reset();
        reg.reset();
    }

    void open_screen() {
        eng->scenes().register_scene("scn_under", [this] { return std::make_unique<listening_screen>(said); });
        eng->scenes().goto_scene("scn_under");
        eng->advance(10);
    }

    kx::mgr_popup& popups() { return reg->get<kx::mgr_popup>(); }
    kx::scene_alert* alert() {
        return dynamic_cast<kx::scene_alert*>(popups().getScene(kx::mod_alert::dialog_name).get());
    }
    // A callback that writes down its answer.
    kx::alert_callback answer_into(std::vector<int>& answers) {
        return [this, &answers](const kx::alert_completion_event& e) {
            EXPECT_EQ(e.name, "completion");
            EXPECT_EQ(e.action, "clicked");
            answers.push_back(e.index);
            said.add("answer " + std::to_string(e.index));
        };
    }

    // The node of the open alert's layout, or nothing.
    kx::tui_node_ptr node(const std::string& id) {
        auto* a = alert();
        return a && a->root() ? a->root()->find(id) : nullptr;
    }
    // Where a person would put a finger on the node.
    platform::point centre_of(const std::string& id) {
        auto n = node(id);
        if (!n) return {-1, -1};
        platform::box b = n->obj()->content_bounds();
        return {(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2};
    }
    // A finger down and up on the node, through the engine's input queue; the next frame
    // delivers it.
    void tap(const std::string& id) {
        platform::point p = centre_of(id);
        eng->queue_touch("began", p.x, p.y);
        eng->queue_touch("ended", p.x, p.y);
        eng->advance(10);
    }
    bool back_key() { return eng->key_event("back", "up"); }
    size_t clicks() const {
        size_t n = 0;
        for (const auto& p : sounds->plays)
            if (p.path.find("s_kobaltix_click") != std::string::npos) ++n;
        return n;
    }

    test::temp_dir app, data;
    std::unique_ptr<platform::engine> eng;
    platform::recording_audio_service* sounds = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
    heard said;
};

}  // namespace kx_test
