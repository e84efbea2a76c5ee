// The alert as a player sees it: drawn off screen on the phone's and the tablet's content
// areas into render_shots/ beside the test program, then checked at known spots.
#include "alert_env.h"

#include "platform/core/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include "support/test_env.h"
#include "support/screen_shot.h"
#include "support/text_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using kx_test::alert_world;

using test::near;
using test::rgb;
using shot = test::screen_shot;

const rgb panel_fill{255, 250, 238};
// At half strength over black this becomes (30, 70, 100), the colour expected beside the card.
const rgb screen_colour{60, 140, 200};

struct screen_case {
    // Used in the test's name and in the picture's file name, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    double w, h;
    std::vector<std::string> buttons;
    std::string title = "Use a hint?";
    std::string content = "Reveal one letter of the answer for 10 coins?";
    int density = 1;  // device pixels per content unit
};

class alert_screenshot : public ::testing::TestWithParam<screen_case> {
protected:
    // The dummy driver lets SDL start without a display. The last argument, 0, leaves a driver
    // alone that the environment has already chosen.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
};

TEST_P(alert_screenshot, the_panel_sits_in_the_middle_with_its_buttons_inside_over_the_dimmed_screen) {
    const screen_case& c = GetParam();
    alert_world w({}, nlohmann::json::object(), kx_test::ten_ms_frames(c.w, c.h));
    // A plain coloured screen beneath, to see the modal background dim it.
    auto floor = std::make_shared<platform::rect>(c.w, c.h);
    // The rectangle is placed by its middle, so half the width and height make it cover the whole
    // content area.
    floor->x = c.w / 2;
    floor->y = c.h / 2;
    // Fill colours run from 0 to 1, unlike the bytes read back from the picture.
    floor->fill = {screen_colour.r / 255.f, screen_colour.g / 255.f, screen_colour.b / 255.f, 1};
    // Index 0 puts it below everything else on the stage, so the alert's background lies over it.
    w.eng->stage()->insert(0, floor);
    w.kobaltix->show_alert(c.title, c.content, c.buttons);
    // Gives the alert time to finish opening, so the picture does not catch it halfway.
    w.eng->advance(60);

    // The renderer's size is in device pixels: the tablet at density 2 is drawn at 1536 by 2048
    // for a content area of 768 by 1024.
    auto r = platform::make_sdl_renderer(static_cast<int>(c.w) * c.density, static_cast<int>(c.h) * c.density, true, "");
    ASSERT_NE(r, nullptr);
    // One more frame is drawn with the renderer attached. It is then detached, because it is
    // destroyed before the world is and the engine must not keep a pointer to it.
    w.eng->set_renderer(r.get());
    w.eng->advance(10);
    w.eng->set_renderer(nullptr);
    std::string path = test::shots_dir() + "/alert_" + c.name + ".png";
    ASSERT_TRUE(r->save_png(path));
    shot s(path, c.density);
    ASSERT_TRUE(s.ok()) << path;

    auto problems = test::text_fit_problems({w.eng->stage().get()}, c.w, c.h);
    EXPECT_TRUE(problems.empty()) << test::joined_problems(problems);

    // The bounds are in content units, the same that the picture is read in, so they serve
    // directly as places to look at.
    auto panel = w.node("grp_panel")->obj()->content_bounds();
    double cx = (panel.x_min + panel.x_max) / 2, cy = (panel.y_min + panel.y_max) / 2;
    EXPECT_NEAR(cx, c.w / 2, 0.5);
    EXPECT_NEAR(cy, c.h / 2, 0.5);
    // The card's fill at the middle height, in the margins beside the text.
    EXPECT_TRUE(near(s.at(panel.x_min + 24, cy), panel_fill));
    EXPECT_TRUE(near(s.at(panel.x_max - 24, cy), panel_fill));
    EXPECT_TRUE(near(s.at(cx, panel.y_min + 20), panel_fill));
    // Outside the card the screen shows through at half strength.
    EXPECT_TRUE(near(s.at(10, 10), {screen_colour.r / 2, screen_colour.g / 2, screen_colour.b / 2}));

    for (const char* id : {"btn_1", "btn_2", "btn_3"}) {
        auto node = w.node(id);
        ASSERT_NE(node, nullptr);
        // A button that is not in use still exists as a node but is hidden. A notice, for example,
        // shows only btn_3.
        if (!node->obj()->shown()) continue;
        auto b = node->obj()->content_bounds();
        EXPECT_GE(b.x_min, panel.x_min + 8) << id;
        EXPECT_LE(b.x_max, panel.x_max - 8) << id;
        EXPECT_GE(b.y_min, panel.y_min + 8) << id;
        EXPECT_LE(b.y_max, panel.y_max - 8) << id;
        // The face's colour beside the caption: blue for the first of a pair, green otherwise.
        rgb face = s.at(b.x_min + 14, (b.y_min + b.y_max) / 2);
        // The colours are compared by how far one channel leads the others, so the exact shade of
        // the face is left open.
        if (std::string(id) == "btn_1") {
            EXPECT_GT(face.b, face.r + 60) << id << " " << face;
        } else {
            EXPECT_GT(face.g, face.r + 40) << id << " " << face;
            EXPECT_GT(face.g, face.b + 40) << id << " " << face;
        }
        // The caption is drawn in white on it.
        rgb brightest{0, 0, 0};
        // Where the letters' strokes fall depends on the text, so a line just above the middle is
        // searched for its brightest pixel. Starting 30 units in from both ends keeps the search
        // away from the button's edges.
        for (double x = b.x_min + 30; x < b.x_max - 30; x += 1) {
            rgb p = s.at(x, (b.y_min + b.y_max) / 2 - 3);
            if (p.r + p.g + p.b > brightest.r + brightest.g + brightest.b) brightest = p;
        }
        EXPECT_TRUE(near(brightest, {255, 255, 255}, 30)) << id << " " << brightest;
    }
}

INSTANTIATE_TEST_SUITE_P(screens, alert_screenshot,
                         ::testing::Values(screen_case{"phone_two_buttons", 640, 1136, {"Cancel", "OK"}},
                                           screen_case{"phone_notice", 640, 1136, {"OK"}, "", "You don't have enough coins."},
                                           screen_case{"short_two_buttons", 640, 960, {"Cancel", "OK"}},
                                           screen_case{"short_offer", 640, 960, {"Cancel", "OK"}, "", "Reveal a letter for 60 coins?"},
                                           screen_case{"tablet_two_buttons", 768, 1024, {"Cancel", "OK"}},
                                           screen_case{"tablet_three_buttons", 768, 1024, {"No", "Later", "Yes"}},
                                           screen_case{"tablet2x_notice", 768, 1024, {"OK"}, "", "You don't have enough coins.", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
