/*
 * Tests the popup manager from outside, by opening and closing recording dialogs on a simulated
 * engine and comparing a time-stamped journal with the expected lines. Dialogs and the screen
 * beneath write into one shared journal, so the order between them is checked as well as the order
 * within each. A test defines its dialog modules, calls listen_from_now() to set the zero of the
 * stamps, calls the manager, and moves time on with advance(), since delayed steps run on engine
 * frames. The remaining checks look at the stack, the display tree, the log files and a fake ads
 * module.
 */
#include "kobaltix/dialogs/mgr_popup.h"

#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/dialogs/popup_ads_hooks.h"
#include "kobaltix/core/syscfg.h"
#include "support/test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

using kx::dlg_scene;
using kx::mgr_popup;
using kx::popup_options;
using kx::view_pose;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr double W = 640, H = 1136;  // the engine's content area

// Frames every 10 ms, so the 50 ms delays and effect ends fall on frames.
platform::engine_config ten_ms_frames() {
    platform::engine_config c;
    c.fps = 100;
    return c;
}

// What the dialogs and the screen beneath heard, each line stamped with the time since the
// test began to listen.
struct journal {
    // The popup_test constructor sets this pointer; add() reads the clock through it, so nothing
    // may be noted before that.
    platform::engine* eng = nullptr;
    int64_t origin = 0;
    std::vector<std::string> lines;
    void add(const std::string& what) { lines.push_back(std::to_string(eng->now() - origin) + " " + what); }
};

// Poses are compared as text because %g keeps six significant digits, which hides the tiny
// rounding errors of an effect's arithmetic. A number takes at most 13 characters in this format,
// so six of them plus the labels stay below 128.
std::string text(const view_pose& p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "x %g y %g xs %g ys %g rot %g a %g", p.x, p.y, p.x_scale, p.y_scale, p.rotation,
                  p.alpha);
    return buf;
}

// Fills view_pose by position, so the order here must match the order of its fields: a swap would
// compile and mix up the values.
view_pose pose_of(const platform::display_object& o) { return {o.x, o.y, o.x_scale, o.y_scale, o.rotation, o.alpha}; }

// A dialog that writes every life-cycle hook and every event it hears to the journal, and lets a
// test attach behaviour through function members. It keeps a reference to the journal, which
// therefore has to outlive it.
class rec_dialog : public dlg_scene {
public:
    explicit rec_dialog(journal& j) : _j(j) {}

    // Runs in every hook after the hook is noted: tests make dialogs misbehave here.
    std::function<void(rec_dialog&, platform::event&)> on_hook;
    // Doubles as the answer to has_go_back(): a dialog without it reports no back handling.
    // Calling go_back() while it is empty would throw std::bad_function_call, so callers ask
    // has_go_back() first.
    std::function<void()> on_back;
    std::optional<view_pose> pose_at_did_exit;

    bool has_go_back() const override { return bool(on_back); }
    void go_back() override { on_back(); }

protected:
    void create_scene(kx::scene_event& ev) override { note(ev); }
    void will_enter_scene(kx::scene_event& ev) override { note(ev); }
    void enter_scene(kx::scene_event& ev) override { note(ev); }
    void exit_scene(kx::scene_event& ev) override { note(ev); }
    void did_exit_scene(kx::scene_event& ev) override {
        // The end pose of the leaving effect can be read here, before the dialog is taken down. It
        // is stored first so that a test hook run by note() cannot alter it, and a test that holds
        // the object can compare it afterwards.
        pose_at_did_exit = pose_of(*view());
        note(ev);
    }
    void destroy_scene(kx::scene_event& ev) override { note(ev); }
    bool on_event(platform::event& ev) override {
        note(ev);
        return false;
    }

private:
    // Writes the line before it runs on_hook. A hook that throws has thus left its line already,
    // and a hook may extend j.lines.back(), knowing that it is the line of its own event.
    // Parameters are added when the event carries them, as in "0 pop_a createScene {"level":3}".
    void note(platform::event& ev) {
        std::string line = sceneName() + " " + ev.name;
        if (ev.data.contains("params")) line += " " + ev.data["params"].dump();
        _j.add(line);
        if (on_hook) on_hook(*this, ev);
    }
    journal& _j;
};

// The screen beneath: notes the overlay events and every touch that reaches it.
class rec_screen : public platform::scene {
public:
    explicit rec_screen(journal& j) : _j(j) {}

protected:
    void create_scene(platform::event&) override {
        // A rectangle of the content area's size, centred in it, so a touch at any point in the
        // area lands on it unless something above takes the touch first.
        auto floor = view()->make<platform::rect>(W, H);
        floor->x = W / 2;
        floor->y = H / 2;
        for (const char* kind : {"touch", "tap"})
            floor->add_listener(kind, [this](platform::event& ev) {
                // Touch events carry a phase and a tap does not, which gives "screen touch began"
                // but plain "screen tap".
                _j.add("screen " + ev.name + (ev.phase.empty() ? "" : " " + ev.phase));
                return true;
            });
    }
    void overlay_began(platform::event& ev) override { _j.add("screen overlayBegan " + ev.data.value("sceneName", "")); }
    void overlay_ended(platform::event& ev) override { _j.add("screen overlayEnded " + ev.data.value("sceneName", "")); }
    bool on_event(platform::event& ev) override {
        _j.add("screen " + ev.name);
        return false;
    }

private:
    journal& _j;
};

// Stands in for the ads module by noting each call and its arguments. It is a kx::module so that
// the registry can bind it, and implements popup_ads_hooks so that the manager can call it.
class fake_ads : public kx::module, public kx::popup_ads_hooks {
public:
    explicit fake_ads(std::vector<std::string>& calls) : _calls(calls) {}
    void screen_timer_pause() override { _calls.push_back("screen_timer_pause"); }
    void screen_timer_resume() override { _calls.push_back("screen_timer_resume"); }
    void ad_banner_hide() override { _calls.push_back("ad_banner_hide"); }
    void ad_banner_show(platform::scene& screen, const nlohmann::json& tag, const nlohmann::json& params) override {
        _calls.push_back("ad_banner_show " + screen.name() + " " + tag.dump() + " " + params.dump());
    }

private:
    std::vector<std::string>& _calls;
};

// Holds one engine, one journal and one registry per test. The framework modules are registered,
// but kx::bootstrap is not run, so a test that needs a bound name such as "mgr_popup" or "mod_ads"
// binds it itself.
class popup_test : public ::testing::Test {
protected:
    popup_test() : env({}, ten_ms_frames()) {
        j.eng = env.eng.get();
        reg = std::make_unique<kx::registry>(*env);
        kx::register_framework_modules(*reg);
        reg->get<kx::syscfg>().init();
        // Keeps the error output of deliberate failures out of the test report. Googletest allows
        // one stderr capture at a time, so the destructor has to end this one before the next
        // fixture can begin its own.
        testing::internal::CaptureStderr();
    }
    ~popup_test() override {
        testing::internal::GetCapturedStderr();
        reg.reset();  // the dialogs go before the journal and the engine they use
    }

    mgr_popup& popups() { return reg->get<mgr_popup>(); }

    void open_screen() {
        env->scenes().register_scene("scn_under", [this] { return std::make_unique<rec_screen>(j); });
        env->scenes().goto_scene("scn_under");
        // The change of screen takes effect with a frame, so one frame of 10 ms has to pass before
        // the name is checked. A failed ASSERT leaves this helper but not the calling test.
        env->advance(10);
        ASSERT_EQ(env->scenes().current_name(), "scn_under");
    }

    // A dialog module; setup runs on every new object before its first hook.
    void define_dialog(const std::string& name, std::function<void(rec_dialog&)> setup = {}) {
        reg->define(name, [this, name, setup](kx::registry&) {
            auto d = std::make_shared<rec_dialog>(j);
            if (setup) setup(*d);
            // Counts how often the module body ran. A refused show leaves the number unchanged,
            // and a dialog opened again after closing raises it.
            ++builds[name];
            // Kept as a weak pointer so that the fixture does not hold the dialog alive; otherwise
            // the check that a closed dialog's memory is gone could not pass.
            made[name] = d;
            return d;
        });
    }
    // Returns the newest object built under the name, or null when none was built or it has been
    // destroyed. A caller that needs the dialog beyond its closing must keep the returned pointer.
    std::shared_ptr<rec_dialog> dialog(const std::string& name) { return made[name].lock(); }

    void listen_from_now() {
        j.origin = env->now();
        j.lines.clear();
    }

    std::vector<std::string> log_lines(const char* file) const {
        // A log that does not exist yet reads as empty text and gives no lines. The empty piece
        // after the last line end is dropped, so the size of the result is the number of logged
        // lines.
        auto text = platform::file_system::read_all(env.eng->files().path_for(file, platform::base_dir::documents));
        std::vector<std::string> lines;
        for (auto& piece : kx::log::split(text.value_or(""), "\r\n"))
            if (!piece.empty()) lines.push_back(piece);
        return lines;
    }
    std::vector<std::string> error_lines() const { return log_lines("error.log"); }

    // Members are destroyed in reverse order of declaration, so the engine comes first and
    // outlives the journal and the registry, which both use it.
    test::engine_env env;
    journal j;
    std::unique_ptr<kx::registry> reg;
    std::map<std::string, int> builds;
    std::map<std::string, std::weak_ptr<rec_dialog>> made;
};

// ---- life cycle

TEST_F(popup_test, life_cycle_order_of_show_and_hide_with_the_screen_told_at_its_places) {
    // The hide comes 100 ms after the show. Without an effect both ways take 50 ms, so enterScene
    // falls at 50 and didExitScene at 100 + 50 = 150. The 80 ms fade replaces that delay, giving
    // 80 and 100 + 80 = 180.
    struct {
        const char* label;
        bool screen;
        popup_options show, hide;
        std::vector<std::string> expected;
    } cases[] = {
        {"no screen beneath, no params",
         false,
         {},
         {},
         {"0 pop_a createScene", "0 pop_a willEnterScene", "50 pop_a enterScene", "100 pop_a exitScene",
          "150 pop_a didExitScene", "150 pop_a destroyScene forgotten 1 stacked 0 shown 1"}},
        {"no effect",
         true,
         {.params = {{"level", 3}}},
         {},
         {"0 pop_a createScene {\"level\":3}", "0 pop_a willEnterScene {\"level\":3}", "0 screen overlayBegan pop_a",
          "50 pop_a enterScene {\"level\":3}", "100 pop_a exitScene", "150 pop_a didExitScene",
          "150 screen overlayEnded pop_a", "150 pop_a destroyScene forgotten 1 stacked 0 shown 1"}},
        {"fade of 80 ms",
         true,
         {.params = {{"level", 3}}, .effect = "fade", .time = 80},
         {.effect = "fade", .time = 80},
         {"0 pop_a createScene {\"level\":3}", "0 pop_a willEnterScene {\"level\":3}", "0 screen overlayBegan pop_a",
          "80 pop_a enterScene {\"level\":3}", "100 pop_a exitScene", "180 pop_a didExitScene",
          "180 screen overlayEnded pop_a", "180 pop_a destroyScene forgotten 1 stacked 0 shown 1"}},
    };
    for (const auto& c : cases) {
        define_dialog("pop_a", [this](rec_dialog& d) {
            d.on_hook = [this](rec_dialog& d, platform::event& ev) {
                if (ev.name != "destroyScene") return;
                // The module is forgotten and the stack entry gone before destroyScene;
                // the scene leaves the display after it.
                j.lines.back() += std::string(" forgotten ") +
                                  (reg->platform_loader().is_loaded("pop_a") ? "0" : "1") + " stacked " +
                                  std::to_string(popups().popupCount()) + " shown " + (d.parent() ? "1" : "0");
            };
        });
        // Opened once, for the first case that wants it, and left in place for the later ones. The
        // case without a screen therefore has to come first in the table.
        if (c.screen && !env->scenes().current()) open_screen();
        listen_from_now();
        popups().show("pop_a", c.show);
        // A weak pointer, since a shared one would itself keep the dialog alive and defeat the
        // expired() check below.
        std::weak_ptr<rec_dialog> shown = dialog("pop_a");
        env->advance(100);
        popups().hide("pop_a", c.hide);
        env->advance(200);
        EXPECT_EQ(j.lines, c.expected) << c.label;
        EXPECT_EQ(popups().popupCount(), 0u) << c.label;
        EXPECT_EQ(popups().popup_layer()->num_children(), 0u) << c.label;
        // Nothing keeps a closed dialog: its memory goes as soon as it has left.
        EXPECT_TRUE(shown.expired()) << c.label;
    }
}

// The dialog opens while there is no screen, so the screen that arrives later has heard no
// overlayBegan and must not hear overlayEnded either.
TEST_F(popup_test, a_screen_that_came_after_the_dialog_opened_is_not_told_it_has_gone) {
    define_dialog("pop_a");
    popups().show("pop_a");
    env->advance(100);
    open_screen();
    listen_from_now();
    popups().hide("pop_a");
    env->advance(100);
    // Its overlays are counted by the ads' scene hooks: an end without a beginning would
    // leave the count below zero.
    EXPECT_THAT(j.lines, ElementsAre("0 pop_a exitScene", "50 pop_a didExitScene", "50 pop_a destroyScene"));
}

TEST_F(popup_test, a_dialog_taken_off_the_display_meanwhile_hears_no_more_yet_still_unloads) {
    define_dialog("pop_a");
    listen_from_now();
    popups().show("pop_a", {.effect = "fade", .time = 200});
    env->advance(100);
    // Takes the view off the display halfway through the 200 ms fade without telling the manager.
    // The stack entry stays, so hide() is still needed to unload the module.
    dialog("pop_a")->remove_self();
    env->advance(200);
    EXPECT_EQ(popups().popupCount(), 1u);
    popups().hide("pop_a", {.effect = "fade", .time = 200});
    env->advance(200);
    // enterScene, due at 200, and didExitScene, due at 500, are missing because the dialog is no
    // longer on the display when its effects end. exitScene comes at the hide and destroyScene 200
    // ms later, which is what frees the name.
    EXPECT_THAT(j.lines, ElementsAre("0 pop_a createScene", "0 pop_a willEnterScene", "300 pop_a exitScene",
                                     "500 pop_a destroyScene"));
    EXPECT_EQ(popups().popupCount(), 0u);
    EXPECT_FALSE(reg->platform_loader().is_loaded("pop_a"));
}

TEST_F(popup_test, a_closing_dialog_stays_on_top_counted_and_refuses_a_second_show) {
    define_dialog("pop_a");
    define_dialog("pop_b");
    popups().show("pop_a");
    popups().show("pop_b");
    env->advance(100);
    // Held as a shared pointer so the comparisons below have the very object that is closing,
    // halfway through its 200 ms fade.
    auto b = dialog("pop_b");
    popups().hide(b.get(), {.effect = "fade", .time = 200});
    env->advance(100);
    EXPECT_EQ(popups().getTopScene(), b);
    EXPECT_EQ(popups().getScene("pop_b"), b);
    EXPECT_EQ(popups().popupCount(), 2u);
    popups().show("pop_b");
    // The refusal comes before the module is asked for: no second object is built, and the one
    // trace is the log line.
    EXPECT_EQ(builds["pop_b"], 1);
    auto errors = error_lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::EndsWith(" popup scene already exists \tpop_b\t"));
    env->advance(100);
    EXPECT_EQ(popups().getTopScene(), dialog("pop_a"));
    EXPECT_EQ(popups().popupCount(), 1u);
}

TEST_F(popup_test, a_dialog_closed_and_shown_again_is_a_new_object_and_its_old_work_never_runs) {
    int old_timer_fired = 0;
    define_dialog("pop_a");
    popups().show("pop_a");
    env->advance(100);
    auto first = dialog("pop_a");
    // Work the dialog left pending when it closed, with the object kept alive by the test.
    first->after(env->timers(), 300, [&] { ++old_timer_fired; });
    popups().hide(first.get());
    env->advance(100);
    listen_from_now();
    popups().show("pop_a");
    env->advance(500);
    auto second = dialog("pop_a");
    EXPECT_EQ(builds["pop_a"], 2);
    EXPECT_NE(second, first);
    EXPECT_EQ(popups().getScene("pop_a"), second);
    EXPECT_THAT(j.lines, ElementsAre("0 pop_a createScene", "0 pop_a willEnterScene", "50 pop_a enterScene"));
    EXPECT_EQ(old_timer_fired, 0);
    EXPECT_TRUE(first->removed());
}

// ---- effects

TEST_F(popup_test, each_effect_enters_from_its_start_pose_and_leaves_to_its_end_pose) {
    const view_pose rest{};
    struct {
        const char* effect;
        view_pose from, to;  // x, y, xScale, yScale, rotation, opacity of the view
    } table[] = {
        {"fade", {0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0}},
        {"zoomOutIn", {W / 2, H / 2, 0.001, 0.001, 0, 1}, {W / 2, H / 2, 0.001, 0.001, 0, 1}},
        {"zoomOutInFade", {W / 2, H / 2, 0.001, 0.001, 0, 0.001}, {W / 2, H / 2, 0.001, 0.001, 0, 0.001}},
        {"zoomInOut", {-W / 2, -H / 2, 2, 2, 0, 1}, {-W / 2, -H / 2, 2, 2, 0, 1}},
        {"zoomInOutFade", {-W / 2, -H / 2, 2, 2, 0, 0.001}, {-W / 2, -H / 2, 2, 2, 0, 0.001}},
        {"flip", {W / 2, 0, 0.001, 1, 0, 1}, {W / 2, 0, 0.001, 1, 0, 1}},
        {"flipFadeOutIn", {W / 2, 0, 0.001, 1, 0, 0.001}, {W / 2, 0, 0.001, 1, 0, 0.001}},
        {"zoomOutInRotate", {W / 2, H / 2, 0.001, 0.001, -360, 1}, {W / 2, H / 2, 0.001, 0.001, -360, 1}},
        {"zoomOutInFadeRotate", {W / 2, H / 2, 0.001, 1, -360, 0}, {W / 2, H / 2, 0.001, 0.001, -360, 0}},
        {"zoomInOutRotate", {W / 2, H / 2, 4, 1, -360, 1}, {W / 2, H / 2, 2, 1, -360, 1}},
        {"zoomInOutFadeRotate", {W / 2, H / 2, 4, 1, -360, 0}, {W / 2, H / 2, 2, 1, -360, 0}},
        {"fromRight", {W, 0, 1, 1, 0, 1}, {W, 0, 1, 1, 0, 1}},
        {"fromLeft", {-W, 0, 1, 1, 0, 1}, {-W, 0, 1, 1, 0, 1}},
        {"fromTop", {0, -H, 1, 1, 0, 1}, {0, -H, 1, 1, 0, 1}},
        {"fromBottom", {0, H, 1, 1, 0, 1}, {0, H, 1, 1, 0, 1}},
        {"slideLeft", {W, 0, 1, 1, 0, 1}, {-W, 0, 1, 1, 0, 1}},
        {"slideRight", {-W, 0, 1, 1, 0, 1}, {W, 0, 1, 1, 0, 1}},
        {"slideDown", {0, -H, 1, 1, 0, 1}, {0, H, 1, 1, 0, 1}},
        {"slideUp", {0, H, 1, 1, 0, 1}, {0, -H, 1, 1, 0, 1}},
        {"crossfade", {0, 0, 1, 1, 0, 0.001}, {0, 0, 1, 1, 0, 0.001}},
    };
    define_dialog("pop_fx");
    for (const auto& row : table) {
        popups().show("pop_fx", {.effect = row.effect, .time = 100, .isModal = true});
        auto d = dialog("pop_fx");
        EXPECT_EQ(text(pose_of(*d->view())), text(row.from)) << row.effect << " entering";
        // The background fades in with every effect, also with those that leave the view's own
        // opacity at 1.
        EXPECT_DOUBLE_EQ(d->bg()->alpha, mgr_popup::faint_alpha) << row.effect;
        env->advance(100);
        EXPECT_EQ(text(pose_of(*d->view())), text(rest)) << row.effect << " open";
        EXPECT_DOUBLE_EQ(d->bg()->alpha, 1) << row.effect;
        popups().hide(d.get(), {.effect = row.effect, .time = 100});
        env->advance(100);
        // Every round opens a new object, so a value here can come from this round alone.
        ASSERT_TRUE(d->pose_at_did_exit) << row.effect;
        EXPECT_EQ(text(*d->pose_at_did_exit), text(row.to)) << row.effect << " leaving";
        EXPECT_EQ(popups().popupCount(), 0u) << row.effect;
    }
    // One build per row of the table: no round reused an object or was refused.
    EXPECT_EQ(builds["pop_fx"], 20);
}

// Checks the position halfway and the moment of enterScene. Ease-out has covered 1 - (1 - 0.5)^2 =
// 0.75 of the way at half time, so a view coming from x 640 stands at 640 * 0.25 = 160; with
// linear easing it stands at 320.
TEST_F(popup_test, the_effect_runs_over_its_time_with_its_easing) {
    struct {
        const char* label;
        popup_options options;
        double x_at_half;
    } cases[] = {
        {"quadratic ease-out by default", {.effect = "fromRight", .time = 400}, W * (1 - 0.75)},
        {"linear", {.effect = "fromRight", .time = 400, .transition = platform::easing::linear}, W / 2},
        {"linear by name from a table",
         popup_options::from_json({{"effect", "fromRight"}, {"time", 400}, {"transition", "linear"}}), W / 2},
    };
    define_dialog("pop_a");
    for (const auto& c : cases) {
        listen_from_now();
        popups().show("pop_a", c.options);
        auto d = dialog("pop_a");
        env->advance(200);
        EXPECT_DOUBLE_EQ(d->view()->x, c.x_at_half) << c.label;
        EXPECT_THAT(j.lines, ElementsAre("0 pop_a createScene", "0 pop_a willEnterScene")) << c.label;
        env->advance(200);
        EXPECT_EQ(j.lines.back(), "400 pop_a enterScene") << c.label;
        popups().hide(d.get());
        env->advance(100);
    }
}

TEST_F(popup_test, options_of_the_wrong_type_keep_their_defaults) {
    // A value of another JSON type is passed over without an error and without conversion: the
    // string "200" leaves the time at 400, and the number 1 does not count as true for isModal. An
    // unknown curve name falls back to the default curve.
    auto wrong = popup_options::from_json({{"effect", 3},
                                           {"time", "200"},
                                           {"transition", "noSuchCurve"},
                                           {"isModal", 1},
                                           {"bgalpha", "0.2"},
                                           {"isHidebg", "yes"}});
    popup_options defaults;
    EXPECT_EQ(wrong.effect, "");
    EXPECT_EQ(wrong.time, 400);
    EXPECT_EQ(wrong.transition, platform::easing::out_quad);
    EXPECT_FALSE(wrong.isModal);
    EXPECT_DOUBLE_EQ(wrong.bgalpha, defaults.bgalpha);
    EXPECT_FALSE(wrong.isHidebg);
    EXPECT_TRUE(wrong.params.is_null());
    EXPECT_TRUE(wrong.is_noads.is_null());

    // An integer is accepted for bgalpha, so 0 is a real value and not a missing one. is_noads is
    // kept as the JSON value that was given, here the number 1.
    auto right = popup_options::from_json({{"params", {{"id", 7}}},
                                           {"effect", "fade"},
                                           {"time", 10},
                                           {"transition", "inOutBack"},
                                           {"isModal", true},
                                           {"bgalpha", 0},
                                           {"isHidebg", true},
                                           {"is_noads", 1}});
    EXPECT_EQ(right.params, nlohmann::json({{"id", 7}}));
    EXPECT_EQ(right.effect, "fade");
    EXPECT_EQ(right.time, 10);
    EXPECT_EQ(right.transition, platform::easing::in_out_back);
    EXPECT_TRUE(right.isModal);
    EXPECT_DOUBLE_EQ(right.bgalpha, 0);
    EXPECT_TRUE(right.isHidebg);
    EXPECT_EQ(right.is_noads, 1);
}

// ---- modal background

TEST_F(popup_test, a_modal_background_swallows_every_touch_beneath_the_dialog) {
    struct {
        const char* label;
        popup_options options;
        bool reaches_screen;
        // This is the opacity of the rectangle inside the background group. The group's own alpha
        // is a separate value, which an effect animates and which must be 1 here.
        std::optional<double> bg_alpha;  // none: no background at all
    } cases[] = {
        {"not modal", {}, true, std::nullopt},
        {"modal", {.isModal = true}, false, 0.5},
        {"modal and invisible", {.isModal = true, .bgalpha = 0}, false, 0.0},
        {"modal, background hidden", {.isModal = true, .bgalpha = 0.8, .isHidebg = true}, false, 0.01},
        {"background hidden, not modal", {.isHidebg = true}, true, std::nullopt},
    };
    define_dialog("pop_a");
    open_screen();
    for (const auto& c : cases) {
        popups().show("pop_a", c.options);
        auto d = dialog("pop_a");
        // Without an effect the background shows at full strength at once.
        EXPECT_DOUBLE_EQ(d->bg()->alpha, 1) << c.label;
        if (c.bg_alpha) {
            ASSERT_EQ(d->bg()->num_children(), 1u) << c.label;
            EXPECT_DOUBLE_EQ(d->bg()->child(0)->alpha, *c.bg_alpha) << c.label;
        } else {
            EXPECT_EQ(d->bg()->num_children(), 0u) << c.label;
        }
        listen_from_now();
        // The point lies on the screen's floor. Beginning and ending the touch at the same place
        // also makes a tap, so an unblocked touch gives three lines, while a modal dialog has to
        // hold back all three.
        env->queue_touch("began", 100, 900);
        env->queue_touch("ended", 100, 900);
        env->advance(10);
        // Queued touches arrive with the next frame.
        std::vector<std::string> touched{"10 screen touch began", "10 screen touch ended", "10 screen tap"};
        EXPECT_EQ(j.lines, c.reaches_screen ? touched : std::vector<std::string>{}) << c.label;
        popups().hide(d.get());
        env->advance(100);
    }
}

// ---- stacking and broadcast

TEST_F(popup_test, stacked_dialogs_lie_newest_on_top_and_hear_the_broadcast_oldest_first) {
    // Checks the order in the display tree and the order of delivery, which run opposite to what
    // one might expect: the top dialog is the last of the dialogs to hear a broadcast.
    define_dialog("pop_a");
    define_dialog("pop_b");
    open_screen();
    popups().show("pop_a", {.isModal = true});
    popups().show("pop_b");
    env->advance(100);
    auto a = dialog("pop_a"), b = dialog("pop_b");
    EXPECT_EQ(popups().getTopScene(), b);
    EXPECT_EQ(popups().getScene("pop_a"), a);
    const auto& layer = popups().popup_layer();
    ASSERT_EQ(layer->num_children(), 2u);
    EXPECT_EQ(layer->child(0), a);
    EXPECT_EQ(layer->child(1), b);
    // The popup layer lies above every screen.
    EXPECT_GT(env->stage()->index_of(layer.get()), env->stage()->index_of(env->scenes().layer().get()));

    // Listens beside the dialog's own on_event, which returns false; the listener is expected to
    // hear the event right after it.
    b->add_listener("kobaltixEvent", [this](platform::event&) {
        j.add("pop_b listener");
        return false;
    });
    env->runtime().add_listener("kobaltixEvent", [this](platform::event&) {
        j.add("bus");
        return false;
    });
    // The fixture does not run the bootstrap, so the manager is bound here under the name that the
    // bootstrap would give it; the broadcast reaches the dialogs through that binding.
    reg->bind("mgr_popup", reg->require("kobaltix.mgr_popup"));
    listen_from_now();
    auto ev = kx::make_kobaltix_event("kad", "banner_hide", {{"is_visible", false}, {"height", 0}});
    reg->get<kx::mod_utils>().dispatch_event_to_all_scene_and_popup(ev);
    // The order is the bus, then the dialogs from the oldest up, then the screen, all within the
    // same call, since no time passes.
    EXPECT_THAT(j.lines, ElementsAre("0 bus", "0 pop_a kobaltixEvent", "0 pop_b kobaltixEvent", "0 pop_b listener",
                                     "0 screen kobaltixEvent"));
}

// Every exitScene goes out before time moves. After the common 50 ms delay, didExitScene and
// destroyScene come in pairs, so one dialog is fully gone before the next begins to go.
TEST_F(popup_test, hide_all_sends_every_exit_at_once_and_closes_them_oldest_first) {
    for (const char* name : {"pop_a", "pop_b", "pop_c"}) {
        define_dialog(name);
        popups().show(name);
    }
    env->advance(100);
    listen_from_now();
    popups().hideAll();
    env->advance(100);
    EXPECT_THAT(j.lines, ElementsAre("0 pop_a exitScene", "0 pop_b exitScene", "0 pop_c exitScene",
                                     "50 pop_a didExitScene", "50 pop_a destroyScene", "50 pop_b didExitScene",
                                     "50 pop_b destroyScene", "50 pop_c didExitScene", "50 pop_c destroyScene"));
    EXPECT_EQ(popups().popupCount(), 0u);
    // On an empty stack this returns quietly, unlike hide() with a null scene or an unknown name,
    // which logs an error.
    popups().hideTop();  // nothing open: nothing happens
    EXPECT_EQ(popups().getTopScene(), nullptr);
    EXPECT_TRUE(error_lines().empty());
}

// ---- back key

TEST_F(popup_test, the_back_key_goes_to_the_top_dialog_until_none_is_open) {
    define_dialog("pop_a");  // takes no back key
    define_dialog("pop_b", [this](rec_dialog& d) { d.on_back = [this] { popups().hideTop(); }; });
    popups().show("pop_a");
    popups().show("pop_b");
    env->advance(100);
    // What the start-up's back key does: the top dialog's goBack, when it has one.
    auto back = [this] {
        auto top = popups().getTopScene();
        if (top && top->has_go_back()) top->go_back();
        return top;
    };
    EXPECT_EQ(back(), dialog("pop_b"));
    EXPECT_EQ(back(), dialog("pop_b"));  // still closing: still on top, and a second close is ignored
    env->advance(100);
    EXPECT_EQ(popups().popupCount(), 1u);
    EXPECT_EQ(back(), dialog("pop_a"));
    env->advance(100);
    EXPECT_EQ(popups().getTopScene(), dialog("pop_a"));  // it has no goBack: nothing happens
    popups().hideTop();
    env->advance(100);
    EXPECT_EQ(back(), nullptr);
}

// ---- refusals

TEST_F(popup_test, a_dialog_that_cannot_be_loaded_logs_why_and_nothing_is_shown) {
    struct {
        const char* label;
        std::function<void(kx::registry&)> define;
        std::string reason;
    } cases[] = {
        {"no such module", [](kx::registry&) {}, "module 'pop_x' not found"},
        {"its body fails",
         [](kx::registry& r) {
             r.define("pop_x", [](kx::registry&) -> kx::module_ptr { throw std::runtime_error("no layout"); });
         },
         "error loading module 'pop_x': no layout"},
        {"it is no dialog",
         [](kx::registry& r) { r.define("pop_x", [](kx::registry&) { return std::make_shared<kx::module>(); }); },
         "module 'pop_x' is not a dialog scene"},
    };
    for (const auto& c : cases) {
        // A new engine and registry per case keep a definition of pop_x from one case out of the
        // next.
        test::engine_env fresh({}, ten_ms_frames());
        kx::registry r(*fresh);
        kx::register_framework_modules(r);
        r.get<kx::syscfg>().init();
        c.define(r);
        auto& mgr = r.get<mgr_popup>();
        fresh->scenes().register_scene("scn_under", [this] { return std::make_unique<rec_screen>(j); });
        fresh->scenes().goto_scene("scn_under");
        fresh->advance(10);
        // Drops the lines the new screen wrote while opening, so anything left at the end would
        // come from the failed show.
        j.lines.clear();
        // Asks for a modal background and an ads pause too, so that the show carries options with
        // side effects while the load fails.
        mgr.show("pop_x", {.isModal = true, .is_noads = 1});
        fresh->advance(100);
        std::string line = "Failed to load scene 'pop_x' - Please check if the file exists and it is correct.\t" +
                           c.reason + "\t";
        auto read = [&](const char* file) {
            auto t = platform::file_system::read_all(fresh->files().path_for(file, platform::base_dir::documents));
            return t.value_or("");
        };
        EXPECT_THAT(read("error.log"), HasSubstr("mgr_popup.cpp:")) << c.label;
        EXPECT_THAT(read("error.log"), HasSubstr(line + "\r\n")) << c.label;
        EXPECT_THAT(read("debug.log"), HasSubstr(line + "\r\n")) << c.label;
        EXPECT_EQ(mgr.popupCount(), 0u) << c.label;
        EXPECT_EQ(mgr.popup_layer()->num_children(), 0u) << c.label;
        EXPECT_TRUE(j.lines.empty()) << c.label << ": the screen was told";
        // Matters most in the last case, where the module itself loaded without trouble: it has to
        // be forgotten again although it was never shown.
        EXPECT_FALSE(r.platform_loader().is_loaded("pop_x")) << c.label;
    }
}

TEST_F(popup_test, hide_of_nothing_or_of_what_is_not_open_logs_an_error_and_changes_nothing) {
    define_dialog("pop_a");
    popups().show("pop_a");
    env->advance(100);
    // Built directly and not through the registry, so it has no scene name for the manager to look
    // up.
    auto stray = kx::newDlgScene();
    struct {
        const char* label;
        std::function<void()> hide;
        std::string error;
    } cases[] = {
        {"nothing", [this] { popups().hide(static_cast<const dlg_scene*>(nullptr)); }, "mgr_popup.hide dlgScene==nil \t"},
        {"a name not open", [this] { popups().hide("pop_zz"); }, "mgr_popup.hide scene not found\t"},
        {"a scene without a name", [&] { popups().hide(stray.get()); }, "mgr_popup.hide dlgScene.sceneName == nil\t"},
    };
    for (const auto& c : cases) {
        // Starts the log afresh so that the count of one line belongs to this case alone.
        std::filesystem::remove(env->files().path_for("error.log", platform::base_dir::documents));
        listen_from_now();
        c.hide();
        env->advance(100);
        auto errors = error_lines();
        ASSERT_EQ(errors.size(), 1u) << c.label;
        EXPECT_THAT(errors[0], ::testing::EndsWith(" " + c.error)) << c.label;
        EXPECT_TRUE(j.lines.empty()) << c.label;
        EXPECT_EQ(popups().getTopScene(), dialog("pop_a")) << c.label;
    }
}

// ---- mended faults

TEST_F(popup_test, a_second_hide_of_a_closing_dialog_is_ignored) {
    struct {
        const char* label;
        popup_options first;
        std::function<void(mgr_popup&, dlg_scene*)> again;
        // Counted from the first hide. The second comes at 20 ms, so if it restarted the closing,
        // the end would move: the fade in the second row would finish at 20 + 400 = 420 instead of
        // 50.
        int closes_at;
    } cases[] = {
        {"by scene", {}, [](mgr_popup& m, dlg_scene* d) { m.hide(d); }, 50},
        {"by name, with an effect", {}, [](mgr_popup& m, dlg_scene*) { m.hide("pop_a", {.effect = "fade"}); }, 50},
        {"by hideTop", {.effect = "fromLeft", .time = 200}, [](mgr_popup& m, dlg_scene*) { m.hideTop(); }, 200},
        {"by hideAll", {.effect = "fromLeft", .time = 200}, [](mgr_popup& m, dlg_scene*) { m.hideAll(); }, 200},
    };
    define_dialog("pop_a");
    open_screen();
    for (const auto& c : cases) {
        popups().show("pop_a");
        env->advance(100);
        auto d = dialog("pop_a");
        listen_from_now();
        popups().hide(d.get(), c.first);
        env->advance(20);
        c.again(popups(), d.get());
        env->advance(400);
        std::string at = std::to_string(c.closes_at);
        // An ignored second hide shows up as single lines: one exitScene, one overlayEnded and one
        // destroyScene, each at the time the first hide set.
        EXPECT_THAT(j.lines, ElementsAre("0 pop_a exitScene", at + " pop_a didExitScene",
                                         at + " screen overlayEnded pop_a", at + " pop_a destroyScene"))
            << c.label;
        EXPECT_TRUE(error_lines().empty()) << c.label;
    }
}

// In each case the hide comes before enterScene is due, and closing takes its own time from there:
// 20 + 50 = 70 without a leaving effect, 200 + 100 = 300 with the 100 ms fade.
TEST_F(popup_test, a_hide_while_entering_stops_the_entering_effect_and_enter_never_follows_exit) {
    struct {
        const char* label;
        popup_options show, hide;
        int hide_at, closes_at;
    } cases[] = {
        {"no effect, hidden before the 50 ms", {}, {}, 20, 70},
        {"entering effect, hidden at once", {.effect = "fade", .time = 400}, {}, 20, 70},
        {"entering effect, leaving effect", {.effect = "zoomOutIn", .time = 400}, {.effect = "fade", .time = 100}, 200, 300},
    };
    define_dialog("pop_a");
    for (const auto& c : cases) {
        listen_from_now();
        popups().show("pop_a", c.show);
        env->advance(c.hide_at);
        popups().hide("pop_a", c.hide);
        // Runs well past 400 ms, when the entering effects would have ended, so an enterScene that
        // had not been cancelled would appear in the journal.
        env->advance(1000);
        std::string hid = std::to_string(c.hide_at), closed = std::to_string(c.closes_at);
        EXPECT_THAT(j.lines, ElementsAre("0 pop_a createScene", "0 pop_a willEnterScene", hid + " pop_a exitScene",
                                         closed + " pop_a didExitScene", closed + " pop_a destroyScene"))
            << c.label;
    }
}

TEST_F(popup_test, a_dialog_leaves_from_where_its_entering_effect_stopped) {
    define_dialog("pop_a");
    popups().show("pop_a", {.effect = "fromRight", .time = 400, .transition = platform::easing::linear});
    auto d = dialog("pop_a");
    env->advance(200);
    ASSERT_DOUBLE_EQ(d->view()->x, W / 2);
    popups().hide(d.get(), {.effect = "fromRight", .time = 200, .transition = platform::easing::linear});
    env->advance(100);
    // Leaving starts from the present x of 320 and not from rest at 0. Half of the remaining 320
    // is covered after 100 of 200 ms, so x is 320 + 160 = 480; a start from rest would give 320.
    EXPECT_DOUBLE_EQ(d->view()->x, W / 2 + (W - W / 2) / 2);
}

// Makes one hook of pop_a throw in each round and expects the same journal whichever it is. The
// second dialog shows that a failure in one does not hold up the other.
TEST_F(popup_test, a_failing_dialog_handler_is_logged_and_the_life_cycle_goes_on) {
    const char* hooks[] = {"createScene", "willEnterScene", "enterScene", "exitScene", "didExitScene",
                           "destroyScene", "kobaltixEvent"};
    define_dialog("pop_b");
    for (const char* hook : hooks) {
        std::filesystem::remove(env->files().path_for("error.log", platform::base_dir::documents));
        define_dialog("pop_a", [this, hook](rec_dialog& d) {
            d.on_hook = [hook](rec_dialog&, platform::event& ev) {
                if (ev.name == hook) throw std::runtime_error("dialog broke");
            };
            // The ads' scene hooks listen beside the dialog's own hooks: they still hear.
            for (const char* name : {"createScene", "enterScene", "destroyScene"})
                d.add_listener(name, [this](platform::event& ev) {
                    j.add("listener " + ev.name);
                    return false;
                });
        });
        listen_from_now();
        popups().show("pop_a");
        popups().show("pop_b");
        env->advance(100);
        // Sent by hand because the life cycle itself brings no kobaltixEvent, and the last entry
        // in the hook list needs one to fail on.
        auto ev = kx::make_kobaltix_event("kpoint", "spend_point", {{"is_succeed", true}});
        popups().dispatchEventtoAllPopup(ev);
        popups().hide("pop_a");
        popups().hide("pop_b");
        env->advance(100);
        EXPECT_THAT(j.lines,
                    ElementsAre("0 pop_a createScene", "0 listener createScene", "0 pop_a willEnterScene",
                                "0 pop_b createScene", "0 pop_b willEnterScene", "50 pop_a enterScene",
                                "50 listener enterScene", "50 pop_b enterScene", "100 pop_a kobaltixEvent",
                                "100 pop_b kobaltixEvent", "100 pop_a exitScene", "100 pop_b exitScene",
                                "150 pop_a didExitScene", "150 pop_a destroyScene", "150 listener destroyScene",
                                "150 pop_b didExitScene", "150 pop_b destroyScene"))
            << hook;
        auto errors = error_lines();
        // One failure is logged as two lines: a heading that names the dialog and the hook, then
        // the exception's text.
        ASSERT_EQ(errors.size(), 2u) << hook;
        EXPECT_THAT(errors[0], HasSubstr("=================Error in safe_call :pop_a." + std::string(hook))) << hook;
        EXPECT_THAT(errors[1], HasSubstr("dialog broke")) << hook;
        EXPECT_EQ(popups().popupCount(), 0u) << hook;
    }
}

// ---- hook point and ads

TEST_F(popup_test, a_wrapper_of_show_finds_the_new_dialog_in_time_for_its_enter) {
    define_dialog("pop_a");
    auto& mgr = popups();
    auto saved = mgr.get_show_op();
    // The original operation is captured by copy, so the wrapper calls that one and not itself,
    // and the copy stays valid as long as the wrapper does.
    mgr.set_show_op([&, saved](const std::string& name, const popup_options& options) {
        j.add("wrapper " + name);
        saved(name, options);
        // The name may lead to no dialog, since a show can fail to load its module.
        if (auto d = mgr.getScene(name))
            for (const char* hook : {"enterScene", "exitScene"})
                d->add_listener(hook, [this](platform::event& ev) {
                    j.add("hooked " + ev.name);
                    return false;
                });
    });
    listen_from_now();
    mgr.show("pop_a", {.effect = "fade", .time = 100});
    env->advance(100);
    mgr.hide("pop_a");
    env->advance(100);
    EXPECT_THAT(j.lines, ElementsAre("0 wrapper pop_a", "0 pop_a createScene", "0 pop_a willEnterScene",
                                     "100 pop_a enterScene", "100 hooked enterScene", "100 pop_a exitScene",
                                     "100 hooked exitScene", "150 pop_a didExitScene", "150 pop_a destroyScene"));
}

// Checks both the calls and their moment. The pause comes within show(), and the resume within
// hide(), while the 400 ms leaving effect has yet to run.
TEST_F(popup_test, a_no_ads_dialog_pauses_the_ads_while_open_and_its_hide_brings_them_back_at_once) {
    struct {
        const char* label;
        nlohmann::json is_noads;
        bool banner_wish;
        std::vector<std::string> at_show, at_hide;
    } cases[] = {
        {"is_noads 1",
         1,
         true,
         {"screen_timer_pause", "ad_banner_hide"},
         {"screen_timer_resume", "ad_banner_show scn_under \"guess\" {\"pos\":\"bottom\"}"}},
        {"is_noads 1, screen wants no banner", 1, false, {"screen_timer_pause", "ad_banner_hide"}, {"screen_timer_resume"}},
        {"is_noads 0", 0, true, {}, {}},
        {"no is_noads", nullptr, true, {}, {}},
    };
    std::vector<std::string> calls;
    reg->bind("mod_ads", std::make_shared<fake_ads>(calls));
    define_dialog("pop_a");
    open_screen();
    // The screen's wish for a banner lives in its view's data. The reference lets each case
    // replace that data on the same screen.
    auto& wish = env->scenes().current()->view()->data;
    for (const auto& c : cases) {
        // With a tag present, closing must ask for the banner again with this tag and these
        // params. With an empty object the timer still resumes but no banner is requested.
        wish = c.banner_wish ? nlohmann::json{{"__kx_banner_ad_tag", "guess"}, {"__kx_banner_params", {{"pos", "bottom"}}}}
                             : nlohmann::json::object();
        calls.clear();
        popups().show("pop_a", {.is_noads = c.is_noads});
        EXPECT_EQ(calls, c.at_show) << c.label;
        env->advance(100);
        // Cleared between show and hide so that the two lists are checked apart.
        calls.clear();
        popups().hide("pop_a", {.effect = "fade", .time = 400});
        EXPECT_EQ(calls, c.at_hide) << c.label << ": before the leaving effect ends";
        env->advance(400);
        // Checked again after the effect has ended: the end of the closing must not bring the ads
        // back a second time.
        EXPECT_EQ(calls, c.at_hide) << c.label;
    }
}

// ---- the module

TEST_F(popup_test, the_bootstrap_binds_the_frameworks_manager_for_the_broadcast) {
    kx::bootstrap(*reg);
    EXPECT_EQ(reg->bound("mgr_popup"), reg->require("kobaltix.mgr_popup"));
    // The broadcast uses the manager through the popup_broadcast interface, so the bound module
    // has to convert to it as well as be the right object.
    EXPECT_NE(reg->bound_as<kx::popup_broadcast>("mgr_popup"), nullptr);
}

// Leaves both kinds of pending work in place: pop_a is halfway through its 400 ms fade when it
// starts to leave, and pop_b still waits for its 50 ms enter delay.
TEST_F(popup_test, a_manager_torn_down_with_dialogs_on_their_way_runs_nothing_later) {
    define_dialog("pop_a");
    define_dialog("pop_b");
    popups().show("pop_a", {.effect = "fade"});
    env->advance(100);
    popups().show("pop_b");
    popups().hide("pop_a", {.effect = "fade"});
    // Kept alive by the test so that its removal from the display can be checked once the manager
    // is gone.
    auto layer = popups().popup_layer();
    // Comes after the hide, whose exitScene is sent at once, so the journal is empty when the
    // teardown begins and must stay so.
    listen_from_now();
    reg.reset();
    env->advance(1000);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_TRUE(layer->removed());
    // An empty journal alone would not show a timer that fires and does nothing, so the count of
    // timers is checked too.
    EXPECT_EQ(env->timers().timer_count(), 0u);
}

}  // namespace
