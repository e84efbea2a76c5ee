// Layout buttons and touchable nodes: what reaches the layout's one handler, the app-wide
// press protection, the press sound and zoom, and a press handler that takes a button over.
#include "platform/controls/button.h"
#include "tui_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using kx_test::document;
using kx_test::node;

// A picture button of 100 x 50 whose top-left corner is at (100, 100).
json button_at(const std::string& id, json extra = json::object()) {
    // Anchor {0, 1} puts pos on the top-left corner, so with the 100 x 50 picture the button spans
    // 100..200 by 100..150. The coordinates in the tests below depend on that.
    json b = node("button", id, {{"imagedefault", {"", "btn.png"}}, {"anchor", {0, 1}}, {"pos", {100, 100, 1}}});
    // Fields in extra replace the defaults of the same name. A call such as load_button({},
    // options) passes a null json rather than an empty object, and update() throws on null, hence
    // the check.
    if (extra.is_object()) b.update(extra);
    return b;
}

class tui_buttons : public testing::Test {
protected:
    void SetUp() override {
        env.png("btn.png", 100, 50);
        // The bytes need not decode, since the recording service only notes what it is asked to
        // play.
        env.env.write_resource("res/audio/s_click.mp3", "not really a sound");
        auto audio = std::make_unique<platform::recording_audio_service>();
        // The raw pointer is taken before the move, because the engine owns the service from then
        // on.
        sounds = audio.get();
        env.env.eng->set_audio(std::move(audio));
        // Window arithmetic in the tests counts from this moment: press_elsewhere() without a
        // clock change is a press at 10'000.
        env.env.set_time(10'000);
    }

    kx::tui_node_ptr load_button(json extra = json::object(), kx::tui_options_ptr options = nullptr) {
        env.layout("b.tui", document({button_at("btn", std::move(extra))}));
        return env.load("b.tui", record(), std::move(options));
    }

    kx::tui_handler record() {
        return [this](kx::tui_event& e) {
            // An event without a phase leaves a trailing colon, as in "tap:pad:".
            seen.push_back(e.name + ":" + e.id() + ":" + e.phase);
            return true;
        };
    }

    // A press accepted by some other protected handler of the app, such as the button that
    // opened this screen.
    void press_elsewhere() {
        platform::event ev;
        ev.name = "touch";
        ev.phase = "ended";
        // The wrapper is made and called on the spot. It can affect the layout's button only
        // because the time of the last accepted press is shared through mod_utils and not held in
        // each wrapper.
        env.utils().protect_press_func(std::nullopt, [](platform::event&) { return true; })(ev);
    }

    void press() { env.tap(150, 125); }
    // Looks at the last event alone. When a release is dropped the last entry stays
    // "touch:btn:began", so this also works after several presses.
    bool released() const { return !seen.empty() && seen.back() == "touch:btn:ended"; }

    kx_test::tui_env env;
    platform::recording_audio_service* sounds = nullptr;
    std::vector<std::string> seen;
};

struct protection_case {
    const char* what;
    json own;                       // the entry's protectedms; null: none
    std::optional<int64_t> option;  // the load's protectedms
    int64_t gap;                    // ms from the last accepted press elsewhere to this one
    bool passes;
};

// The window is half open: a gap equal to it passes. With the default, 1499 is dropped and 1500
// goes through; with a load's window of 100, 99 is dropped and 100 goes through.
const protection_case protection_cases[] = {
    {"default window, just inside", nullptr, std::nullopt, 1499, false},
    {"default window, just past", nullptr, std::nullopt, 1500, true},
    {"the load's window, inside", nullptr, 100, 99, false},
    {"the load's window, past", nullptr, 100, 100, true},
    {"the entry's window wins over the load's", 200, 5000, 250, true},
    {"the entry's window as text", "300", std::nullopt, 299, false},
    {"the entry's 0 switches protection off", 0, 100, 0, true},
    {"the load's 0 switches it off", nullptr, 0, 0, true},
};

class tui_press_protection : public tui_buttons, public testing::WithParamInterface<protection_case> {};

TEST_P(tui_press_protection, drops_a_release_too_soon_after_the_last_accepted_press) {
    const auto& c = GetParam();
    json extra = json::object();
    // A null case leaves the key out of the entry altogether, so that the load's value or the
    // default applies. A 0 is written, because it means something different from no value.
    if (!c.own.is_null()) extra["protectedms"] = c.own;
    auto options = std::make_shared<kx::tui_options>();
    options->protectedms = c.option;
    ASSERT_TRUE(load_button(extra, options)) << c.what;
    press_elsewhere();
    // The press elsewhere was accepted at 10'000, so the gap is exactly the time between the two
    // releases.
    env.env.set_time(10'000 + c.gap);
    press();
    EXPECT_EQ(seen.front(), "touch:btn:began") << c.what;  // presses down always pass
    EXPECT_EQ(released(), c.passes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(cases, tui_press_protection, testing::ValuesIn(protection_cases));

TEST_F(tui_buttons, a_dropped_release_does_not_move_the_window) {
    ASSERT_TRUE(load_button({{"protectedms", 500}}));
    press_elsewhere();
    // 400 ms after the accepted press, inside the entry's window of 500.
    env.env.set_time(10'400);
    press();
    EXPECT_FALSE(released());
    env.env.set_time(10'500);  // 500 after the accepted press, 100 after the dropped one
    press();
    EXPECT_TRUE(released());
    env.env.set_time(10'600);  // and now this press is the last accepted one
    press();
    // The last entry is now the "began" of the third press, so the release accepted at 10'500 does
    // not hide the dropped one.
    EXPECT_FALSE(released());
}

TEST_F(tui_buttons, the_press_sound_plays_on_began_even_when_the_release_is_dropped) {
    ASSERT_TRUE(load_button({{"playsound", "click"}}));
    press_elsewhere();
    // The two halves of the press are sent separately so that the sound can be counted before the
    // release.
    env.touch("began", 150, 125);
    ASSERT_EQ(sounds->plays.size(), 1u);
    // The layout gives the short name "click", which resolves to the file s_click.mp3 under audio.
    EXPECT_NE(sounds->plays[0].path.find("audio/s_click.mp3"), std::string::npos);
    env.touch("ended", 150, 125);
    EXPECT_FALSE(released());
    EXPECT_EQ(sounds->plays.size(), 1u);
}

TEST_F(tui_buttons, zoom_on_touch_grows_the_button_while_it_is_held) {
    auto root = load_button({{"zoomontouch", true}, {"scale", {2, 2}}});
    ASSERT_TRUE(root);
    auto& o = *root->find("btn")->obj();
    env.touch("began", 150, 150);  // the button now spans 100..300 x 100..200
    // The zoom multiplies the layout's own scale by 1.2, so 2 becomes 2.4. The release must bring
    // back 2, not 1.
    EXPECT_DOUBLE_EQ(o.x_scale, 2.4);
    EXPECT_DOUBLE_EQ(o.y_scale, 2.4);
    env.touch("ended", 150, 150);
    EXPECT_DOUBLE_EQ(o.x_scale, 2);
    EXPECT_DOUBLE_EQ(o.y_scale, 2);
}

TEST_F(tui_buttons, a_press_handler_takes_the_button_over) {
    auto root = load_button({{"playsound", "click"}, {"zoomontouch", true}});
    ASSERT_TRUE(root);
    auto btn = root->find("btn");
    std::vector<std::string> own;
    btn->set_press_handler([&](kx::tui_event& e) {
        own.push_back(e.phase);
        return true;
    });
    press_elsewhere();  // the takeover is not protected by the layout's window
    env.touch("began", 150, 125);
    // Still 1 although zoomontouch is set: the takeover replaces zoom and sound as well as the
    // layout's handler.
    EXPECT_DOUBLE_EQ(btn->obj()->x_scale, 1);
    env.touch("ended", 150, 125);
    // The clock has not moved since press_elsewhere(), so under the default window "ended" would
    // be missing here.
    EXPECT_EQ(own, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(sounds->plays.empty());
}

TEST_F(tui_buttons, a_press_handler_on_another_node_listens_to_its_touches_until_it_is_removed) {
    // The entry has no touchable field; setting the press handler is enough to make the node
    // listen.
    env.layout("t.tui", document({node("rect", "pad", {{"boxsize", {50, 50, 0}}, {"anchor", {0, 1}}, {"pos", {300, 300, 1}}})}));
    auto root = env.load("t.tui", record());
    ASSERT_TRUE(root);
    auto pad = root->find("pad");
    std::vector<std::string> own;
    pad->set_press_handler([&](kx::tui_event& e) {
        own.push_back(e.id() + ":" + e.phase);
        return true;
    });
    env.tap(320, 320);
    EXPECT_EQ(own, (std::vector<std::string>{"pad:began", "pad:ended"}));
    EXPECT_TRUE(seen.empty());

    // A removed node keeps nothing of the handler: its display object may outlive it.
    platform::object_ptr kept = pad->display();
    pad->tui_removeSelf();
    platform::event ev;
    ev.name = "touch";
    ev.phase = "began";
    // Dispatching straight to the object skips hit testing, so false means that no listener is
    // left on it.
    EXPECT_FALSE(kept->dispatch(ev));
    EXPECT_EQ(own.size(), 2u);
}

TEST_F(tui_buttons, the_handler_set_later_in_the_options_reaches_the_buttons) {
    auto options = std::make_shared<kx::tui_options>();
    ASSERT_TRUE(load_button({}, options));
    std::vector<std::string> later;
    // Set after the load, so this works only if the button looks the handler up in the shared
    // options when an event arrives. It also takes precedence over the handler given to the load.
    options->onTUIEvent = [&](kx::tui_event& e) {
        later.push_back(e.phase);
        return true;
    };
    press();
    EXPECT_EQ(later, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(seen.empty());
}

TEST_F(tui_buttons, a_failing_handler_is_logged_and_the_button_goes_on_working) {
    // Protection is off because both presses happen at the same clock time; otherwise the second
    // release would be dropped and calls would stay at 1.
    env.layout("b.tui", document({button_at("btn", {{"protectedms", 0}})}));
    int calls = 0;
    auto root = env.load("b.tui", [&](kx::tui_event& e) -> bool {
        // Only releases are counted, since && skips the increment for "began". The first release
        // throws and the second returns normally.
        if (e.phase == "ended" && ++calls == 1) throw std::runtime_error("boom");
        return true;
    });
    ASSERT_TRUE(root);
    press();
    EXPECT_NE(env.error_log().find("boom"), std::string::npos) << env.error_log();
    press();
    EXPECT_EQ(calls, 2);
}

TEST_F(tui_buttons, a_layout_without_a_handler_builds_and_its_events_go_nowhere) {
    env.layout("b.tui", document({button_at("btn"), node("rect", "pad", {{"boxsize", {50, 50, 0}},
                                                                          {"anchor", {0, 1}},
                                                                          {"pos", {300, 300, 1}},
                                                                          {"touchable", true}})}));
    auto root = env.tui().loadtui("b.tui");
    ASSERT_TRUE(root);
    // Loading directly through the manager skips env.load(), which would have put the root on the
    // stage. Without this the taps would hit nothing.
    env.env.eng->stage()->insert(root->display());
    press();
    env.tap(320, 320);
    EXPECT_FALSE(root->find("btn")->obj()->removed());
}

TEST_F(tui_buttons, buttons_from_sheet_frames_and_captions) {
    env.sheet("ui", 40, 20, {"up", "down"}, {{0, 200, 0}, {0, 0, 200}});
    env.layout("b.tui", document({node("button", "framed", {{"imagedefault", {"ui.jsn", "up"}}, {"imageover", {"ui.jsn", "down"}}}),
                                  node("button", "captioned", {{"label", "Play"},
                                                               {"fontsize", {"30"}},
                                                               {"labelcolorf", {{1, 0, 0, 1}, {0, 1, 0, 1}}},
                                                               {"textOnly", true},
                                                               {"imagedefault", {"", "btn.png"}}})}));
    auto root = env.load("b.tui");
    ASSERT_TRUE(root);
    auto* framed = root->find("framed")->display_as<platform::button>();
    ASSERT_NE(framed, nullptr);
    // The button takes its size from the 40 x 20 sheet frame, as the entry gives none.
    EXPECT_DOUBLE_EQ(framed->look_width(), 40);
    ASSERT_TRUE(framed->over_look());
    EXPECT_DOUBLE_EQ(root->find("framed")->tui_content->width, 40);

    auto* captioned = root->find("captioned")->display_as<platform::button>();
    ASSERT_NE(captioned, nullptr);
    EXPECT_EQ(captioned->get_label(), "Play");
    // textOnly wins over the imagedefault given in the same entry.
    EXPECT_FALSE(captioned->default_look());  // caption only: no pictures
    EXPECT_DOUBLE_EQ(captioned->caption()->style().size, 30);
    // The first colour of labelcolorf is the one shown while the button is not pressed.
    EXPECT_EQ(captioned->caption()->fill, (platform::color{1, 0, 0, 1}));
}

TEST_F(tui_buttons, touchable_nodes_deliver_touches_and_taps_unprotected) {
    env.layout("t.tui", document({node("rect", "pad", {{"boxsize", {50, 50, 0}},
                                                       {"anchor", {0, 1}},
                                                       {"pos", {300, 300, 1}},
                                                       {"touchable", 0}}),
                                  node("rect", "plain", {{"boxsize", {50, 50, 0}}, {"anchor", {0, 1}}, {"pos", {0, 300, 1}}})}));
    auto root = env.load("t.tui", record());
    ASSERT_TRUE(root);
    // No time passes after this, so a protected node would lose its "ended" below.
    press_elsewhere();
    env.touch("began", 320, 320);
    env.touch("moved", 322, 321);
    env.touch("ended", 322, 321);
    // The pad counts as touchable although the field's value is 0. The tap comes after "ended",
    // and the small move of 2 by 1 does not cancel it.
    EXPECT_EQ(seen, (std::vector<std::string>{"touch:pad:began", "touch:pad:moved", "touch:pad:ended", "tap:pad:"}));
    seen.clear();
    env.tap(20, 320);
    EXPECT_TRUE(seen.empty());  // not touchable
}

}  // namespace
