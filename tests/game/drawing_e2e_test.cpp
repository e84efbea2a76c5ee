// A game played frame by frame with a renderer that keeps how the tree looked at each
// drawing: after every frame the tree must look as it was last drawn (a frame that changed
// the screen and was not drawn would show the player a stale picture), and a screen where
// nothing moves must stop drawing.
#include "support/game_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace platform;

nlohmann::json colour(const color& c) { return {c.r, c.g, c.b, c.a}; }

// Everything the painter reads of one object.
nlohmann::json looks_of(const display_object& o) {
    nlohmann::json j = {node_kind_name(o.kind()), o.id, o.x, o.y, o.anchor_x, o.anchor_y, o.x_scale, o.y_scale,
                        o.rotation, o.alpha, o.visible, static_cast<int>(o.blend)};
    if (o.mask) j.push_back({o.mask->path, o.mask->x, o.mask->y, o.mask->x_scale, o.mask->y_scale});
    if (auto* c = dynamic_cast<const container*>(&o)) j.push_back({c->clip_width, c->clip_height});
    if (auto* r = dynamic_cast<const rect*>(&o)) {
        j.push_back({r->rect_width, r->rect_height, colour(r->fill), colour(r->stroke), r->stroke_width});
        if (auto* rr = dynamic_cast<const rounded_rect*>(&o)) j.push_back(rr->corner_radius);
    }
    if (auto* l = dynamic_cast<const line*>(&o)) {
        for (const auto& p : l->points) j.push_back({p.x, p.y});
        j.push_back({colour(l->stroke), l->stroke_width});
    }
    if (auto* i = dynamic_cast<const image*>(&o))
        j.push_back({i->path, i->frame_index, i->image_width, i->image_height, colour(i->tint)});
    if (auto* t = dynamic_cast<const text*>(&o))
        j.push_back({t->get_text(), t->style().font, t->style().size, t->style().box_width, colour(t->fill)});
    if (auto* e = dynamic_cast<const emitter*>(&o)) {
        j.push_back(e->last_update());
        for (const auto& p : e->particles) j.push_back({p.x, p.y, p.born});
    }
    return j;
}

std::vector<nlohmann::json> looks(engine& eng) {
    std::vector<nlohmann::json> out{colour(eng.background)};
    for (const auto& root : {eng.stage(), eng.native_layer()})
        for (const auto& o : flatten(root)) out.push_back(looks_of(*o));
    return out;
}

class looks_recorder : public renderer {
public:
    explicit looks_recorder(engine& eng) : _eng(eng) {}
    void draw(const frame_view&) override { last = looks(_eng); }
    bool save_png(const std::string&) override { return false; }
    std::vector<nlohmann::json> last;

private:
    engine& _eng;
};

// The game, stepped one frame at a time, each frame checked.
class watched_game {
public:
    explicit watched_game(const char* gametype) : game(gametype) {
        game.start(0);
        _drawn = std::make_unique<looks_recorder>(game.eng());
        game.eng().set_renderer(_drawn.get());
    }
    ~watched_game() { game.eng().set_renderer(nullptr); }

    void frame() {
        auto& e = game.eng();
        e.advance(std::max<int64_t>(0, e.frame_time(e.frame_count()) - e.now()));
        if (!first_stale.empty()) return;
        auto now = looks(e);
        if (now == _drawn->last) return;
        size_t i = 0;
        while (i < now.size() && i < _drawn->last.size() && now[i] == _drawn->last[i]) ++i;
        first_stale = "at " + std::to_string(e.now()) + " ms in " + game.scene() + ", object " + std::to_string(i) +
                      " shows " + (i < _drawn->last.size() ? _drawn->last[i].dump() : "nothing") + " but is " +
                      (i < now.size() ? now[i].dump() : "gone");
    }
    // Frames drawn over the next ms.
    int64_t frames_for(int64_t ms) {
        int64_t draws = game.eng().draw_count(), end = game.eng().now() + ms;
        while (game.eng().now() < end && first_stale.empty()) frame();
        return game.eng().draw_count() - draws;
    }
    bool tap(const std::string& id) {
        auto* o = game.find(id);
        if (!o) return false;
        auto b = o->content_bounds();
        double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
        game.eng().queue_touch("began", x, y);
        frames_for(20);
        game.eng().queue_touch("ended", x, y);
        frames_for(20);
        return true;
    }
    bool frames_until(const std::function<bool()>& cond, int64_t timeout_ms) {
        int64_t end = game.eng().now() + timeout_ms;
        while (!cond()) {
            if (game.eng().now() >= end || !first_stale.empty()) return false;
            frame();
        }
        return true;
    }

    test::game_driver game;
    std::string first_stale;

private:
    std::unique_ptr<looks_recorder> _drawn;
};

class drawing : public ::testing::TestWithParam<const char*> {};

TEST_P(drawing, a_round_played_frame_by_frame_never_leaves_a_change_undrawn_and_idle_screens_stop_drawing) {
    watched_game w(GetParam());
    auto& game = w.game;
    ASSERT_TRUE(w.frames_until([&] { return game.shown("btn_start"); }, 3000)) << w.first_stale;
    w.frames_for(3000);  // whatever the menu does as it opens, and the app's delayed request at 2 s
    EXPECT_EQ(w.frames_for(2000), 0) << "the idle main menu still draws";

    ASSERT_TRUE(w.tap("btn_start"));
    // The scene change and the keys popping in draw as they move.
    int64_t frames_before = game.eng().frame_count(), draws_before = game.eng().draw_count();
    ASSERT_TRUE(w.frames_until([&] { return game.wait_for_keys(0); }, 5000)) << w.first_stale;
    EXPECT_GE(game.eng().draw_count() - draws_before, (game.eng().frame_count() - frames_before) * 3 / 4);

    for (const auto& letter : test::game_driver::utf8_chars(game.current_answer())) {
        int key = 0;
        ASSERT_TRUE(w.frames_until([&] { return (key = game.shown_key_with(letter)) != 0; }, 3000))
            << "no key reads " << letter << "; " << w.first_stale;
        // A tap the game swallows (its touch blocker while keys pop in, a press too soon
        // after the last) is tried again.
        std::string id = "btn_key" + std::to_string(key);
        bool taken = false;
        for (int tries = 0; tries < 20 && !taken; ++tries) {
            ASSERT_TRUE(w.tap(id)) << w.first_stale;
            w.frames_for(test::game_driver::press_gap_ms - 40);
            taken = !game.shown(id);
        }
        ASSERT_TRUE(taken) << "the key of " << letter << " stayed; " << w.first_stale;
    }
    ASSERT_TRUE(w.frames_until([&] { return game.popup_open("pop_complete"); }, 8000)) << w.first_stale;
    // The popup's answer waves for as long as it is open: every frame draws, none stale.
    EXPECT_GE(w.frames_for(2000), 2000 * game.eng().config().fps / 1000 * 3 / 4);
    EXPECT_EQ(w.first_stale, "");
}

INSTANTIATE_TEST_SUITE_P(game_types, drawing, ::testing::Values("normal", "zoomin", "emoji"));

}  // namespace
