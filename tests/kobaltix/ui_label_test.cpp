/*
 * Checks text labels built from JSON layout entries: where the text stands in its box, how text,
 * font size and colour are converted, how lines wrap and what the debug switch adds. Each test
 * turns an entry into parameters, lets the label service build the label and reads the inner text
 * object. The labels are inspected without being put on a stage. Several tests go on to call
 * setters, which must update that same text object and, where its size or alignment changes, move
 * it.
 */
#include "kobaltix/tui/ui_label.h"

#include "fw_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class ui_label_test : public testing::Test {
protected:
    kx::ui_label& labels() { return env.reg->get<kx::ui_label>(); }
    // Building from JSON makes each test cover the reading of absent or mistyped keys as well as
    // the label itself.
    std::shared_ptr<kx::boxed_label> make(const json& entry) {
        return labels().newLabel(kx::label_params::from_json(entry));
    }
    kx_test::fw_env env;
};

struct align_case {
    json halign, valign;
    // Where the text's centre stands, in parts of the box and of the text: the centre's x is
    // box_part * w + text_part * tw, and likewise for y.
    double box_x, text_x, box_y, text_y;
};

const align_case align_cases[] = {
    {0, 0, 0, 0.5, 0, 0.5},                      // left, top
    {"left", "top", 0, 0.5, 0, 0.5},
    {2, 2, 1, -0.5, 1, -0.5},                    // right, bottom
    {"right", "bottom", 1, -0.5, 1, -0.5},
    {1, 1, 0.5, 0, 0.5, 0},                      // centre
    {"center", "center", 0.5, 0, 0.5, 0},
    {nullptr, nullptr, 0.5, 0, 0.5, 0},          // absent: centred
    {"middle", 7, 0.5, 0, 0.5, 0},               // anything else centres
    {"top", "left", 0.5, 0, 0.5, 0},             // the other axis's words do not count
};

class label_alignment : public ui_label_test, public testing::WithParamInterface<align_case> {};

TEST_P(label_alignment, puts_the_text_centre_where_the_alignment_wants_it) {
    const auto& c = GetParam();
    json entry = {{"text", "Score"}, {"boxsize", {200, 50}}};
    // A null in the table means that the key is left out of the entry; no null value is passed on.
    if (!c.halign.is_null()) entry["halign"] = c.halign;
    if (!c.valign.is_null()) entry["valign"] = c.valign;
    auto label = make(entry);
    const auto& t = *label->label_obj;
    // With a width of zero the text part of the formula would drop out, and left, right and centre
    // would no longer test the text's own size.
    ASSERT_GT(t.width(), 0);
    // Both anchors at the middle make x and y the centre of the text, which the sums below rely
    // on.
    EXPECT_DOUBLE_EQ(t.anchor_x, 0.5);
    EXPECT_DOUBLE_EQ(t.anchor_y, 0.5);
    EXPECT_DOUBLE_EQ(t.x, c.box_x * 200 + c.text_x * t.width());
    EXPECT_DOUBLE_EQ(t.y, c.box_y * 50 + c.text_y * t.height());
}

INSTANTIATE_TEST_SUITE_P(values, label_alignment, testing::ValuesIn(align_cases));

TEST_F(ui_label_test, carries_its_box_and_without_one_centres_on_the_origin) {
    auto boxed = make({{"text", "A"}, {"boxsize", {120, 40}}});
    EXPECT_DOUBLE_EQ(boxed->tui_content_width, 120);
    EXPECT_DOUBLE_EQ(boxed->tui_content_height, 40);

    // With no box the centring is done in an area of zero size, so the text's centre falls on the
    // label's origin.
    auto bare = make({{"text", "A"}});
    EXPECT_DOUBLE_EQ(bare->label_obj->x, 0);
    EXPECT_DOUBLE_EQ(bare->label_obj->y, 0);
    auto half_box = make({{"text", "A"}, {"boxsize", {80}}});  // a missing number counts as 0
    EXPECT_DOUBLE_EQ(half_box->tui_content_height, 0);
}

TEST_F(ui_label_test, texts_empty_absent_and_numbers) {
    // When a label is made, empty or absent text turns into a single space; setting null later
    // gives a truly empty string instead.
    EXPECT_EQ(make({{"text", ""}})->getText(), " ");
    EXPECT_EQ(make(json::object())->getText(), " ");
    EXPECT_EQ(make({{"text", 7}})->getText(), "7");

    auto label = make({{"text", "x"}});
    label->setText(nullptr);
    EXPECT_EQ(label->getText(), "");
    label->setText(42);
    EXPECT_EQ(label->getText(), "42");
    EXPECT_EQ(label->label_obj->shown_text(), "42");
}

TEST_F(ui_label_test, font_size_must_be_a_number) {
    EXPECT_DOUBLE_EQ(make({{"fontsize", 30}})->label_obj->style().size, 30);
    // Digits in a string are not converted: the size falls back to the default of 20.
    EXPECT_DOUBLE_EQ(make({{"fontsize", "30"}})->label_obj->style().size, 20);
    EXPECT_DOUBLE_EQ(make(json::object())->label_obj->style().size, 20);
    EXPECT_EQ(make(json::object())->label_obj->style().font, kx::label_params::system_bold_font);
}

TEST_F(ui_label_test, colour_components_are_out_of_255) {
    // For example 51 / 255 = 0.2 for blue and 102 / 255 = 0.4 for the opacity.
    auto label = make({{"color", {255, 0, 51, 102}}});
    const auto& f = label->label_obj->fill;
    EXPECT_FLOAT_EQ(f.r, 1);
    EXPECT_FLOAT_EQ(f.g, 0);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 0.4f);
    // The extra parentheses keep the macro from splitting the braced colour at its commas.
    EXPECT_EQ(make(json::object())->label_obj->fill, (platform::color{1, 1, 1, 1}));

    // The two setters use different scales: setFillColor takes fractions from 0 to 1, setTextColor
    // takes values out of 255.
    label->setFillColor(0.5, 0.5, 0.5, 1);
    EXPECT_FLOAT_EQ(label->label_obj->fill.r, 0.5f);
    label->setTextColor(0, 255, 0, 255);
    EXPECT_FLOAT_EQ(label->label_obj->fill.g, 1);
}

TEST_F(ui_label_test, wrapped_lines_follow_the_box_alignment) {
    json entry = {{"text", "one two three four five six seven"}, {"boxsize", {90, 20}}, {"wrap", true}};
    auto centred = make(entry);
    EXPECT_EQ(centred->label_obj->style().align, platform::text_align::center);
    EXPECT_DOUBLE_EQ(centred->label_obj->style().box_width, 90);
    EXPECT_GT(centred->label_obj->metrics().lines.size(), 1u);  // the height follows the text

    entry["halign"] = "right";
    EXPECT_EQ(make(entry)->label_obj->style().align, platform::text_align::right);
    entry["halign"] = 0;
    EXPECT_EQ(make(entry)->label_obj->style().align, platform::text_align::left);

    // The same text in the same box of 90 stays on one line once wrapping is off, so the box width
    // alone does not break lines.
    entry["wrap"] = false;
    EXPECT_EQ(make(entry)->label_obj->metrics().lines.size(), 1u);
}

// The anchor is in the middle, so a longer text would spread both ways if x stayed put. Setting
// the text must therefore work out x again from the new width to keep the right edge on 300.
TEST_F(ui_label_test, a_text_that_grows_keeps_its_right_edge_after_realignment) {
    auto label = make({{"text", "ab"}, {"boxsize", {300, 40}}});
    label->setHAlgin(2);
    label->setText("a much longer text");
    const auto& t = *label->label_obj;
    EXPECT_DOUBLE_EQ(t.x + t.width() / 2, 300);

    label->setVAlgin("top");
    EXPECT_DOUBLE_EQ(t.y, t.height() / 2);
}

TEST_F(ui_label_test, the_debug_switch_puts_the_box_behind_the_text) {
    // Set before the label is made. The box then becomes child 0 and the text child 1, and since
    // later children draw on top, the text stays above it.
    labels().tuidebug = true;
    auto label = make({{"text", "x"}, {"boxsize", {50, 20}}});
    ASSERT_EQ(label->num_children(), 2u);
    auto* frame = dynamic_cast<platform::rect*>(label->child(0).get());
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->alpha, 0.4);
    EXPECT_EQ(label->child(1), label->label_obj);
}

}  // namespace
