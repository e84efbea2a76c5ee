/*
 * Checks font lookup and text measuring against SDL_ttf itself. A probe opens the file that a font
 * name maps to and gives the width or line spacing that the measured result must equal, so the
 * expected text widths are not written in as pixel counts. Wrapping tests choose a box, measure,
 * then read the resulting lines in order. A box width of 0 means no wrapping.
 */
#include "platform/core/text_layout.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

// An independent measure: the font file the name maps to, opened here and asked directly.
struct font_probe {
    // Owned by the probe and closed in the destructor, so a probe must not be copied. It is null
    // if the file did not open, and the measuring methods need it set.
    TTF_Font* font = nullptr;
    font_probe(const std::string& name, int size) {
        // A probe may run before anything else has started SDL_ttf. The library is left running,
        // so the destructor can still close the font.
        if (!TTF_WasInit()) TTF_Init();
        font = TTF_OpenFont(font_file_for(name).c_str(), size);
    }
    ~font_probe() {
        if (font) TTF_CloseFont(font);
    }
    double width(const std::string& s) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return w;
    }
    // SDL_ttf may give null for a font with no style name, and a std::string cannot be built from
    // null.
    std::string face() const { return TTF_FontFaceStyleName(font) ? TTF_FontFaceStyleName(font) : ""; }
    std::string family() const { return TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : ""; }
};

bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte such
        // as 0xA9 matches no pattern and gives 0, so a line that starts in the middle of a
        // character fails.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string joined(const text_metrics& m, const char* sep) {
    std::string out;
    for (size_t i = 0; i < m.lines.size(); ++i) out += (i ? sep : "") + m.lines[i].text;
    return out;
}

struct face_case {
    const char* name;
    bool bold, italic;
    const char* family = "Liberation Sans";
};

// GoogleTest finds this by argument lookup and prints the font name in place of the struct's raw
// bytes.
void PrintTo(const face_case& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class font_names : public ::testing::TestWithParam<face_case> {};

// Every name maps to a font shipped with the game, in the family the table gives (Helvetica
// and Arial to their metric twin), never to whatever the machine would prefer.
TEST_P(font_names, map_to_a_shipped_file_of_the_named_face) {
    const auto& c = GetParam();
    std::string file = font_file_for(c.name);
    ASSERT_TRUE(std::filesystem::exists(file)) << c.name << " -> " << file;
    // The folder must match exactly, so a system font with the right face fails too.
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(KX_SOURCE_DIR) / "assets" / "fonts");
    font_probe probe(c.name, 20);
    ASSERT_NE(probe.font, nullptr) << file;
    std::string face = probe.face();
    bool bold = face.find("Bold") != std::string::npos;
    bool italic = face.find("Italic") != std::string::npos || face.find("Oblique") != std::string::npos;
    EXPECT_EQ(bold, c.bold) << c.name << " -> " << file << " (" << face << ")";
    EXPECT_EQ(italic, c.italic) << c.name << " -> " << file << " (" << face << ")";
    EXPECT_EQ(probe.family(), c.family) << c.name << " -> " << file;
}

// An unknown family still keeps its weight and slant: "Georgia-BoldItalic" must give a bold italic
// face of Liberation Sans, the default family in face_case.
INSTANTIATE_TEST_SUITE_P(text_layout, font_names,
                         ::testing::Values(face_case{"", false, false, "DejaVu Sans"}, face_case{"Helvetica", false, false},
                                           face_case{"Helvetica-Bold", true, false},
                                           face_case{"HelveticaNeue-Bold", true, false},
                                           face_case{"ArialRoundedMTBold", true, false},
                                           face_case{"MarkerFelt-Wide", false, false},
                                           face_case{"Helvetica-Oblique", false, true},
                                           face_case{"Georgia-BoldItalic", true, true},
                                           face_case{"AmericanTypewriter-Bold", true, false},
                                           face_case{"NoSuchFamily", false, false},
                                           face_case{"DejaVuSans-Bold", true, false, "DejaVu Sans"}),
                         [](const ::testing::TestParamInfo<face_case>& info) {
                             // GoogleTest needs a non-empty name of letters, digits and
                             // underscores, so "Helvetica-Bold" becomes "Helvetica_Bold".
                             std::string n = *info.param.name ? info.param.name : "system_font";
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(text_layout, bold_and_regular_faces_are_different_files) {
    EXPECT_NE(font_file_for("Helvetica"), font_file_for("Helvetica-Bold"));
    EXPECT_NE(font_file_for(""), font_file_for("bold"));
}

TEST(text_layout, one_line_without_a_box_is_as_wide_as_the_text) {
    font_probe probe("Helvetica", 30);
    text_style st{"Helvetica", 30};
    auto m = measure_text("Guess the picture", st);
    ASSERT_EQ(m.lines.size(), 1u);
    EXPECT_EQ(m.lines[0].text, "Guess the picture");
    EXPECT_DOUBLE_EQ(m.width, probe.width("Guess the picture"));
    EXPECT_DOUBLE_EQ(m.lines[0].width, m.width);
    // Line height is the font's distance from one line to the next, not the height of its glyphs.
    EXPECT_DOUBLE_EQ(m.line_height, TTF_FontLineSkip(probe.font));
    EXPECT_DOUBLE_EQ(m.height, m.line_height);
    EXPECT_GT(m.ascent, 0);
    EXPECT_LE(m.ascent, m.line_height);
}

TEST(text_layout, metrics_grow_with_the_size) {
    auto small = measure_text("Puzzle", {"", 20});
    auto big = measure_text("Puzzle", {"", 40});
    // Widths come in whole pixels, so doubling the size need not double them exactly.
    EXPECT_GT(big.width, small.width * 1.7);
    EXPECT_GT(big.line_height, small.line_height * 1.7);
}

TEST(text_layout, a_newline_always_breaks) {
    font_probe probe("", 20);
    for (double box : {0.0, 1000.0}) {
        text_style st{"", 20, box};
        auto m = measure_text("short\nmuch longer line\n", st);
        // The newline at the end opens a third, empty line that counts towards the height.
        ASSERT_EQ(m.lines.size(), 3u) << "box " << box;
        EXPECT_EQ(m.lines[0].text, "short");
        EXPECT_EQ(m.lines[1].text, "much longer line");
        EXPECT_EQ(m.lines[2].text, "");
        // A box fixes the reported width; without one it is that of the widest line.
        EXPECT_DOUBLE_EQ(m.width, box > 0 ? box : probe.width("much longer line"));
        EXPECT_DOUBLE_EQ(m.height, 3 * m.line_height);
    }
}

TEST(text_layout, wraps_at_spaces_exactly_where_the_box_ends) {
    font_probe probe("Helvetica", 24);
    const std::string s = "one two three four";
    // A box exactly as wide as "one two" takes it; one pixel less pushes "two" down.
    double exact = probe.width("one two");
    auto m = measure_text(s, {"Helvetica", 24, exact});
    ASSERT_GE(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[0].text, "one two");
    // The space at the break belongs to neither line, so the width is that of the two words alone.
    EXPECT_DOUBLE_EQ(m.lines[0].width, exact);
    auto tighter = measure_text(s, {"Helvetica", 24, exact - 1});
    EXPECT_EQ(tighter.lines[0].text, "one");
    EXPECT_DOUBLE_EQ(tighter.width, exact - 1);
}

TEST(text_layout, wrapped_lines_fit_the_box_and_keep_every_word) {
    const std::string s = "The quick brown fox jumps over the lazy dog while the picture puzzle waits";
    for (double box : {90.0, 120.0, 200.0, 333.0}) {  // all wider than the longest word
        auto m = measure_text(s, {"Helvetica", 22, box});
        // Matches only if each break drops exactly one space and no word is lost or split.
        EXPECT_EQ(joined(m, " "), s) << "box " << box;
        for (auto& l : m.lines) {
            EXPECT_LE(l.width, box) << "'" << l.text << "' in " << box;
            EXPECT_FALSE(l.text.empty());
            EXPECT_NE(l.text.front(), ' ');
        }
        EXPECT_DOUBLE_EQ(m.height, m.line_height * static_cast<double>(m.lines.size()));
    }
}

TEST(text_layout, a_word_wider_than_the_box_breaks_between_characters) {
    // Two-byte characters: a cut inside one would leave broken text on both lines.
    const std::string word = "\xc3\xa9tr\xc3\xa9ssp\xc3\xa9\xc3\xa9\xc3\xa9long\xc3\xa9\xc3\xa9";
    font_probe probe("", 20);
    double box = probe.width("\xc3\xa9\xc3\xa9\xc3\xa9");
    auto m = measure_text("a " + word, {"", 20, box});
    ASSERT_GT(m.lines.size(), 3u);
    EXPECT_EQ(m.lines[0].text, "a");  // the long word starts its own line
    std::string rest;
    for (size_t i = 1; i < m.lines.size(); ++i) {
        EXPECT_TRUE(valid_utf8(m.lines[i].text)) << i;
        EXPECT_LE(m.lines[i].width, box);
        EXPECT_FALSE(m.lines[i].text.empty());
        rest += m.lines[i].text;
    }
    // Joined with nothing between them: a break inside a word adds no hyphen and loses no
    // character.
    EXPECT_EQ(rest, word);
}

TEST(text_layout, a_box_narrower_than_one_character_still_moves_on) {
    // No W fits in 3 pixels, so a line must take one character anyway; otherwise the wrapping
    // would never get through the text.
    auto m = measure_text("WWW", {"", 30, 3});
    ASSERT_EQ(m.lines.size(), 3u);
    for (auto& l : m.lines) EXPECT_EQ(l.text, "W");
}

TEST(text_layout, box_height_and_width_give_the_size_and_wrap_can_be_off) {
    const std::string s = "a sentence much wider than the box is";
    // Box width 80 and height 300: the reported height is the box's, not the sum of the lines.
    text_style st{"", 20, 80, 300};
    auto m = measure_text(s, st);
    EXPECT_DOUBLE_EQ(m.width, 80);
    EXPECT_DOUBLE_EQ(m.height, 300);
    EXPECT_GT(m.lines.size(), 1u);
    st.wrap = false;
    auto one = measure_text(s, st);
    ASSERT_EQ(one.lines.size(), 1u);
    // The line itself runs past the box, yet the reported width remains the box's 80.
    EXPECT_GT(one.lines[0].width, 80);
    EXPECT_DOUBLE_EQ(one.width, 80);
}

TEST(text_layout, alignment_does_not_change_the_lines) {
    text_style left{"", 20, 90};
    text_style right = left;
    // Only the alignment differs, so a wrap that depended on it would show as different line
    // counts or texts.
    right.align = text_align::right;
    auto a = measure_text("left or right aligned words", left);
    auto b = measure_text("left or right aligned words", right);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i) EXPECT_EQ(a.lines[i].text, b.lines[i].text);
}

}  // namespace
