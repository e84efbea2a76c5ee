// The scene hooks: screens and popups mark their ad wishes, and the hooks show and hide the
// banner, the corner button and the promotion bar around their life cycle.
#include "kobaltix/ads/mod_ad_scene_helper.h"

#include "ads_env.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/facade/kobaltix_public.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kx_test::ads_env;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A screen or popup that marks its wishes when it is made, as the game's do.
using wishes = std::function<void(kx::kobaltix_public&, const kx::ad_scene&)>;

// Runs its wish from create_scene, so the marks are already on the view when the first enter_scene
// comes. A default-made wish is an empty function, which create_scene must test for, since calling
// an empty std::function throws.
class wish_screen : public platform::scene {
public:
    wish_screen(kx::kobaltix_public& k, wishes w) : _k(k), _w(std::move(w)) {}

protected:
    void create_scene(platform::event&) override {
        if (_w) _w(_k, kx::ad_scene(*this));
    }
    void enter_scene(platform::event&) override { ++entered; }

public:
    // Counts on the object itself, so it starts at 0 again if the scene is ever made anew.
    int entered = 0;

private:
    kx::kobaltix_public& _k;
    wishes _w;
};

// The popup counterpart of wish_screen. It too marks in create_scene, so the wishes are in place
// before the popup is shown.
class wish_popup : public kx::dlg_scene {
public:
    wish_popup(kx::kobaltix_public& k, wishes w) : _k(k), _w(std::move(w)) {}

protected:
    void create_scene(kx::scene_event&) override {
        // The cast hands ad_scene the display_object base explicitly, because a popup is not a
        // platform::scene as wish_screen is.
        if (_w) _w(_k, kx::ad_scene(static_cast<platform::display_object&>(*this)));
    }

private:
    kx::kobaltix_public& _k;
    wishes _w;
};

struct scene_hooks_test : ::testing::Test {
    ads_env w;

    platform::scene_manager& scenes() { return w.env.eng->scenes(); }
    kx::mgr_popup& popups() { return w.env.reg->get<kx::mgr_popup>(); }
    kx::mod_ad_scene_helper& helper() { return w.env.reg->get<kx::mod_ad_scene_helper>(); }

    void screen(const std::string& name, wishes wish = {}) {
        // The wish is captured by copy because the factory runs at the first visit, long after
        // screen() has returned and its argument has died.
        scenes().register_scene(name, [this, wish] { return std::make_unique<wish_screen>(*w.kobaltix, wish); });
    }
    void popup(const std::string& name, wishes wish = {}) {
        // The popup is defined in the registry under the same name that show() and hide() later
        // pass to the popup manager.
        w.env.reg->define(name, [this, wish](kx::registry&) { return std::make_shared<wish_popup>(*w.kobaltix, wish); });
    }
    void go(const std::string& name) {
        scenes().goto_scene(name);
        // Time moves only through advance(), so without this step the expectations would be read
        // before the scene change has run its course.
        w.env.eng->advance(50);
    }
    // A popup's show and hide run their effects and close steps to the end.
    void show(const std::string& name) {
        popups().show(name);
        w.env.eng->advance(100);
    }
    void hide(const std::string& name) {
        popups().hide(name);
        w.env.eng->advance(100);
    }
};

// The guess scene's way: no banner at first, then updated and marked on.
const wishes game_banner = [](kx::kobaltix_public& k, const kx::ad_scene& s) { k.ad_set_banner(s, true, "game"); };

// Each popup asks for a hide of its own, so two popups give two "banner hide" entries and a layer
// count of 2. Closing the first lowers the count to 1 and adds no call; only the step to 0 shows
// the screen's banner again. The call list is not cleared after the popups open, so the later
// expectations repeat the two hides.
TEST_F(scene_hooks_test, popups_over_a_screen_take_its_banner_off_until_the_last_has_closed) {
    screen("scn_game", game_banner);
    popup("pop_a");
    popup("pop_b");
    go("scn_game");
    EXPECT_THAT(w.calls, ElementsAre("banner show scn_game game"));
    w.calls.clear();
    show("pop_a");
    show("pop_b");
    EXPECT_THAT(w.calls, ElementsAre("banner hide", "banner hide"));
    EXPECT_EQ(helper().layer_show_num(), 2);
    hide("pop_a");
    EXPECT_THAT(w.calls, ElementsAre("banner hide", "banner hide")) << "one popup is still open";
    hide("pop_b");
    EXPECT_THAT(w.calls, ElementsAre("banner hide", "banner hide", "banner show scn_game game"));
    EXPECT_EQ(helper().layer_show_num(), 0);
}

// The popup's create step yields "banner update" and leaves the mark at true. Opening then hides
// the screen's banner and shows the popup's own under its name, and closing does the same in
// reverse. The order matters: each hide must come before the next show, or the wrong banner would
// be left standing.
TEST_F(scene_hooks_test, a_popup_with_a_banner_of_its_own_shows_it_and_hands_back_to_the_screen) {
    screen("scn_game", game_banner);
    popup("pop_complete", [](kx::kobaltix_public& k, const kx::ad_scene& s) {
        k.ad_set_banner(s, false, "game");
        k.ad_update_banner(s);
        k.ad_set_banner(s, true, "game");
    });
    go("scn_game");
    w.calls.clear();
    show("pop_complete");
    hide("pop_complete");
    EXPECT_THAT(w.calls, ElementsAre("banner update pop_complete", "banner hide", "banner show pop_complete game",
                                     "banner hide", "banner show scn_game game"));
}

TEST_F(scene_hooks_test, a_no_ads_popup_pauses_the_full_screen_timer_through_the_hub_and_brings_the_banner_back) {
    screen("scn_game", game_banner);
    popup("pop_share");
    go("scn_game");
    w.calls.clear();
    popups().show("pop_share", {.is_noads = 1});
    w.env.eng->advance(100);
    EXPECT_THAT(w.calls, ElementsAre("banner hide", "timer pause", "banner hide"));
    w.calls.clear();
    popups().hide("pop_share");
    // No time has passed since hide(), so these two calls come from the hide itself. The close
    // steps ask for the banner once more after the clock moves, which is why the final list holds
    // the show twice.
    EXPECT_THAT(w.calls, ElementsAre("timer resume", "banner show scn_game game")) << "before the close steps";
    w.env.eng->advance(100);
    EXPECT_THAT(w.calls, ElementsAre("timer resume", "banner show scn_game game", "banner show scn_game game"));
}

// The wishes are marked once, in create_scene, yet the corner button and the bar are asked for at
// each of the three entries. This shows that the hooks read the marks from the view every time and
// do not use them up.
TEST_F(scene_hooks_test, the_menu_gets_its_corner_button_and_bar_at_every_entry_and_each_scene_is_wrapped_once) {
    screen("scn_menu", [](kx::kobaltix_public& k, const kx::ad_scene& s) {
        k.ad_set_morecorner(s, true, "home");
        k.ad_set_xbar(s, true, "home");
    });
    screen("scn_settings");
    go("scn_menu");
    EXPECT_THAT(w.calls, ElementsAre("corner show scn_menu home", "xbar show scn_menu home")) << "also the first entry";
    w.calls.clear();
    go("scn_settings");
    EXPECT_THAT(w.calls, ElementsAre("xbar hide")) << "the corner button goes with the menu's view";
    w.calls.clear();
    // Return, leave, return: a scene wrapped again on a later visit would put doubled entries into
    // this list.
    go("scn_menu");
    go("scn_settings");
    go("scn_menu");
    EXPECT_THAT(w.calls, ElementsAre("corner show scn_menu home", "xbar show scn_menu home", "xbar hide",
                                     "corner show scn_menu home", "xbar show scn_menu home"));
    auto* menu = scenes().get_scene("scn_menu");
    ASSERT_NE(menu, nullptr);
    // The name and the hooked flag live in the view's data, so they last as long as the view does.
    EXPECT_EQ(menu->view()->data["_kx_scene_name"], "scn_menu");
    EXPECT_EQ(menu->view()->data["hooked"], true);
    // A count of 3 on one object also proves that the menu was kept between its visits.
    EXPECT_EQ(static_cast<wish_screen*>(menu)->entered, 3) << "the scene's own handler still runs";
}

// At creation the mark is false, so the wrapper finds nothing to show. The handler then updates
// the banner and sets the mark to true. Were the mark read after the handler, a "banner show
// scn_guess" entry would follow the update.
TEST_F(scene_hooks_test, the_wrapper_reads_the_wish_before_the_screens_own_enter_handler) {
    // The guess scene marks its banner on in its enter handler, after updating it: its first
    // entry must not ask for the banner a second time (each ask moves the banner's counter).
    struct guess_like : wish_screen {
        using wish_screen::wish_screen;
        void enter_scene(platform::event&) override {
            kobaltix->ad_update_banner(*this);
            view()->data[kx::ad_fields::banner] = true;
        }
        kx::kobaltix_public* kobaltix = nullptr;
    };
    scenes().register_scene("scn_guess", [this] {
        auto s = std::make_unique<guess_like>(*w.kobaltix, [](kx::kobaltix_public& k, const kx::ad_scene& s) {
            k.ad_set_banner(s, false, "game");
        });
        // The base keeps its own reference private, so the derived handler needs this pointer. It
        // must be set before the scene is handed over, because enter_scene uses it without a null
        // check.
        s->kobaltix = w.kobaltix.get();
        return s;
    });
    go("scn_guess");
    EXPECT_THAT(w.calls, ElementsAre("banner update scn_guess"));
}

TEST_F(scene_hooks_test, a_second_init_logs_an_error_and_keeps_the_first_wrappers) {
    screen("scn_game", game_banner);
    // The environment has already run init once. A second set of wrappers would make the one entry
    // below record "banner show" twice.
    helper().init();
    EXPECT_THAT(w.error_log(), HasSubstr("mod_ad_scene_helper.init"));
    go("scn_game");
    EXPECT_THAT(w.calls, ElementsAre("banner show scn_game game")) << "wrapped once, not twice";
}

// Built on the bare framework environment, so syscfg and the helper are initialised by hand here.
TEST(scene_hooks, going_to_a_scene_keeps_its_effect_and_time) {
    kx_test::fw_env env;
    env.reg->get<kx::syscfg>().init();
    std::vector<std::pair<std::string, int64_t>> changes;
    auto& scenes = env.eng->scenes();
    // The recorder is in place before the helper's init, so whatever the helper puts around a
    // scene change still has to pass the effect and the time on to it.
    scenes.set_goto_op([&](const std::string& name, const platform::scene_options& o) {
        changes.emplace_back(o.effect, o.time);
    });
    env.reg->get<kx::mod_ad_scene_helper>().init();
    scenes.goto_scene("scn_next", {"fade", 200, {{"stageid", 3}}});
    EXPECT_THAT(changes, ElementsAre(std::make_pair(std::string("fade"), int64_t{200})));
}

}  // namespace
