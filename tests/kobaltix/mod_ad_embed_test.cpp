/*
 * Fills grid slots with embedded ad tiles through the facade and reads back what was built. Each
 * world is seeded with an "embed" record list, a slot is a group that holds a title label, and
 * ad_set_embed turns the record at a 1-based index into a tile inside it. The tests find that tile
 * again by its view and index, then follow taps through to the opened links and the analytics
 * text. Time is stepped with eng->advance, so the delay between a press and its link can be
 * checked.
 */
#include "kobaltix/ads/mod_ad_embed.h"

#include "ad_slot_world.h"
#include "kobaltix/tui/ui_label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

// Record i has adid 50 + i and aid 500 + i, so index 2 must lead to adid 52 and aid "502". The
// display name has a tail on purpose: "Tile 2 - a game" has to reach the label as "Tile 2".
json tile_records(int n) {
    json list = json::array();
    for (int i = 1; i <= n; ++i)
        list.push_back(ad_slot_world::house("eko", 50 + i, std::to_string(500 + i), 150, 150,
                                            {{"display_name", "Tile " + std::to_string(i) + " - a game"}}));
    return list;
}

struct embed_world : ad_slot_world {
    // Null records leave the "embed" key out altogether, which is a different case from a list
    // that lacks the wanted index.
    explicit embed_world(json records, json params = {{"ae_home", 1}})
        : ad_slot_world(std::move(params), records.is_null() ? json::object() : json{{"embed", records}}) {
        view = std::make_shared<platform::group>();
        eng->stage()->insert(view);
    }
    kx::mod_ad_embed& embed() { return reg->get<kx::mod_ad_embed>(); }
    // A slot of the screen's grid, with its title label.
    std::shared_ptr<platform::group> slot(double x = 0, double y = 0) {
        auto s = view->make<platform::group>();
        s->x = x;
        s->y = y;
        kx::label_params p;
        p.box_width = 150;
        p.box_height = 20;
        auto label = reg->get<kx::ui_label>().newLabel(p);
        label->id = "lbl_embedtitle";
        label->y = 155;
        s->insert(label);
        return s;
    }
    // The answer has three states: true when a tile was built, false when the rule or a missing
    // record refused it, and nullopt when the slot is already taken or there is no list.
    std::optional<bool> place(platform::group& s, int index, const kx::ad_params& p = {}) {
        return facade->ad_set_embed(kx::ad_scene(*view), "home", s, index, p);
    }
    std::shared_ptr<platform::group> view;
};

TEST(mod_ad_embed, a_tile_puts_the_records_picture_at_its_corner_and_its_name_in_the_label) {
    embed_world w(tile_records(3));
    auto s = w.slot(100, 300);
    EXPECT_EQ(w.place(*s, 2), true);
    auto tile = w.embed().tile_of(*w.view, 2);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->parent(), s.get());
    platform::box b = tile->content_bounds();
    EXPECT_NEAR(b.x_min, 100, 0.5);
    EXPECT_NEAR(b.y_min, 300, 0.5);
    EXPECT_NEAR(b.width(), 150, 0.5);
    EXPECT_EQ(static_cast<kx::boxed_label*>(s->find("lbl_embedtitle"))->getText(), "Tile 2");
    EXPECT_EQ(tile->data["ad_data"]["adid"], 52);

    // The tap opens the record's link 200 ms later.
    w.tap(*tile);
    EXPECT_TRUE(w.fake->opened_urls().empty());
    w.eng->advance(220);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    EXPECT_NE(w.fake->opened_urls()[0].find("ta=502"), std::string::npos) << w.fake->opened_urls()[0];
    EXPECT_NE(w.analytics().find("EmbedClick ad_method=eko,ad_tag=home,adid=52,aid=502"), std::string::npos)
        << w.analytics();
    // A second tap inside the press window is dropped.
    w.eng->advance(100);
    // This press comes 220 + 100 = 320 ms of stepped time after the first one.
    w.tap(*tile);
    // Waits past the 200 ms link delay, so that a press wrongly accepted would show up as a second
    // URL.
    w.eng->advance(220);
    EXPECT_EQ(w.fake->opened_urls().size(), 1u);
}

TEST(mod_ad_embed, the_answer_for_a_taken_slot_a_missing_record_no_list_and_the_rule) {
    struct kase {
        const char* name;
        json records, params;
        int index;
        std::optional<bool> first, second;
    };
    const kase cases[] = {
        {"a slot that has its tile builds nothing the second time", tile_records(2), {{"ae_home", 1}}, 1, true,
         std::nullopt},
        {"an index past the list", tile_records(2), {{"ae_home", 1}}, 3, false, false},
        {"no list at all", nullptr, {{"ae_home", 1}}, 1, std::nullopt, std::nullopt},
        {"the rule says no", tile_records(2), {{"ae_home", 0}}, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        embed_world w(c.records, c.params);
        auto s = w.slot();
        EXPECT_EQ(w.place(*s, c.index), c.first);
        // A refusal leaves nothing behind, so it answers the same again; a success changes the
        // second answer to nullopt.
        EXPECT_EQ(w.place(*s, c.index), c.second);
        EXPECT_LE(s->num_children(), 2u) << "one tile at most";
    }
}

TEST(mod_ad_embed, a_frame_comes_with_have_frame_whatever_its_value_and_a_forgotten_grid_starts_again) {
    embed_world w(tile_records(2));
    auto s = w.slot();
    kx::ad_params framed;
    framed.fields = {{"have_frame", false}};
    ASSERT_EQ(w.place(*s, 1, framed), true);
    auto tile = w.embed().tile_of(*w.view, 1);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->num_children(), 2u) << "the picture's group and the frame";
    EXPECT_TRUE(tile->child(0)->mask.has_value());

    // The screen rebuilds its grid: the slot can be filled again.
    s->remove_self();
    // What the module remembers of filled slots sits in the view's own data. With that field
    // erased, index 1 answers true again instead of the nullopt of a taken slot.
    w.view->data.erase(kx::mod_ad_embed::registry_field);
    auto again = w.slot();
    EXPECT_EQ(w.place(*again, 1), true);
}

}  // namespace
