/*
 * Checks text fields, labels and picture buttons, both made directly and built from layout
 * documents. The default environment gives a drawn field with its own on-screen keyboard, and a
 * device profile gives one that wraps a native field. Tests type either by touching keys at their
 * place on screen or by queueing text in the engine, which reaches the focused field once the
 * engine advances. Keyboards slide in and out, so tests advance 250 ms before they look at the
 * final position, opacity or removal.
 */
#include "kobaltix/tui/ui_text.h"

#include "fw_env.h"
#include "tui_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// A simulator field and its keyboard, and a finger for the keys.
class sim_field_test : public testing::Test {
protected:
    kx::ui_text& texts() { return env.reg->get<kx::ui_text>(); }

    std::shared_ptr<kx::sim_text_field> make(kx::text_params p = {}) {
        // A width of zero means that the caller gave no bounds, so a usable default is filled in.
        if (p.bounds[2] == 0) p.bounds = {30, 150, 490, 60};
        auto f = std::dynamic_pointer_cast<kx::sim_text_field>(texts().newText(p));
        // EXPECT is used because ASSERT can only stand in a function that returns void.
        EXPECT_TRUE(f);
        env.eng->stage()->insert(f);
        return f;
    }

    // The shown key of that label on the field's keyboard.
    platform::display_object* key(kx::Keyboard& kb, const std::string& label) {
        platform::display_object* found = nullptr;
        // A lambda cannot name itself, so it is handed in as its own first argument. The stated
        // void return type lets it call itself without the type having to be deduced.
        auto visit = [&](auto& self, platform::display_object& o) -> void {
            // Stopping at a hidden object also skips everything inside it, so keys on the page
            // that is switched off are never found.
            if (found || !o.visible) return;
            if (o.id == "key_" + label) found = &o;
            if (auto* g = dynamic_cast<platform::group*>(&o))
                for (auto& c : g->children()) self(self, *c);
        };
        visit(visit, *kb.view());
        return found;
    }

    void press(kx::Keyboard& kb, const std::string& label) {
        auto* k = key(kb, label);
        // This ends only press itself; the calling test goes on with the failure recorded.
        ASSERT_TRUE(k) << "no shown key " << label;
        // The centre is worked out anew at each press, so the touch lands on the key wherever the
        // keyboard stands at that time.
        auto b = k->content_bounds();
        double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
        env.eng->input().touch("began", x, y, env.eng->now());
        env.eng->input().touch("ended", x, y, env.eng->now());
    }

    void press_all(kx::Keyboard& kb, std::initializer_list<const char*> labels) {
        for (const char* l : labels) press(kb, l);
    }

    kx_test::fw_env env;
};

TEST_F(sim_field_test, starts_empty_whatever_the_text_and_the_keyboard_hidden) {
    kx::text_params p;
    p.text = "preset";
    auto f = make(p);
    // The drawn field does not take over the text from its parameters; tests that need a starting
    // text call setText.
    EXPECT_EQ(f->getText(), "");
    EXPECT_FALSE(f->kb->is_shown());
    EXPECT_DOUBLE_EQ(f->kb->view()->alpha, 0);
    // While hidden the keyboard waits half the content height further down, fully transparent;
    // shown, it stands at y = 0.
    EXPECT_DOUBLE_EQ(f->kb->view()->y, env.eng->content_height() / 2);
}

TEST_F(sim_field_test, typing_on_the_keys_fills_the_field_with_shift_pages_space_and_backspace) {
    kx::text_params p;
    // Asks for the keyboard at creation; the 250 ms that follow let it finish sliding in before
    // keys are touched by position.
    p.focusKeyboard = true;
    auto f = make(p);
    env.eng->advance(250);
    auto& kb = *f->kb;
    ASSERT_TRUE(kb.is_shown());
    EXPECT_DOUBLE_EQ(kb.view()->y, 0);
    EXPECT_DOUBLE_EQ(kb.view()->alpha, 1);

    press_all(kb, {"a", "b"});
    press(kb, "↑");
    EXPECT_TRUE(kb.isShifted);
    press_all(kb, {"c", "space"});
    // Shift stays on after the capital C and the space, so it has to be pressed again before the
    // small d.
    press(kb, "↑");
    press(kb, "d");
    EXPECT_EQ(f->getText(), "abC d");

    // Symbols: the buffer survives the switch, digits ignore the shift.
    press(kb, ".?123");
    EXPECT_FALSE(kb.letters()->visible);
    EXPECT_TRUE(kb.symbols()->visible);
    EXPECT_FALSE(key(kb, "↑"));  // not on this page
    // The backspace key is on this page too and takes away the quotation mark just typed, which
    // leaves "1@" added to the text.
    press_all(kb, {"1", "@", "\"", "←"});
    press(kb, "ABC");
    EXPECT_TRUE(kb.letters()->visible);
    EXPECT_EQ(f->getText(), "abC d1@");

    // The text is seven characters long, so the last three presses act on an empty field and must
    // leave both field and buffer empty.
    for (int i = 0; i < 10; ++i) press(kb, "←");
    EXPECT_EQ(f->getText(), "");
    EXPECT_EQ(kb.getBuffer(), "");
}

TEST_F(sim_field_test, shift_stays_on_until_pressed_again_and_colours_its_key) {
    kx::text_params p;
    p.focusKeyboard = true;
    auto f = make(p);
    env.eng->advance(250);
    auto& kb = *f->kb;
    press(kb, "↑");
    // The green part of the key's background tells the two states apart: 200 out of 255 while
    // shift is on, 180 while it is off.
    EXPECT_NEAR(kb.shiftKeyBackground()->fill.g, 200 / 255.0, 1e-6);
    press_all(kb, {"a", "b", "c"});
    press(kb, "↑");
    EXPECT_NEAR(kb.shiftKeyBackground()->fill.g, 180 / 255.0, 1e-6);
    press(kb, "a");
    EXPECT_EQ(f->getText(), "ABCa");
    // Digits and symbols ignore the shift.
    press(kb, "↑");
    press(kb, ".?123");
    press_all(kb, {"1", "!", "#"});
    EXPECT_EQ(f->getText(), "ABCa1!#");
    press(kb, "ABC");
    // Shift was switched on before the change to symbols and is still on after coming back, so
    // this one press turns it off.
    press(kb, "↑");
    EXPECT_EQ(kb.toString(), "Keyboard [isShifted=false]");
}

TEST_F(sim_field_test, enter_slides_the_keyboard_out_and_types_no_line_feed) {
    kx::text_params p;
    p.focusKeyboard = true;
    auto f = make(p);
    env.eng->advance(250);
    press_all(*f->kb, {"o", "k", "enter"});
    EXPECT_EQ(f->getText(), "ok");
    // The state changes as soon as enter is pressed, while the opacity reaches zero only after the
    // slide.
    EXPECT_FALSE(f->kb->is_shown());
    env.eng->advance(250);
    EXPECT_DOUBLE_EQ(f->kb->view()->alpha, 0);
    EXPECT_EQ(env.eng->input().keyboard_focus(), nullptr);
}

TEST_F(sim_field_test, touching_the_frame_brings_the_keyboard_up_going_on_from_the_present_text) {
    auto f = make();
    // The text is set while the keyboard is down, so the keyboard must take it into its buffer
    // when it comes up; otherwise the "x" would replace it.
    f->setText("hi");
    auto b = f->frame->content_bounds();
    env.eng->input().tap((b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2, env.eng->now());
    env.eng->advance(250);
    ASSERT_TRUE(f->kb->is_shown());
    press(*f->kb, "x");
    EXPECT_EQ(f->getText(), "hix");
}

TEST_F(sim_field_test, the_desktop_keyboard_types_into_the_field_whose_keyboard_is_up) {
    kx::text_params p;
    p.focusKeyboard = true;
    auto f = make(p);
    // Creating a second field without asking for the keyboard must not take the focus from the
    // first.
    auto other = make();  // its keyboard stays down: it hears nothing
    EXPECT_EQ(env.eng->input().keyboard_focus(), f.get());
    // Text and keys must be handled in the order they were queued: the backspace removes the "W"
    // before "world!" is added.
    env.eng->queue_text("Hello, W");
    env.eng->queue_text_key("backspace");
    env.eng->queue_text("world!");
    // Queued input is handled as the engine runs, so the field is read only after a short advance.
    env.eng->advance(40);
    EXPECT_EQ(f->getText(), "Hello, world!");
    EXPECT_EQ(other->getText(), "");
    // Return is the on-screen enter: the keyboard goes, and with it the focus.
    env.eng->queue_text_key("return");
    env.eng->queue_text("lost");
    env.eng->advance(40);
    EXPECT_EQ(f->getText(), "Hello, world!");
    EXPECT_FALSE(f->kb->is_shown());
}

TEST_F(sim_field_test, any_bytes_typed_keep_the_field_whole_and_in_utf8) {
    kx::text_params p;
    p.focusKeyboard = true;
    auto f = make(p);
    struct bad_case {
        // What is queued, and what the field must hold afterwards.
        std::string typed, kept;
    };
    // Each byte that is not valid UTF-8 becomes the replacement character, EF BF BD, so the
    // two-byte overlong form gives two of them. The first literals are split because a hex escape
    // would otherwise take in the "b" as another digit. The emoji must stay last: the backspace
    // after the loop works on what this case leaves in the field.
    const bad_case cases[] = {
        {"a\xff" "b", "a\xEF\xBF\xBD" "b"},     // a broken byte
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong form
        {"x\ny\tz\x7f", "xyz"},                  // control characters
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // an emoji
    };
    for (const auto& c : cases) {
        // Clears the field so that each case is compared on its own.
        f->setText("");
        env.eng->queue_text(c.typed);
        env.eng->advance(40);
        EXPECT_EQ(f->getText(), c.kept);
    }
    // Backspace takes the emoji whole.
    env.eng->queue_text_key("backspace");
    env.eng->advance(40);
    EXPECT_EQ(f->getText(), "");
    f->setText("");
    env.eng->queue_text(std::string(10000, 'w'));
    env.eng->advance(40);
    EXPECT_EQ(f->getText().size(), 10000u);
    // With its default settings, dump throws on a string that is not valid UTF-8, so getting a
    // result shows that the text is well formed.
    EXPECT_FALSE(json(f->getText()).dump().empty());
}

TEST_F(sim_field_test, a_removed_field_takes_its_keyboard_off_the_display_once_it_has_slid_out) {
    kx::text_params p;
    p.focusKeyboard = true;
    auto f = make(p);
    env.eng->advance(250);
    // A weak pointer lets the test watch the keyboard's view without keeping it alive.
    std::weak_ptr<platform::group> view = f->kb->view();
    // Counted while both the field and its keyboard view are on the stage as separate children,
    // hence the difference of 2 at the end.
    size_t before = env.eng->stage()->num_children();
    // Dropping the focus starts the slide out. The field is then removed and released at once, so
    // the view has to outlast its field until the slide is over.
    f->setFocus(false);
    f->removeSelf();
    f.reset();
    ASSERT_FALSE(view.expired());  // still sliding
    env.eng->advance(250);
    // Either outcome will do: the view is destroyed, or something still holds it but it is marked
    // as removed. Testing expired first keeps the null pointer from being followed.
    EXPECT_TRUE(view.expired() || view.lock()->removed());
    EXPECT_EQ(env.eng->stage()->num_children(), before - 2);
}

// ---- Labels

struct label_align_case {
    // The anchor decides which part of the text x refers to, so each alignment pairs an anchor
    // with a point of the bounds.
    std::string align;
    double anchor_x, x;  // the text's anchor and where it stands, for bounds {10, 20, 200, 40}
};

class bounds_label_alignment : public sim_field_test, public testing::WithParamInterface<label_align_case> {};

TEST_P(bounds_label_alignment, places_the_text_in_its_bounds) {
    const auto& c = GetParam();
    kx::text_params p;
    // With a left edge of 10 and a width of 200, left stands at 10, the centre at 10 + 100 = 110
    // and right at 210.
    p.bounds = {10, 20, 200, 40};
    p.text = "Score";
    p.align = c.align;
    auto label = texts().newLabel(p);
    const auto& t = *label->obj;
    EXPECT_DOUBLE_EQ(t.anchor_x, c.anchor_x);
    EXPECT_DOUBLE_EQ(t.x, c.x);
    EXPECT_DOUBLE_EQ(t.y, 20);  // the top of the bounds
    EXPECT_DOUBLE_EQ(t.x_scale, 0.5);
    // Size 40 at a scale of 0.5 appears as size 20.
    EXPECT_DOUBLE_EQ(t.style().size, 40);  // drawn at twice the size
    // Since the anchor sits on the aligned edge or centre, a longer text leaves x as it was.
    label->setText("A much longer score");
    EXPECT_DOUBLE_EQ(t.x, c.x);  // aligned again
}

INSTANTIATE_TEST_SUITE_P(values, bounds_label_alignment,
                         testing::Values(label_align_case{"left", 0, 10}, label_align_case{"multiline", 0, 10},
                                         label_align_case{"right", 1, 210}, label_align_case{"center", 0.5, 110},
                                         label_align_case{"middle", 0.5, 110}));

TEST_F(sim_field_test, an_empty_label_keeps_a_line_and_labels_default_to_opaque_white) {
    kx::text_params p;
    p.bounds = {0, 0, 100, 40};
    p.text = "Ag";
    auto full = texts().newLabel(p);
    p.text = "";
    auto empty = texts().newLabel(p);
    EXPECT_EQ(empty->getText(), "");
    EXPECT_GT(empty->obj->height(), 0);
    // The height must match that of a label with real letters, so that a layout does not shift
    // when the text is emptied. The label still reports its text as empty.
    EXPECT_DOUBLE_EQ(empty->obj->height(), full->obj->height());
    for (float c : {empty->obj->fill.r, empty->obj->fill.g, empty->obj->fill.b, empty->obj->fill.a}) EXPECT_EQ(c, 1.f);
}

TEST_F(sim_field_test, a_shadowed_label_gives_its_own_text_and_moves_its_outline_with_it) {
    kx::text_params p;
    p.bounds = {0, 0, 100, 40};
    p.text = "Hi";
    p.shadow = true;
    auto label = texts().newLabel(p);
    auto* outlined = dynamic_cast<kx::outlined_label*>(label.get());
    ASSERT_TRUE(outlined);
    // The outline is made of eight copies of the label, each with a text object of its own that
    // has to be updated along with it.
    ASSERT_EQ(outlined->outline.size(), 8u);
    label->setText("Bye");
    EXPECT_EQ(label->getText(), "Bye");
    for (auto& copy : outlined->outline) {
        EXPECT_EQ(copy->getText(), "Bye");
        // The copies are dark while the label itself keeps its colour; red is the component
        // checked here.
        EXPECT_EQ(copy->obj->fill.r, 0.f);
    }
    // The last child is drawn on top, so the label's own text must come after all the copies or
    // they would cover it.
    EXPECT_EQ(label->children().back(), label->obj);  // the label on top
}

// ---- Picture buttons and holders

TEST_F(sim_field_test, a_picture_button_presses_releases_and_dims_when_disabled) {
    // Builds a plain rect of the given width to stand in as a button picture, so no image file is
    // needed.
    auto picture = [](double w) {
        auto r = std::make_shared<platform::rect>(w, 40);
        return kx::picture_spec{r};
    };
    std::vector<std::string> heard;
    kx::button_params p;
    p.default_picture = picture(100);
    p.text = "Go";
    p.x = 200;
    p.y = 300;
    p.id = "btn_go";
    p.onEvent = [&](const kx::text_button_event& e) {
        heard.push_back(e.phase + " " + e.id);
        return true;
    };
    auto b = texts().newButton(p);
    env.eng->stage()->insert(b);
    EXPECT_EQ(b->label->get_text(), "Go");
    EXPECT_EQ(b->label->fill.r, 1.f);  // opaque white by default
    // The button's centre is at (200, 300), so a touch there lands on it, and the result tells
    // whether anything handled the touch.
    EXPECT_TRUE(env.eng->input().touch("began", 200, 300, env.eng->now()));
    EXPECT_DOUBLE_EQ(b->x_scale, 1.1);  // no pressed picture: it grows
    env.eng->input().touch("ended", 200, 300, env.eng->now());
    EXPECT_DOUBLE_EQ(b->x_scale, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"press btn_go", "release btn_go"}));

    b->setEnabled(false);
    EXPECT_DOUBLE_EQ(b->default_obj->alpha, 0.5);
    // A disabled button leaves the touch unhandled instead of swallowing it. The release is still
    // sent, to show that it causes no event either.
    EXPECT_FALSE(env.eng->input().touch("began", 200, 300, env.eng->now()));
    env.eng->input().touch("ended", 200, 300, env.eng->now());
    EXPECT_EQ(heard.size(), 2u);
    b->setEnabled(true);
    EXPECT_DOUBLE_EQ(b->default_obj->alpha, 1);

    // The holder takes the given position and has the picture as its only child.
    auto holder = texts().newDisplayObject(picture(30), 5, 6);
    EXPECT_DOUBLE_EQ(holder->x, 5);
    EXPECT_EQ(holder->num_children(), 1u);
}

// ---- Device fields

class device_field_test : public testing::Test {
protected:
    // The test framework creates fixtures without arguments, so the default profile is what makes
    // these tests run as on a device.
    explicit device_field_test(platform::device_profile d = kx_test::on_device()) : env(std::move(d)) {}
    std::shared_ptr<kx::device_text_field> make(kx::text_params p) {
        if (p.bounds[2] == 0) p.bounds = {30, 150, 490, 60};
        auto f = std::dynamic_pointer_cast<kx::device_text_field>(env.reg->get<kx::ui_text>().newText(p));
        EXPECT_TRUE(f);
        env.eng->stage()->insert(f);
        return f;
    }
    kx_test::fw_env env;
};

TEST_F(device_field_test, starts_with_its_text_and_centres_the_native_field_in_the_bounds) {
    auto blank = make({});
    EXPECT_EQ(blank->getText(), "");
    kx::text_params p;
    p.text = "abc";
    p.bounds = {10, 20, 100, 40};
    auto f = make(p);
    EXPECT_EQ(f->getText(), "abc");
    // The native field is placed by its centre: 10 + 100 / 2 = 60 across and 20 + 40 / 2 = 40
    // down.
    EXPECT_DOUBLE_EQ(f->getPos().x, 60);
    EXPECT_DOUBLE_EQ(f->getPos().y, 40);
}

TEST_F(device_field_test, return_puts_the_keyboard_away_and_delivers_submitted_with_the_text) {
    std::vector<kx::text_input_event> heard;
    kx::text_params p;
    p.text = "ab";
    p.focusKeyboard = true;
    p.onInputEvent = [&](const kx::text_input_event& e) { heard.push_back(e); };
    auto f = make(p);
    // On a device the native object holds the focus, whereas a simulator field holds it itself.
    EXPECT_EQ(env.eng->input().keyboard_focus(), f->native.get());
    env.eng->queue_text("c");
    env.eng->queue_text_key("return");
    env.eng->advance(40);
    // Taking the focus at creation gives "began", the one typed letter gives "editing", and return
    // gives "ended" followed by "submitted".
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].phase, "began");
    EXPECT_EQ(heard[1].phase, "editing");
    EXPECT_EQ(heard[1].text, "abc");
    // The position counts from 0, so a letter added after "ab" starts at 2.
    EXPECT_EQ(heard[1].startPosition, 2);
    EXPECT_EQ(heard[1].newCharacters, "c");
    EXPECT_EQ(heard[2].phase, "ended");
    EXPECT_EQ(heard[3].phase, "submitted");
    EXPECT_EQ(heard[3].text, "abc");
    EXPECT_EQ(env.eng->input().keyboard_focus(), nullptr);
}

struct background_case {
    std::string platform, os;
    // Left unset, the choice falls to the platform and system version; a given value wins in
    // either direction.
    std::optional<bool> asked;
    bool shown;
};

// Has no environment of its own, because each case needs a device profile that is known only once
// its parameter is read.
class device_background : public testing::TestWithParam<background_case> {};

TEST_P(device_background, follows_the_request_else_the_system_version) {
    const auto& c = GetParam();
    auto d = kx_test::on_device(c.platform);
    d.os_version = c.os;
    kx_test::fw_env env(d);
    kx::text_params p;
    p.bounds = {0, 0, 100, 40};
    p.hasBackground = c.asked;
    auto f = std::dynamic_pointer_cast<kx::device_text_field>(env.reg->get<kx::ui_text>().newText(p));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->native->has_background(), c.shown);
}

// The version only matters together with the platform: iPhone OS 4.3 gets no background by default
// while Android 4.0 does. The third and fifth cases set the request against the default seen for
// that platform.
INSTANTIATE_TEST_SUITE_P(values, device_background,
                         testing::Values(background_case{"iPhone OS", "10.2", std::nullopt, true},
                                         background_case{"iPhone OS", "4.3", std::nullopt, false},
                                         background_case{"iPhone OS", "4.3", true, true},
                                         background_case{"Android", "4.0", std::nullopt, true},
                                         background_case{"Android", "9", false, false}));

// ---- Layout nodes

class inputtext_node_test : public testing::Test {
protected:
    kx_test::tui_env tui;
};

TEST_F(inputtext_node_test, both_layout_forms_build_a_field_that_takes_typing) {
    for (double ver : {3.0, 2.0}) {
        // The alignment is given as text, "0", and must still be read as left. Asking for the
        // keyboard lets the queued text further down reach the field without a tap.
        json entry = kx_test::node("inputtext", "txt_name",
                                   {{"boxsize", {300, 50}}, {"pos", {20, 100, 1}}, {"fontsize", 30},
                                    {"halign", "0"}, {"focusKeyboard", true}});
        json doc = kx_test::document({entry}, {{"ver", ver}});
        // The number is cut to a whole one, giving "form3.tui" and "form2.tui", so each version is
        // loaded under its own name.
        std::string name = "form" + std::to_string(static_cast<int>(ver)) + ".tui";
        tui.layout(name, doc);
        auto root = tui.load(name);
        ASSERT_TRUE(root) << ver;
        auto node = root->find("txt_name");
        ASSERT_TRUE(node) << ver;
        EXPECT_EQ(node->tui_type, "inputtext");
        // A plain pointer that is null if the node shows something else. It belongs to the node's
        // display object, so it is not used after the root is removed.
        auto* field = node->display_as<kx::sim_text_field>();
        ASSERT_TRUE(field) << ver;
        EXPECT_EQ(field->obj()->_align, "left");
        EXPECT_DOUBLE_EQ(field->obj()->_width, 300);
        // The newer form's default colour, the older form's own white.
        EXPECT_NEAR(field->obj()->fill.r, ver >= 3 ? 55 / 255.0 : 1.0, 1e-6) << ver;
        EXPECT_TRUE(field->kb->is_shown());
        tui.env.eng->queue_text("Ann");
        tui.advance(40);
        // Read through the layout node, which must pass on the text typed into the field beneath
        // it.
        EXPECT_EQ(node->getText(), "Ann") << ver;
        // Puts the keyboard away before the layout goes, and the 250 ms afterwards let it slide
        // out before the next version brings up its own.
        field->setFocus(false);
        root->tui_removeSelf();
        tui.advance(250);
    }
}

}  // namespace
