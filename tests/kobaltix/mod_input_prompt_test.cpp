// The text prompt: its answer after the fade, its field and keyboard, and how it looks on
// the phone's and the tablet's content areas.
#include "kobaltix/dialogs/mod_input_prompt.h"

#include "alert_env.h"
#include "platform/core/renderer.h"
#include "support/screen_shot.h"
#include "support/text_fit.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kx_test::alert_world;

// Every test gets its own world with a screen already open, so show() has somewhere to put the
// dialog. Answers are recorded twice: in ok, and as lines in w.said next to the world's own
// events.
class input_prompt_test : public testing::Test {
protected:
    input_prompt_test() { w.open_screen(); }

    // Shows the prompt and advances 60, so that the callers find the dialog in place. Without
    // with_cancel, onCancel stays an empty function, which the prompt has to accept.
    void open(bool with_cancel = true) {
        kx::prompt_params p;
        p.title = "Backdoor";
        p.msg = "Enter text in the input box";
        p.onOk = [this](const std::string& text) {
            ok = text;
            w.said.add("ok " + text);
        };
        if (with_cancel) p.onCancel = [this] { w.said.add("cancel"); };
        w.reg->get<kx::input_prompts>().show(p);
        w.eng->advance(60);
    }
    // Looks the dialog up afresh on each call. The result is null once the popup has closed, and
    // the raw pointer is only borrowed, so don't keep it across an advance that may close the
    // dialog.
    kx::mod_input_prompt* prompt() {
        return dynamic_cast<kx::mod_input_prompt*>(w.popups().getScene(kx::input_prompts::dialog_name).get());
    }
    // Presses and releases at the centre of the button's bounds, then advances only 10. That is
    // enough for the press to be handled but shorter than the fade, so callers can still check
    // that no answer has come yet. A failed ASSERT leaves this helper only, and the test goes on.
    void tap_button(const std::string& id) {
        auto* p = prompt();
        ASSERT_TRUE(p);
        auto* b = p->find(id);
        ASSERT_TRUE(b) << id;
        auto box = b->content_bounds();
        w.eng->queue_touch("began", (box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2);
        w.eng->queue_touch("ended", (box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2);
        w.eng->advance(10);
    }
    // Null both when the dialog is gone and when it has already given up its field, since the cast
    // of a null pointer is null.
    kx::sim_text_field* field() {
        auto* p = prompt();
        return p ? dynamic_cast<kx::sim_text_field*>(p->inputText.get()) : nullptr;
    }

    alert_world w;
    // Empty until onOk runs, which keeps "no answer yet" apart from an answer with empty text.
    std::optional<std::string> ok;
};

TEST_F(input_prompt_test, opens_with_its_keyboard_up_and_ok_gives_the_typed_text_after_the_fade) {
    open();
    ASSERT_TRUE(prompt());
    auto* f = field();
    ASSERT_TRUE(f);
    // Held weakly so that the test itself does not keep the keyboard alive, otherwise the expiry
    // check at the end could not succeed.
    std::weak_ptr<kx::Keyboard> kb = f->kb;
    EXPECT_TRUE(f->kb->is_shown());
    w.eng->queue_text("rich");
    w.eng->advance(10);
    tap_button("btn_ok");
    // The answer waits for the dialog to fade out.
    EXPECT_FALSE(ok);
    // The dialog is still registered while it fades, but f was borrowed from inputText and is not
    // used from here on.
    EXPECT_FALSE(prompt()->inputText);  // the field went with the press
    w.eng->advance(40);
    EXPECT_EQ(ok, "rich");
    EXPECT_FALSE(w.popups().getScene(kx::input_prompts::dialog_name));
    EXPECT_TRUE(w.said.has("screen overlayEnded kobaltix.mod_input_prompt"));
    // The keyboard slid away and left the display with its field.
    w.eng->advance(250);
    EXPECT_TRUE(kb.expired());
    EXPECT_EQ(w.eng->input().keyboard_focus(), nullptr);
}

// The comparison fails on an unset optional, so it proves that the callback ran and passed "", not
// merely that nothing was typed.
TEST_F(input_prompt_test, ok_on_an_empty_field_gives_the_empty_text) {
    open();
    tap_button("btn_ok");
    w.eng->advance(50);
    EXPECT_EQ(ok, "");
}

TEST_F(input_prompt_test, cancel_answers_once_the_dialog_has_gone_and_without_a_callback_just_closes) {
    open();
    tap_button("btn_cancel");
    EXPECT_FALSE(w.said.has("cancel"));
    w.eng->advance(50);
    EXPECT_TRUE(w.said.has("cancel"));
    EXPECT_FALSE(ok);

    // The second prompt reuses the same dialog name, which works because the first has closed by
    // now. w.said still holds "cancel" from the first round, so this round checks only that the
    // dialog is gone and ok is unset.
    open(false);
    tap_button("btn_cancel");
    w.eng->advance(50);
    EXPECT_FALSE(prompt());
    EXPECT_FALSE(ok);
}

TEST_F(input_prompt_test, the_back_key_leaves_it_open) {
    open();
    w.back_key();
    // Twice the 50 in which a cancelled dialog is gone, so a close started by the back key would
    // have finished by now.
    w.eng->advance(100);
    ASSERT_TRUE(prompt());
    EXPECT_TRUE(field()->kb->is_shown());
}

TEST_F(input_prompt_test, any_pasted_bytes_reach_ok_as_utf8) {
    open();
    w.eng->queue_text("\xff\xfe" + std::string(10000, 'x') + "\xF0\x9F\x98\x80");
    w.eng->advance(10);
    tap_button("btn_ok");
    w.eng->advance(50);
    ASSERT_TRUE(ok);
    // Each of the two invalid bytes becomes a three-byte replacement character, 2 * 3 = 6. The
    // 10000 letters and the four-byte emoji pass unchanged, 10010 bytes in all.
    EXPECT_EQ(ok->size(), 6 + 10000 + 4u);
    // dump() throws on a string that is not valid UTF-8, so this checks the encoding itself and
    // not just the length.
    EXPECT_NO_THROW((void)nlohmann::json(*ok).dump());
}

// ---- How it looks

using test::near;
using test::rgb;
using shot = test::screen_shot;

// Sizes are in content units and density is pixels per unit: tablet2x lays out as 768 x 1024 but
// is drawn at 1536 x 2048.
struct area_case {
    const char* name;
    double w, h;
    int density;
};

class input_prompt_screenshot : public testing::TestWithParam<area_case> {};

TEST_P(input_prompt_screenshot, shows_the_panel_its_field_and_the_keyboard_below_inside_the_screen) {
    const auto& c = GetParam();
    alert_world w({}, nlohmann::json::object(), kx_test::ten_ms_frames(c.w, c.h));
    w.open_screen();
    kx::prompt_params p;
    p.title = "Redeem";
    p.msg = "Enter redeem code";
    w.reg->get<kx::input_prompts>().show(p);
    w.eng->queue_text("SPRING");
    // Long enough for the dialog and its keyboard to come to rest, as the positions below are
    // measured on the settled layout.
    w.eng->advance(300);
    auto* prompt = dynamic_cast<kx::mod_input_prompt*>(w.popups().getScene(kx::input_prompts::dialog_name).get());
    ASSERT_TRUE(prompt);
    auto* f = dynamic_cast<kx::sim_text_field*>(prompt->inputText.get());
    ASSERT_TRUE(f);

    auto r = platform::make_sdl_renderer(static_cast<int>(c.w) * c.density, static_cast<int>(c.h) * c.density, true, "");
    ASSERT_NE(r, nullptr);
    // The renderer is attached for the drawing only and detached before r goes out of scope, so
    // the engine is not left with a dangling pointer.
    w.eng->set_renderer(r.get());
    w.eng->advance(10);
    w.eng->set_renderer(nullptr);
    std::string path = test::shots_dir() + "/input_prompt_" + c.name + ".png";
    ASSERT_TRUE(r->save_png(path));
    shot s(path, c.density);
    ASSERT_TRUE(s.ok());

    auto problems = test::text_fit_problems({w.eng->stage().get()}, c.w, c.h);
    EXPECT_TRUE(problems.empty()) << test::joined_problems(problems);

    auto panel = prompt->alertGroup->content_bounds();
    EXPECT_NEAR((panel.x_min + panel.x_max) / 2, c.w / 2, 3);
    EXPECT_GE(panel.y_min, 0);
    // The panel's dark blue beside the title, the field's grey frame, the typed text.
    EXPECT_TRUE(near(s.at(panel.x_min + 15, panel.y_min + 40), {16, 35, 85}, 20));
    auto frame = f->frame->content_bounds();
    EXPECT_GE(frame.x_min, panel.x_min);
    EXPECT_LE(frame.x_max, panel.x_max);
    EXPECT_TRUE(near(s.at(frame.x_max - 6, (frame.y_min + frame.y_max) / 2), {180, 180, 180}));
    EXPECT_EQ(f->getText(), "SPRING");
    auto text = f->obj()->content_bounds();
    EXPECT_GE(text.x_min, frame.x_min);
    EXPECT_LE(text.x_max, frame.x_max);
    // The buttons inside the panel, the keyboard wholly below it, within the screen.
    for (const char* id : {"btn_ok", "btn_cancel"}) {
        auto b = prompt->find(id)->content_bounds();
        EXPECT_GE(b.x_min, panel.x_min) << id;
        EXPECT_LE(b.x_max, panel.x_max) << id;
        EXPECT_LE(b.y_max, panel.y_max) << id;
    }
    auto keys = f->kb->letters()->content_bounds();
    // y grows downwards, so a larger y_min than the panel's y_max means the keys start below the
    // panel.
    EXPECT_GT(keys.y_min, panel.y_max);
    EXPECT_GE(keys.x_min, 0);
    EXPECT_LE(keys.x_max, c.w);
    EXPECT_LE(keys.y_max, c.h);
    // Samples on both sides of the key's left edge: 3 units inside must show the key's light grey,
    // 2 units outside the darker keyboard behind it.
    auto q = f->kb->letters()->find("key_q")->content_bounds();
    EXPECT_TRUE(near(s.at(q.x_min + 3, (q.y_min + q.y_max) / 2), {180, 180, 180}));
    EXPECT_TRUE(near(s.at(q.x_min - 2, (q.y_min + q.y_max) / 2), {100, 100, 100}));
}

INSTANTIATE_TEST_SUITE_P(areas, input_prompt_screenshot,
                         testing::Values(area_case{"phone", 640, 1136, 1}, area_case{"short_phone", 640, 960, 1},
                                         area_case{"tablet", 768, 1024, 1}, area_case{"tablet2x", 768, 1024, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
