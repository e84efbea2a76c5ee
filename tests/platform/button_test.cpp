#include "platform/controls/button.h"

#include "support/test_env.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace platform;

namespace {

std::string save_picture(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    return path;
}

// A sheet of two 90 × 90 nine-slice pictures, one above the other, each cut 3 × 3 into
// 30 × 30 parts: frames 0-8 the normal look, 9-17 the pressed one.
sheet_ptr nine_slice_sheet(const std::string& path) {
    auto sh = std::make_shared<image_sheet>();
    sh->path = save_picture(path, 90, 180, 40, 120, 220);
    for (int look = 0; look < 2; ++look)
        for (int i = 0; i < 9; ++i) sh->frames.push_back({(i % 3) * 30, look * 90 + (i / 3) * 30, 30, 30});
    return sh;
}

struct button_fixture : ::testing::Test {
    test::engine_env env;
    std::vector<std::string> phases;
    std::string normal_png, over_png;

    void SetUp() override {
        normal_png = save_picture(env.res / "btn.png", 120, 60, 200, 200, 200);
        over_png = save_picture(env.res / "btn_o.png", 120, 60, 90, 90, 90);
    }
    listener record(bool answer = true) {
        return [this, answer](event& ev) {
            phases.push_back(ev.phase);
            return answer;
        };
    }
    std::shared_ptr<button> picture_button(double x = 200, double y = 300) {
        auto b = make_button(*env, {.x = x, .y = y, .file_default = normal_png, .file_over = over_png,
                                    .label = "Go", .label_color = {1, 1, 1, 1},
                                    .label_over_color = color{1, 0, 0, 1}, .on_event = record()});
        env->stage()->insert(b);
        return b;
    }
    // One touch phase through the loop's input queue, delivered at the next frame.
    void touch(const char* phase, double x, double y) {
        env->queue_touch(phase, x, y);
        env->advance(34);
    }
};

bool showing_pressed(const button& b) { return b.over_look()->visible && !b.default_look()->visible; }

TEST_F(button_fixture, a_press_shows_the_pressed_look_until_released_on_the_button) {
    auto b = picture_button();
    touch("began", 200, 300);
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(showing_pressed(*b));
    EXPECT_EQ(b->caption()->fill, (color{1, 0, 0, 1}));
    EXPECT_EQ(env->input().focus(), b.get());
    touch("ended", 230, 310);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_FALSE(b->pressed());
    EXPECT_FALSE(showing_pressed(*b));
    EXPECT_EQ(b->caption()->fill, (color{1, 1, 1, 1}));
}

TEST_F(button_fixture, only_a_release_on_the_button_counts) {
    struct step {
        const char* phase;
        double x, y;
    };
    struct {
        const char* name;
        std::vector<step> steps;
        std::vector<std::string> heard;
    } cases[] = {
        {"moved inside, released inside", {{"began", 200, 300}, {"moved", 250, 320}, {"ended", 250, 320}},
         {"began", "moved", "ended"}},
        // Sliding back on does not bring the press back: it was cancelled on the way out.
        {"slid off and back", {{"began", 200, 300}, {"moved", 400, 300}, {"moved", 200, 300}, {"ended", 200, 300}},
         {"began", "cancelled"}},
        {"released off it", {{"began", 200, 300}, {"ended", 200, 420}}, {"began", "cancelled"}},
        {"touch cancelled", {{"began", 200, 300}, {"cancelled", 200, 300}}, {"began", "cancelled"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        auto b = picture_button();
        for (auto& s : c.steps) touch(s.phase, s.x, s.y);
        EXPECT_EQ(phases, c.heard);
        EXPECT_FALSE(showing_pressed(*b));
        b->remove_self();
    }
}

TEST_F(button_fixture, a_slide_off_keeps_the_rest_of_the_touch_from_what_lies_below) {
    auto below = env->stage()->make<rect>(640, 1136);
    below->x = 320;
    below->y = 568;
    int below_heard = 0;
    below->add_listener("touch", [&](event&) { return ++below_heard, true; });
    picture_button();
    touch("began", 200, 300);
    touch("moved", 400, 500);
    touch("ended", 400, 500);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(below_heard, 0);
}

TEST_F(button_fixture, the_listeners_answer_decides_whether_the_touch_goes_on_below) {
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        auto below = env->stage()->make<rect>(400, 400);
        below->x = 200;
        below->y = 300;
        bool below_heard = false;
        below->add_listener("touch", [&](event&) { return below_heard = true; });
        auto b = make_button(*env, {.x = 200, .y = 300, .file_default = normal_png, .on_event = record(answer)});
        env->stage()->insert(b);
        EXPECT_EQ(env->input().touch("began", 200, 300, env->now()), true);  // the rect consumes it if not
        EXPECT_EQ(below_heard, !answer);
        env->input().touch("ended", 200, 300, env->now());
        b->remove_self();
        below->remove_self();
    }
}

TEST_F(button_fixture, a_disabled_button_lets_touches_through_and_works_again_when_enabled) {
    auto b = picture_button();
    b->set_enabled(false);
    EXPECT_FALSE(env->input().touch("began", 200, 300, env->now()));
    env->input().touch("ended", 200, 300, env->now());
    EXPECT_TRUE(phases.empty());
    EXPECT_FALSE(showing_pressed(*b));
    b->set_enabled(true);
    touch("began", 200, 300);
    touch("ended", 200, 300);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(button_fixture, the_anchor_places_the_button_like_a_picture) {
    auto b = picture_button(100, 100);
    b->anchor_x = b->anchor_y = 0;
    box bb = b->content_bounds();
    EXPECT_DOUBLE_EQ(bb.x_min, 100);
    EXPECT_DOUBLE_EQ(bb.y_min, 100);
    EXPECT_DOUBLE_EQ(bb.x_max, 220);
    EXPECT_DOUBLE_EQ(bb.y_max, 160);
    touch("began", 95, 110);  // left of it: the centred button would have been hit
    EXPECT_FALSE(b->pressed());
    touch("ended", 95, 110);
    touch("began", 215, 155);
    EXPECT_TRUE(b->pressed());
    touch("ended", 215, 155);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(button_fixture, sheet_frames_make_the_two_looks) {
    auto sh = std::make_shared<image_sheet>();
    sh->path = save_picture(env.res / "sheet.png", 100, 40, 10, 10, 10);
    sh->frames = {{0, 0, 60, 40}, {60, 0, 40, 30}};
    auto b = make_button(*env, {.sheet = sh, .frame_default = 0, .frame_over = 1});
    auto normal = std::dynamic_pointer_cast<image>(b->default_look()->child(0));
    auto over = std::dynamic_pointer_cast<image>(b->over_look()->child(0));
    ASSERT_TRUE(normal && over);
    EXPECT_EQ(normal->frame_index, 0);
    EXPECT_EQ(over->frame_index, 1);
    EXPECT_DOUBLE_EQ(b->look_width(), 60);
    EXPECT_DOUBLE_EQ(b->look_height(), 40);
}

TEST_F(button_fixture, without_a_pressed_picture_the_normal_one_stays) {
    auto b = make_button(*env, {.x = 200, .y = 300, .file_default = normal_png});
    env->stage()->insert(b);
    touch("began", 200, 300);
    EXPECT_TRUE(b->pressed());
    EXPECT_FALSE(b->over_look());
    EXPECT_TRUE(b->default_look()->visible);
    touch("ended", 200, 300);
}

// Nine pieces of a 90 × 90 picture: corners stay 30 × 30, the rest stretches, and
// together they cover the button's box exactly once.
TEST_F(button_fixture, nine_slice_corners_keep_their_size_and_the_pieces_tile_the_box) {
    auto sh = nine_slice_sheet(env.res / "nine.png");
    const nine_frames normal{0, 1, 2, 3, 4, 5, 6, 7, 8}, over{9, 10, 11, 12, 13, 14, 15, 16, 17};
    struct {
        double w, h;
    } sizes[] = {{300, 100}, {90, 90}, {120, 400}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        auto b = make_button(*env, {.x = 500, .y = 500, .sheet = sh, .nine_default = normal, .nine_over = over,
                                    .width = w, .height = h});
        env->stage()->insert(b);
        EXPECT_DOUBLE_EQ(b->look_width(), w);
        EXPECT_DOUBLE_EQ(b->look_height(), h);
        const auto& look = *b->default_look();
        ASSERT_EQ(look.num_children(), 9u);
        double area = 0;
        for (size_t i = 0; i < 9; ++i) {
            box pb = look.child(i)->content_bounds();
            area += pb.width() * pb.height();
            double want_w = i % 3 == 1 ? w - 60 : 30, want_h = i / 3 == 1 ? h - 60 : 30;
            EXPECT_NEAR(pb.width(), want_w, 1e-9) << "piece " << i;
            EXPECT_NEAR(pb.height(), want_h, 1e-9) << "piece " << i;
        }
        EXPECT_NEAR(area, w * h, 1e-6);
        box tl = look.child(0)->content_bounds(), br = look.child(8)->content_bounds();
        EXPECT_DOUBLE_EQ(tl.x_min, 500 - w / 2);
        EXPECT_DOUBLE_EQ(tl.y_min, 500 - h / 2);
        EXPECT_DOUBLE_EQ(br.x_max, 500 + w / 2);
        EXPECT_DOUBLE_EQ(br.y_max, 500 + h / 2);
        auto over_tl = std::dynamic_pointer_cast<image>(b->over_look()->child(0));
        EXPECT_EQ(over_tl->frame_index, 9);
        b->remove_self();
    }
}

TEST_F(button_fixture, a_nine_slice_button_is_pressed_anywhere_on_its_stretched_box) {
    auto sh = nine_slice_sheet(env.res / "nine.png");
    auto b = make_button(*env, {.x = 320, .y = 300, .sheet = sh,
                                .nine_default = nine_frames{0, 1, 2, 3, 4, 5, 6, 7, 8},
                                .nine_over = nine_frames{9, 10, 11, 12, 13, 14, 15, 16, 17},
                                .width = 300, .height = 100, .on_event = record()});
    env->stage()->insert(b);
    touch("began", 465, 345);  // near the bottom-right corner of 300 × 100, far outside 90 × 90
    EXPECT_TRUE(showing_pressed(*b));
    touch("ended", 465, 345);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

// What a play script's tap-text does: the shown text, then the button holding it.
std::shared_ptr<display_object> button_showing(const object_ptr& root, const std::string& label) {
    for (auto& o : flatten(root)) {
        if (!o->shown() || o->shown_text() != label) continue;
        for (group* p = o->parent(); p; p = p->parent())
            if (p->is_button) return p->shared_from_this();
    }
    return nullptr;
}

TEST_F(button_fixture, its_caption_finds_it_and_a_tap_there_presses_it) {
    auto holder = env->stage()->make<group>();
    holder->x = 50;
    auto b = make_button(*env, {.x = 300, .y = 700, .file_default = normal_png, .label = "Play now",
                                .on_event = record()});
    holder->insert(b);
    auto found = button_showing(env->stage(), "Play now");
    ASSERT_EQ(found, b);
    box bb = found->content_bounds();
    touch("began", (bb.x_min + bb.x_max) / 2, (bb.y_min + bb.y_max) / 2);
    touch("ended", (bb.x_min + bb.x_max) / 2, (bb.y_min + bb.y_max) / 2);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));

    b->set_label("Again");
    EXPECT_EQ(b->get_label(), "Again");
    EXPECT_EQ(button_showing(env->stage(), "Again"), b);
    EXPECT_EQ(button_showing(env->stage(), "Play now"), nullptr);
    b->visible = false;
    EXPECT_EQ(button_showing(env->stage(), "Again"), nullptr);
}

TEST_F(button_fixture, a_caption_only_button_takes_touches_on_its_whole_given_box) {
    auto b = make_button(*env, {.x = 300, .y = 300, .width = 200, .height = 80, .label = "OK", .text_only = true,
                                .on_event = record()});
    env->stage()->insert(b);
    EXPECT_FALSE(b->default_look());
    EXPECT_LT(b->caption()->width(), 150);
    touch("began", 390, 330);  // inside 200 × 80, well off the caption
    touch("ended", 390, 330);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(button_fixture, text_only_ignores_pictures_and_the_caption_is_the_button) {
    auto b = make_button(*env, {.x = 300, .y = 300, .file_default = normal_png, .label = "Skip", .text_only = true,
                                .on_event = record()});
    env->stage()->insert(b);
    EXPECT_FALSE(b->default_look());
    EXPECT_DOUBLE_EQ(b->look_width(), b->caption()->width());
    box cb = b->caption()->content_bounds();
    touch("began", cb.x_min + 1, cb.y_min + 1);
    touch("ended", cb.x_min + 1, cb.y_min + 1);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(button_fixture, a_failing_listener_is_contained_and_the_button_goes_on) {
    auto b = picture_button();
    b->set_on_event([this](event& ev) -> bool {
        phases.push_back(ev.phase);
        if (ev.phase == "began") throw std::runtime_error("broken handler");
        return true;
    });
    touch("began", 200, 300);
    touch("ended", 200, 300);
    touch("began", 200, 300);
    touch("ended", 200, 300);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(button_fixture, a_listener_that_hands_the_touch_away_cancels_the_press) {
    auto b = picture_button();
    auto other = env->stage()->make<rect>(10, 10);
    std::vector<std::string> other_heard;
    other->add_listener("touch", [&](event& ev) { return other_heard.push_back(ev.phase), true; });
    b->set_on_event([&](event& ev) {
        phases.push_back(ev.phase);
        if (ev.phase == "moved") env->input().set_focus(other.get());
        return true;
    });
    touch("began", 200, 300);
    touch("moved", 205, 300);
    EXPECT_FALSE(showing_pressed(*b));
    touch("moved", 210, 300);
    touch("ended", 210, 300);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(other_heard, (std::vector<std::string>{"moved", "ended"}));
}

TEST_F(button_fixture, a_listener_may_take_its_button_away_mid_touch) {
    auto b = picture_button();
    button* raw = b.get();
    b->set_on_event([this, raw](event& ev) {
        phases.push_back(ev.phase);
        if (ev.phase == "began") raw->remove_self();
        return true;
    });
    b.reset();  // the tree held the only other reference
    touch("began", 200, 300);
    touch("moved", 210, 300);
    touch("ended", 210, 300);
    EXPECT_EQ(phases, (std::vector<std::string>{"began"}));
}

}  // namespace
