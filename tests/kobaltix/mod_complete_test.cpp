#include "kobaltix/ads/mod_complete.h"

#include "ad_slot_world.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "platform/controls/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

constexpr int W = 640, H = 1136;

json complete_records(int n) {
    json list = json::array();
    for (int i = 1; i <= n; ++i)
        list.push_back(ad_slot_world::house("cko", 60 + i, std::to_string(600 + i), 96, 96,
                                            {{"appname", "Complete App " + std::to_string(i)},
                                             {"target_desc", "A line about app " + std::to_string(i)}}));
    return list;
}

struct complete_world : ad_slot_world {
    // records null: the ad data has no complete list.
    explicit complete_world(json records, platform::device_profile device = {})
        : ad_slot_world({{"ac_complete", 1}}, records.is_null() ? json::object() : json{{"complete", records}}, {},
                        nullptr, std::move(device)) {}
    kx::mod_complete& complete() { return reg->get<kx::mod_complete>(); }
    bool open() { return reg->get<kx::mgr_popup>().getScene(kx::mod_complete::dialog_name) != nullptr; }
    void show(std::function<void()> callback = {}) {
        facade->complete_show(json::object(), std::move(callback));
        eng->advance(600);
    }
    platform::box box_of(const std::string& id) {
        auto* o = find(id);
        EXPECT_NE(o, nullptr) << id;
        return o ? o->content_bounds() : platform::box{};
    }
};

TEST(mod_complete, the_popup_lists_a_row_per_app_under_its_texts) {
    complete_world w(complete_records(3));
    w.show();
    ASSERT_TRUE(w.open());
    EXPECT_NE(w.analytics().find("AllLevelComplete"), std::string::npos) << w.analytics();
    // Rows stand 325 down, each half a row and 60 below the one before.
    platform::box first = w.box_of("kx_complete_row_1"), third = w.box_of("kx_complete_row_3");
    double bh = first.height();
    EXPECT_NEAR((first.y_min + first.y_max) / 2, 325, 0.5);
    EXPECT_NEAR((third.y_min + third.y_max) / 2, 325 + 2 * (bh / 2 + 60), 0.5);
    EXPECT_NEAR((first.x_min + first.x_max) / 2, W / 2.0, 0.5);
    // The name stands right of the icon, 16 below the row's top.
    platform::box name = w.box_of("kx_complete_name_1");
    EXPECT_NEAR(name.x_min, first.x_min + 72 + 48 + 10, 0.5);
    EXPECT_NEAR(name.y_min, first.y_min + 16, 0.5);
    // The close button in the top-right corner.
    platform::box close = w.box_of("kx_complete_close");
    EXPECT_NEAR(close.x_max, W, 0.5);
    EXPECT_NEAR(close.y_min, 0, 0.5);
    EXPECT_TRUE(w.find("lbl_complete_desc2")->visible);
}

// The platform's older graphics generation places texts by their top centre: the row's
// name and line stand centred on the point the newer one takes as their left edge.
TEST(mod_complete, on_the_older_graphics_the_row_texts_stand_by_their_top_centre) {
    // One world at a time: each captures the log.
    auto placed = [](platform::device_profile device) {
        complete_world w(complete_records(1), std::move(device));
        w.show();
        auto* name = w.find("kx_complete_name_1");
        EXPECT_NE(name, nullptr);
        return name ? std::vector<double>{name->anchor_x, name->anchor_y, name->x, name->y} : std::vector<double>{};
    };
    platform::device_profile older;
    older.build = "2012.1000";
    auto before = placed(older), now = placed({});
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_DOUBLE_EQ(before[0], 0.5);
    EXPECT_DOUBLE_EQ(now[0], 0);
    EXPECT_EQ((std::vector<double>{before[1], before[2], before[3]}), (std::vector<double>{now[1], now[2], now[3]}));
}

TEST(mod_complete, without_a_list_the_title_and_first_line_are_centred_and_with_an_empty_one_there_are_no_rows) {
    {
        complete_world w(nullptr);
        w.show();
        EXPECT_FALSE(w.find("lbl_complete_desc2")->visible);
        EXPECT_NEAR(w.find("lbl_complete_title")->y + w.find("lbl_complete_title")->height() / 2, H / 2.0, 0.5);
        EXPECT_NEAR(w.find("lbl_complete_desc1")->y - w.find("lbl_complete_desc1")->height() / 2, H / 2.0, 0.5);
    }
    complete_world w(json::array());
    w.show();
    EXPECT_TRUE(w.find("lbl_complete_desc2")->visible);
    EXPECT_EQ(w.find("kx_complete_row_1"), nullptr);
    EXPECT_NE(w.find("kx_complete_close"), nullptr);
}

TEST(mod_complete, a_row_opens_its_link_once_for_two_quick_presses_and_the_close_runs_the_callback_after_the_hide) {
    complete_world w(complete_records(2));
    int called = 0;
    w.show([&] { ++called; });
    auto* row = w.find("kx_complete_row_2");
    ASSERT_NE(row, nullptr);
    w.tap(*row);
    w.eng->advance(100);
    w.tap(*row);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u) << w.analytics();
    EXPECT_NE(w.fake->opened_urls()[0].find("ta=602"), std::string::npos) << w.fake->opened_urls()[0];
    EXPECT_NE(w.analytics().find("CompleteClick ad_method=cko,ad_tag=complete,adid=62,aid=602"), std::string::npos)
        << w.analytics();

    w.eng->advance(600);
    auto* close = w.find("kx_complete_close");
    w.tap(*close);
    EXPECT_EQ(called, 1);
    w.eng->advance(800);
    EXPECT_FALSE(w.open());
    EXPECT_EQ(called, 1) << "once";
}

TEST(mod_complete, binding_a_record_to_a_layout_button) {
    complete_world w(complete_records(2));
    auto holder = std::make_shared<platform::group>();
    w.eng->stage()->insert(holder);
    platform::button_options o;
    o.id = "own_button";
    o.label = "Own";
    o.width = 300;
    o.height = 100;
    o.text_only = true;
    auto button = platform::make_button(*w.eng, std::move(o));
    button->x = 320;
    button->y = 500;
    holder->insert(button);
    auto title = std::make_shared<platform::text>("", platform::text_style{});
    auto desc = std::make_shared<platform::text>("", platform::text_style{});
    holder->insert(title);
    holder->insert(desc);

    size_t parts = button->num_children();
    EXPECT_FALSE(w.facade->ad_set_complete(kx::ad_scene(*holder), "any", 3, *button, title.get(), desc.get(), nullptr));
    EXPECT_EQ(button->num_children(), parts) << "the button is left as it was";
    EXPECT_EQ(title->get_text(), "");

    kx::ad_params p;
    p.fields = {{"titlenum", 8}};
    ASSERT_TRUE(w.facade->ad_set_complete(kx::ad_scene(*holder), "any", 1, *button, title.get(), desc.get(), nullptr, p));
    EXPECT_EQ(title->get_text(), "Comple...") << "six characters and three dots";
    EXPECT_EQ(desc->get_text(), "A line about app 1");
    w.tap(*button);
    EXPECT_TRUE(w.fake->opened_urls().empty()) << "200 ms later";
    w.eng->advance(220);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    EXPECT_NE(w.analytics().find("CompleteClick ad_method=cko,ad_tag=complete,adid=61,aid=601"), std::string::npos);
}

}  // namespace
