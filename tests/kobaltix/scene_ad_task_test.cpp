// The task list popup: its rows, their presses, and how it closes; drawn off screen on the
// phone's and the tablet's content areas into render_shots/ beside the test program.
#include "kobaltix/ads/scene_ad_task.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/mod_ad_task.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "platform/controls/table_view.h"
#include "platform/core/renderer.h"
#include "support/test_env.h"
#include "support/text_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

// Builds one offer in the JSON shape the ad slot hands out. The aid is 500 plus the adid, so adid
// 1 becomes "501", which the install test later looks for in the opened page's address.
json task(const std::string& method, int adid, int priority) {
    json r = {{"adid", adid}, {"aid", std::to_string(500 + adid)}, {"ad_method", method}, {"priority", priority},
              {"appname", "Zoom In"}, {"reward_name", "coins"}, {"reward_var", "point"}, {"reward_count", 10}};
    // Only a "tko" offer carries a picture; its name and size match the 90 by 90 file that
    // list_world writes.
    if (method == "tko") r.update({{"img", "task_zoomin.png"}, {"width", 90}, {"height", 90}});
    return r;
}
// The priorities run 3, 2, 1, so btn_task_0 is the install, btn_task_1 the video and btn_task_2
// the rating; the tests below press rows by these numbers.
json three_tasks() { return json::array({task("tko", 1, 3), task("tvg", 2, 2), task("trw", 3, 1)}); }

// A world whose ad slot holds the given tasks. The pictures are written once the base is built and
// before open(), so they are on disk when the rows ask for them.
struct list_world : ad_slot_world {
    explicit list_world(json tasks = three_tasks(), platform::engine_config area = {})
        : ad_slot_world(json{{"ab_game", 1}}, {{"task", tasks}}, area) {
        write_picture("kobaltix_app/ads/images/task_zoomin.png", 90, 90);
        write_picture("Icon-xhdpi.png", 96, 96);
    }
    kx::mod_ad_task& tasks() { return reg->get<kx::mod_ad_task>(); }
    // Null once the list has gone. The pointer owns nothing, so the tests ask for it anew after
    // each step that may close the popup.
    kx::scene_ad_task* popup() {
        return dynamic_cast<kx::scene_ad_task*>(reg->get<kx::mgr_popup>().getScene("scene_ad_task").get());
    }
    // Asks for the list the way a press on btn_free would, then runs 600 ms so that it stands open
    // before a test presses anything.
    void open(std::function<void()> close_callback = {}) {
        kx::ad_params p;
        p.close_list_callback = std::move(close_callback);
        reg->get<kx::mod_ads>().ad_task_show(kx::ad_scene(scene_obj), "btn_free", "list", p);
        eng->advance(600);
    }
    // The texts drawn in a row, in drawing order.
    std::vector<std::string> row_texts(size_t i) {
        // A row that isn't there gives an empty vector, which fails the comparison instead of
        // crashing. The popup itself isn't checked, so a test must assert it first.
        std::vector<std::string> out;
        auto row = popup()->list()->row_group(i);
        if (!row) return out;
        for (size_t k = 0; k < row->num_children(); ++k)
            if (auto* t = dynamic_cast<platform::text*>(row->child(k).get())) out.push_back(t->get_text());
        return out;
    }
    // ASSERT_TRUE leaves only this helper: when the id isn't found the failure is recorded,
    // nothing is tapped and the calling test goes on.
    void press(const std::string& id) {
        auto* o = find(id);
        ASSERT_TRUE(o) << id;
        tap(*o);
    }
    platform::group scene_obj;
};

TEST(scene_ad_task, three_tasks_give_three_rows_of_130_the_heaviest_first) {
    list_world w;
    w.open();
    ASSERT_TRUE(w.popup());
    EXPECT_TRUE(w.tasks().task_list_showed());
    auto& list = *w.popup()->list();
    ASSERT_EQ(list.row_count(), 3u);
    // The tops are 0, 130 and 260.
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(list.row_top(i), 130.0 * static_cast<double>(i));
    EXPECT_EQ(w.row_texts(0), (std::vector<std::string>{"Install Zoom In", "Reward", "10 coins"}));
    EXPECT_EQ(w.row_texts(1), (std::vector<std::string>{"Watch Video Ads", "Reward", "10 coins"}));
    EXPECT_EQ(w.row_texts(2), (std::vector<std::string>{"Rate Guess the Picture", "Reward", "10 coins"}));
}

TEST(scene_ad_task, an_install_asks_first_and_only_its_button_starts_the_task) {
    list_world w;
    w.open();
    w.press("btn_task_0");
    w.eng->advance(100);
    ASSERT_EQ(w.fake->shown().size(), 1u);
    EXPECT_EQ(w.fake->top()->title, "10 free coins");
    w.fake->cancel();
    w.eng->advance(100);
    EXPECT_TRUE(w.popup()) << "the back key on the confirmation leaves the list open";
    EXPECT_TRUE(w.fake->opened_urls().empty());

    // Lets the default 1500 ms press window run out, or the second press on the same button could
    // be dropped as a repeat.
    w.eng->advance(1500);
    w.press("btn_task_0");
    w.eng->advance(100);
    // shown() keeps the cancelled confirmation too, so the second one makes the count 2.
    ASSERT_EQ(w.fake->shown().size(), 2u);
    w.fake->click(1);
    w.eng->advance(600);
    EXPECT_FALSE(w.popup());
    EXPECT_FALSE(w.tasks().task_list_showed());
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    EXPECT_NE(w.fake->opened_urls()[0].find("ta=501"), std::string::npos) << "the promoted app's page";
}

TEST(scene_ad_task, the_video_row_closes_the_list_and_pays_in_the_simulator_a_second_press_is_ignored) {
    list_world w;
    w.open();
    // Both presses come before the clock is run on to let the list close, so the second meets a
    // task already started.
    w.press("btn_task_1");
    w.press("btn_task_1");
    EXPECT_TRUE(w.tasks().mask_shown()) << "the mask stands while the video loads";
    w.eng->advance(600);
    EXPECT_FALSE(w.popup());
    EXPECT_FALSE(w.tasks().mask_shown());
    w.eng->advance(1200);
    ASSERT_EQ(w.fake->shown().size(), 1u) << "one reward notice for one press";
    EXPECT_EQ(w.fake->top()->title, "Reward");
    EXPECT_NE(w.analytics().find("ClickTask"), std::string::npos);
}

TEST(scene_ad_task, the_close_button_runs_the_callback_the_back_key_does_not_and_either_closes_once) {
    for (bool by_button : {true, false}) {
        SCOPED_TRACE(by_button ? "close button" : "back key");
        list_world w;
        int closed = 0;
        // Someone else holds the banner down too: the list gives back only its own pause.
        w.banner().pause();
        w.open([&] { ++closed; });
        // One pause is the test's own and one is the list's.
        ASSERT_EQ(w.banner().pause_num(), 2);
        if (by_button) w.press("btn_task_close");
        // In both runs the losing way of closing arrives second and before the clock is advanced,
        // while the list is still on its way out.
        w.eng->key_event("back", "up");
        if (!by_button) w.press("btn_task_close");
        w.eng->advance(600);
        EXPECT_FALSE(w.popup());
        EXPECT_FALSE(w.tasks().task_list_showed()) << "the resume chain may run again";
        // Back from 2 to 1. A list that closed twice would give back the other holder's pause as
        // well and leave 0.
        EXPECT_EQ(w.banner().pause_num(), 1);
        EXPECT_EQ(closed, by_button ? 1 : 0);
    }
}

struct area_case {
    const char* name;
    double w, h;
};

TEST(scene_ad_task, the_list_fits_the_phone_and_the_tablet) {
    for (const area_case& a : {area_case{"phone", 640, 1136}, area_case{"tablet", 768, 1024}}) {
        SCOPED_TRACE(a.name);
        platform::engine_config area;
        area.content_width = a.w;
        area.content_height = a.h;
        list_world w(three_tasks(), area);
        w.open();
        auto r = platform::make_sdl_renderer(static_cast<int>(a.w), static_cast<int>(a.h), true, "");
        ASSERT_TRUE(r);
        r->draw({w.eng->stage().get(), w.eng->native_layer().get(), a.w, a.h, {0, 0, 0, 1}});
        EXPECT_TRUE(r->save_png(test::shots_dir() + "/task_list_" + a.name + ".png"));
        // Looks at the same two layers that were drawn, so native controls are measured along with
        // the stage.
        auto problems = test::text_fit_problems({w.eng->stage().get(), w.eng->native_layer().get()}, a.w, a.h);
        EXPECT_TRUE(problems.empty()) << test::joined_problems(problems);
        for (int i = 0; i < 3; ++i) {
            auto* b = w.find("btn_task_" + std::to_string(i));
            ASSERT_TRUE(b);
            auto box = b->content_bounds();
            EXPECT_LE(box.x_max, a.w) << "row button " << i;
            // The button keeps to the right half: from 320 to 640 on the phone, from 384 to 768 on
            // the tablet.
            EXPECT_GE(box.x_min, a.w / 2) << "row button " << i;
        }
    }
}

}  // namespace
