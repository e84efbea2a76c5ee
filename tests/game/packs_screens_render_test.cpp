// The packs list, the pack-unlock popup and the share chooser drawn off screen on the
// phone and the tablet area (render_shots/), with their controls inside the area.
#include "game/main.h"
#include "kobaltix/kobaltix_public.h"
#include "kobaltix/mgr_popup.h"
#include "platform/renderer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same w and h set the device's pixels and the engine's content size, so one content unit is
// one pixel and bounds can be compared with them directly.
struct area {
    const char* name;
    int w, h;
};

struct screen_case {
    const char* gametype;
    const char* what;  // a scene name, or a popup name
    bool popup;
    // Ids looked up on the stage once the screen is open.
    std::vector<const char*> controls;
    area where;
};

// Three screens on two areas make six cases, and each screen keeps to one gametype.
std::vector<screen_case> every_case() {
    std::vector<screen_case> out;
    for (area a : {area{"phone", 640, 1136}, area{"tablet", 768, 1024}}) {
        out.push_back({"brazzel", "scn_packs", false, {"btn_back", "btn_start", "btn_facebook", "grp_point", "btn_pack_1", "btn_pack_2"}, a});
        out.push_back({"tandrelo", "pop_buypack", true, {"btn_buypack", "btn_cancel", "btn_close", "lbl_pack_name", "lbl_price", "lbl_pack_desc1"}, a});
        out.push_back({"normal", "pop_share", true, {"btn_sharefacebook", "btn_sharetwitter", "btn_shareinstagram", "btn_cancel", "lbl_shareto"}, a});
    }
    return out;
}

class packs_screens : public ::testing::TestWithParam<screen_case> {};

// A control outside the area fails the case but the shot is still drawn, while a missing control
// ends the case before any drawing.
TEST_P(packs_screens, fit_the_area_and_are_drawn) {
    const auto& c = GetParam();
    std::string src = KX_SOURCE_DIR;
    test::temp_dir data;
    platform::device_profile device;
    device.pixel_width = c.where.w;
    device.pixel_height = c.where.h;
    platform::engine eng(std::make_unique<platform::virtual_clock>(),
                         platform::file_system({src + "/apps/" + c.gametype, src + "/assets"}, data.path()), device,
                         platform::engine_config{double(c.where.w), double(c.where.h), 30});
    {
        game::main_app app(eng);
        app.start();
        eng.advance(300);
        // Set before the screen opens, so a balance read while it is built is this number and the
        // shots stay comparable.
        app.modules().bound_as<kx::kobaltix_public>("kobaltix")->iap_set_var("point", 250);
        if (c.popup) {
            kx::popup_options o;
            o.isModal = true;
            o.bgalpha = 0.8;
            // One set of params serves both popups, so there is no branch for each.
            o.params = {{"stageid", 2}, {"answer", "CAT"}};
            app.modules().get<kx::mgr_popup>("kobaltix.mgr_popup").show(c.what, o);
        } else {
            eng.scenes().goto_scene(c.what);
        }
        // Time for the scene change or popup to play out, since a control still moving could be
        // measured out of place.
        eng.advance(800);
        for (const char* id : c.controls) {
            auto* o = eng.stage()->find(id);
            ASSERT_NE(o, nullptr) << id;
            auto b = o->content_bounds();
            EXPECT_FALSE(b.empty()) << id;
            // Half a unit of slack on each edge: on the phone x may run from -0.5 to 640.5.
            EXPECT_GE(b.x_min, -0.5) << id;
            EXPECT_GE(b.y_min, -0.5) << id;
            EXPECT_LE(b.x_max, c.where.w + 0.5) << id;
            EXPECT_LE(b.y_max, c.where.h + 0.5) << id;
        }
        auto r = platform::make_sdl_renderer(c.where.w, c.where.h, true, "");
        ASSERT_NE(r, nullptr);
        r->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(), {0, 0, 0, 1}});
        EXPECT_TRUE(r->save_png(test::shots_dir() + "/" + c.what + "_" + c.gametype + "_" + c.where.name + ".png"));
    }
}

// Names such as pop_share_tablet leave out the gametype, so a screen listed under a second
// gametype would repeat a name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(areas, packs_screens, ::testing::ValuesIn(every_case()),
                         [](const auto& info) { return std::string(info.param.what) + "_" + info.param.where.name; });

}  // namespace
