/*
 * Checks the round rules as plain functions, with no scene or engine: which letters go on the
 * keys, how an answer is reduced to its typed form and split into two rows, and what each game
 * type switches on. Nearly every test walks a table of literal inputs and expected results and
 * names the failing case in its message. The groups lean on each other: the game type gives the
 * key count for dealing, and the laid-out rows must spell the typed answer again. A deliberate
 * change of a rule therefore needs its literals here changed with it.
 */
#include "game/round_rules.h"

#include "kobaltix/core/utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game::answer_rows;

// Serves both as the alphabet handed to the dealing and as the value expected from the fallback,
// so the two cannot drift apart.
const std::string az(game::latin_letters);

// Joins the keys in slot order without a separator. A blank key would vanish and a two-letter key
// would look like two keys, which is why the dealing test also checks the number of keys and the
// length of each.
std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += k;
    return out;
}

// One dealing: the inputs and the full row of keys they must give.
struct deal_case {
    // Needs 64 bits, as one case lies above 2^31.
    int64_t level_id;
    std::string answer;  // already typed form
    const char* gametype;
    std::string alphabet;
    std::string expected;  // slot 1 first
};

// Expected keys were worked out by hand-rolling the seeded generator outside this code base.
TEST(key_dealing, the_level_id_fixes_every_key) {
    // The umlauts stand at their places in the alphabet and take two bytes each in UTF-8, so this
    // case also fails if letters are handled byte by byte.
    const std::string german = "AÄBCDEFGHIJKLMNOÖPQRSTUÜVWXYZ";
    // 2147483653 less 2^31 is 5, so that row must give the same keys as the row with id 5. The
    // answer of 18 letters meets 16 keys: A to P are dealt and no filler fits.
    const deal_case cases[] = {
        {1, "CAT", "normal", az, "DLPECTDABAHRWY"},
        {7, "LIGHTHOUSE", "mirror", az, "GSSTLGTUHHGIOE"},
        {42, "ABCDEFGHIJKLMN", "riddle", az, "EJKDBLMANCIFHG"},  // no filler slot left
        {2, "ÄPFEL", "emoji", german, "LIPFAÄWENOWÜUF"},
        {3, "ZEBRA", "boards", az, "BJEHYMLRYCZMAVLZ"},
        {5, "ZEBRA", "zoomin", az, "SDBMZMFLEMEZAARR"},
        {2147483653LL, "ZEBRA", "brazzel", az, "SDBMZMFLEMEZAARR"},  // seeds wrap at 2^31
        {9, "ABCDEFGHIJKLMNOPQR", "boards", az, "PMOEFLHNAJGIBKCD"},   // Q and R get no key
    };
    for (const auto& c : cases) {
        // The key count comes from the game type, not from the answer: CAT in a 14-key game leaves
        // 11 slots for fillers, ABCDEFGHIJKLMN leaves none.
        int keys = game::rules_for_game_type(c.gametype).key_count;
        auto dealt = game::deal_keys(c.level_id, c.answer, keys, c.alphabet);
        EXPECT_EQ(joined(dealt), c.expected) << c.level_id << " " << c.answer;
        ASSERT_EQ(dealt.size(), static_cast<size_t>(keys));
        // Counts characters, not bytes, so a key holding Ä passes while half a letter or a blank
        // does not.
        for (const auto& k : dealt) EXPECT_EQ(kx::utf8_length(k), 1u) << c.answer;
        // The second deal must match the first: no generator state may carry over from one call to
        // the next.
        EXPECT_EQ(game::deal_keys(c.level_id, c.answer, keys, c.alphabet), dealt) << "dealt twice: " << c.answer;
    }
}

// QUIZ has neither Ñ nor Ç and keeps the plain alphabet. The Ñ in NIÑO brings in the whole extra
// set, so Ç may then turn up as a filler too.
TEST(key_dealing, fillers_take_the_extra_letters_only_for_an_answer_that_needs_them) {
    const std::string choice = "ÑÇ";
    auto plain = game::filler_alphabet("QUIZ", az, choice);
    auto extended = game::filler_alphabet("NIÑO", az, choice);
    EXPECT_EQ(plain, az);
    EXPECT_EQ(extended, az + choice);
    // Both deals use the seed 12 and 16 keys, so only the answer and its alphabet differ.
    EXPECT_EQ(joined(game::deal_keys(12, "QUIZ", 16, plain)), "UNZXPQOPKZXRICJQ");
    EXPECT_EQ(joined(game::deal_keys(12, "NIÑO", 16, extended)), "IFHRBIKJKOXJÑMNN");
}

// The answers have at most 14 letters, one for each key; a longer one would lose letters, as in
// the table above. É and Ü are not in the filler alphabet, so their keys can only come from the
// answer itself.
TEST(key_dealing, every_answer_letter_stands_on_its_own_key) {
    const char* answers[] = {"A", "MOON", "SUNFLOWER", "ZZZZZZZZZZZZZZ", "ÉCOLEÜBER", "QWERTYUIOPASDF"};
    for (int64_t id : {1, 2, 99, 1234567}) {
        for (const char* answer : answers) {
            auto keys = game::deal_keys(id, answer, 14, az);
            // Count each letter: the answer's copies must all be on keys (fillers may add more).
            auto chars = kx::utf8_chars(answer);
            for (const auto& ch : chars) {
                // Counts copies, not mere presence: MOON wants two keys with O. A repeated letter
                // is simply checked again on its next turn.
                auto wanted = std::count(chars.begin(), chars.end(), ch);
                auto on_keys = std::count(keys.begin(), keys.end(), ch);
                EXPECT_GE(on_keys, wanted) << id << " " << answer << " " << ch;
            }
        }
    }
}

// Empty text, null and a number all give A to Z, while any real text passes through unchanged,
// even one without a single Latin letter.
TEST(key_letters, an_empty_alphabet_from_the_server_falls_back_to_a_to_z) {
    EXPECT_EQ(game::key_letters(""), az);
    EXPECT_EQ(game::key_letters(nullptr), az);
    EXPECT_EQ(game::key_letters(3), az);
    EXPECT_EQ(game::key_letters("АБВГД"), "АБВГД");
    // Dealt from the fallback, no key is ever blank.
    for (const auto& k : game::deal_keys(4, "OK", 14, game::key_letters(""))) EXPECT_FALSE(k.empty());
}

TEST(game_type_rules, wide_grids_for_the_board_and_zoom_games) {
    struct row {
        const char* type;
        int keys, cols;
    } rows[] = {{"normal", 14, 7},  {"boards", 16, 8}, {"brazzel", 16, 8}, {"zoomin", 16, 8},
                {"mirror", 14, 7},  {"riddle", 14, 7}, {"emoji", 14, 7},   {"tandrelo", 14, 7}};
    // The two picture flags are compared for every type, so the test fails both when the right
    // type loses its flag and when another type gains it.
    for (const auto& r : rows) {
        auto rules = game::rules_for_game_type(r.type);
        EXPECT_EQ(rules.key_count, r.keys) << r.type;
        EXPECT_EQ(rules.grid_col, r.cols) << r.type;
        EXPECT_EQ(rules.mirror_picture, std::string(r.type) == "mirror");
        EXPECT_EQ(rules.zoom_picture, std::string(r.type) == "zoomin");
    }
}

// Every fact of the game-type table in one line per type, so that the screens' differences
// read in one place and a changed row shows as the fact that moved.
std::string facts(const game::game_type_rules& r) {
    // A change without a scene prints as a lone dash, and its effect and time are left out;
    // otherwise it reads like scn_info/fade/50.
    auto change = [](const game::scene_change& c) {
        return c.scene.empty() ? std::string("-") : std::string(c.scene) + "/" + std::string(c.effect) + "/" + std::to_string(c.time);
    };
    // A flag that is off leaves no trace in the line, and one that is on brings its own leading
    // space, so the callers add none.
    auto flag = [](bool on, const char* name) { return on ? std::string(" ") + name : std::string(); };
    // std::to_string writes six decimals. 0.500000 is trimmed to 0.5; 80.000000 is trimmed to
    // "80." and then loses the point. The trimming stops at the point, so 80 cannot shrink to 8.
    auto num = [](double v) {
        std::string t = std::to_string(v);
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
        return t;
    };
    // Indexed by the enum's number here and in the next list, so names and enumerators must keep
    // the same order, and a new enumerator needs a name before it can be printed.
    const char* titles[] = {"count", "level", "pack"};
    const char* arts[] = {"none", "groups", "packs", "stages"};
    std::string keys = std::to_string(r.key_count) + "/" + std::to_string(r.grid_col) + flag(r.wide, "wide") +
                       " pitch " + num(r.grid_row_pitch) + " sound " + std::string(r.key_sound);
    std::string pictures = "fit " + (r.fitted_picture.empty() ? std::string("-") : std::string(r.fitted_picture)) +
                           " show " + std::string(r.complete_picture) + " art " + arts[static_cast<int>(r.art)] +
                           flag(r.mirror_picture, "mirror") + flag(r.zoom_picture, "zoom") +
                           flag(r.board_rounds, "boards") + flag(r.tutorial_per_stage, "steps-per-stage");
    std::string menus = "settings " + change(r.settings_change) + " from-settings " + change(r.settings_back) + " start " + change(r.start_change) +
                        flag(r.start_checks_stage_end, "start-checks-end") + flag(r.menu_pack_grid, "pack-grid") +
                        flag(r.menu_round_line, "round-line") + flag(r.packs_list, "packs-list");
    std::string play = "back " + change(r.guess_back) + " title " + titles[static_cast<int>(r.title)] + " dim " +
                       num(r.dimmed_remove_alpha) + " lift " + num(r.empty_count_lift) + flag(r.direct_hints, "direct") +
                       flag(r.vertical_hints, "vertical") + flag(r.riddle_card, "riddle") +
                       flag(r.share_picture_group, "share-group") + flag(r.share_chooser_on_apple, "apple-chooser");
    std::string end = "end " + (r.stage_end_popup.empty() ? std::string("-") : std::string(r.stage_end_popup)) +
                      flag(r.level_up_every_level, "every-level") + flag(r.level_rewards, "level-rewards") +
                      flag(r.pack_rewards, "pack-rewards") + flag(r.climbs_once, "climbs-once") + " continue " +
                      change(r.levelup_continue) + " back " + change(r.levelup_back) +
                      flag(r.levelup_picture_fits, "fit-picture");
    // The five parts are screen groups: keys, pictures, menus, play and the end of a stage. The
    // expected lines must use the same separators and the same order of flags.
    return keys + " | " + pictures + " | " + menus + " | " + play + " | " + end;
}

TEST(game_type_rules, the_table_holds_every_screen_fact_of_every_game_type) {
    // Neighbouring literals are joined by the language, so the line breaks inside a row mean
    // nothing, but the space at the start of a continued piece does count.
    const std::pair<const char*, const char*> rows[] = {
        {"normal",
         "14/7 pitch 65 sound key | fit - show imageFile art groups | settings scn_info/fade/50 from-settings scn_mainmenu/fade/200 start scn_guess/fade/50"
         " round-line | back scn_mainmenu/fade/200 title count dim 0.5 lift 2 direct share-group apple-chooser | end"
         " pop_levelup every-level level-rewards climbs-once continue scn_guess/fade/200 back -"},
        {"boards",
         "16/8 wide pitch 80 sound tap | fit spr_image show imageFile art none boards | settings scn_info/fromLeft/200 from-settings scn_mainmenu/fromRight/200"
         " start scn_guess/fromRight/200 start-checks-end | back scn_mainmenu/fromLeft/200 title level dim 0.5 lift 2"
         " share-group | end pop_congratulation continue scn_mainmenu/fade/200 back -"},
        {"brazzel",
         "16/8 wide pitch 80 sound tap | fit spr_image show imageFile art packs boards | settings scn_info/fromLeft/200 from-settings scn_mainmenu/fromRight/200"
         " start scn_guess/fromRight/200 packs-list | back scn_packs/fromLeft/200 title pack dim 0.5 lift 2"
         " share-group | end pop_levelup pack-rewards continue scn_packs/fromLeft/200 back scn_packs/fromLeft/200"
         " fit-picture"},
        {"zoomin",
         "16/8 wide pitch 80 sound tap | fit grp_imagearea show imageFileZoom art none zoom | settings"
         " scn_info/fromLeft/200 from-settings scn_mainmenu/fromRight/200 start scn_guess/fromRight/200 start-checks-end | back scn_mainmenu/fade/200 title"
         " count dim 0.5 lift 2 | end pop_congratulation continue scn_mainmenu/fade/200 back -"},
        {"mirror",
         "14/7 pitch 65 sound key | fit - show imageFileNormal art none mirror | settings scn_info/fade/50 from-settings scn_mainmenu/fade/200 start"
         " scn_guess/fade/50 | back scn_mainmenu/fade/200 title level dim 0.5 lift 2 | end pop_congratulation"
         " continue scn_mainmenu/fade/200 back -"},
        {"riddle",
         "14/7 pitch 65 sound key | fit - show imageFile art none | settings scn_info/fade/50 from-settings scn_mainmenu/fade/200 start scn_guess/fade/50"
         " | back scn_mainmenu/fade/200 title count dim 0.5 lift 2 vertical riddle | end - continue"
         " scn_mainmenu/fade/200 back -"},
        {"emoji",
         "14/7 pitch 65 sound key | fit - show imageFile art none | settings scn_info/fade/50 from-settings scn_mainmenu/fade/200 start scn_guess/fade/50"
         " | back scn_mainmenu/fade/200 title count dim 0.4 lift 4 vertical | end - continue scn_mainmenu/fade/200"
         " back -"},
        {"tandrelo",
         "14/7 pitch 65 sound key | fit - show imageFile art stages steps-per-stage | settings scn_info/fade/50 from-settings scn_mainmenu/fade/200 start"
         " scn_guess/fade/50 pack-grid | back scn_mainmenu/fade/200 title count dim 0.5 lift 2 | end pop_levelup"
         " pack-rewards continue scn_mainmenu/fade/200 back scn_mainmenu/fromLeft/200"},
    };
    // A game type added to the list without a row here fails at once, before the rows are
    // compared.
    ASSERT_EQ(std::size(rows), game::game_types.size());
    for (const auto& [type, expected] : rows) {
        EXPECT_TRUE(game::is_game_type(type)) << type;
        // Since an unknown type gets a plain fallback, comparing the name shows that a known type
        // found its own row and not that fallback.
        EXPECT_EQ(game::rules_for_game_type(type).name, type);
        EXPECT_EQ(facts(game::rules_for_game_type(type)), expected) << type;
    }
    // An unknown game type plays as the plainest one: no pictures of its own, nothing at the end.
    EXPECT_EQ(facts(game::rules_for_game_type("quiz")),
              "14/7 pitch 65 sound key | fit - show imageFile art none | settings scn_info/fade/50 from-settings scn_mainmenu/fade/200 start"
              " scn_guess/fade/50 | back scn_mainmenu/fade/200 title count dim 0.5 lift 2 | end - continue"
              " scn_mainmenu/fade/200 back -");
}

// The menus name a stage's pictures after its title; the builder draws and the checker
// looks for exactly these names, so a renamed stage cannot ship without its pictures.
TEST(game_type_rules, pack_pictures_and_guide_steps_follow_the_game_type) {
    using names = std::vector<std::string>;
    // The pictures are compared as a list, so their order and their endings count: the big picture
    // is a jpg for two types and a png for tandrelo.
    struct row {
        const char* type;
        names pictures;
        const char* steps_of_stage_2;
    } rows[] = {
        {"tandrelo",
         {"images/stage/spr_homethings.png", "images/stage/spr_homethings_big.png", "images/stage/spr_homethings_buy.png"},
         "dat/tutorial2.jsn"},
        {"brazzel", {"images/packs/spr_homethings.png", "images/packs/spr_homethings_big.jpg"}, "dat/tutorial.jsn"},
        {"normal", {"images/packs/spr_homethings_big.jpg"}, "dat/tutorial.jsn"},
        {"boards", {}, "dat/tutorial.jsn"},
        {"emoji", {}, "dat/tutorial.jsn"},
    };
    for (const auto& r : rows) {
        EXPECT_TRUE(game::is_game_type(r.type)) << r.type;
        // The title has a capital in each word, a tab inside and a space at its end; all of that
        // must collapse to "homethings".
        EXPECT_EQ(game::pack_pictures(r.type, "Home\tThings "), r.pictures) << r.type;
        // Only tandrelo has steps per stage, so stage 2 changes the file name there and nowhere
        // else.
        EXPECT_EQ(game::tutorial_file(game::rules_for_game_type(r.type), "2"), r.steps_of_stage_2) << r.type;
        EXPECT_EQ(game::rules_for_game_type(r.type).board_rounds, r.type == std::string("boards") || r.type == std::string("brazzel"));
    }
    EXPECT_FALSE(game::is_game_type("quiz"));
    EXPECT_FALSE(game::is_game_type(""));
    EXPECT_EQ(game::pack_name("Île Zoo"), "Îlezoo");  // only A to Z change case
}

// A bracketed run of letters alone is dropped with its brackets, so (THE) END is typed as END.
// With a space or a digit inside, only the brackets go: (A1) is typed as A1.
TEST(answer_normalising, drops_parenthesised_words_spaces_and_punctuation) {
    struct row {
        const char* answer;
        const char* typed;
    } rows[] = {
        {"A (B) C", "AC"},
        {"(THE) END", "END"},
        {"MR. X", "MRX"},
        {"ROCK'N'ROLL", "ROCKNROLL"},
        {"(THE CAT)", "THECAT"},  // not a group of letters: only its brackets go
        {"(A1)", "A1"},
        {"()", ""},
        {"7UP", "7UP"},  // digits are no punctuation
        {"TAB\tX", "TABX"},
        {"CAFÉ AU LAIT", "CAFÉAULAIT"},
        {"(DIE) BRÜCKE!", "BRÜCKE"},
    };
    for (const auto& r : rows) EXPECT_EQ(game::answer_no_space(r.answer), r.typed) << r.answer;
    // Unlike the typed form, this keeps the bracketed word and takes away only the brackets.
    EXPECT_EQ(game::replace_brace("(THE) END"), "THE END");
    EXPECT_EQ(game::special_char_count("MR. (X)!"), 2);
    // A guide round types its whole title but for the spaces; the tutorial's steps count on it.
    EXPECT_EQ(game::guide_answer_no_space("HOT DOG"), "HOTDOG");
    // The same title would be typed as CAT in an ordinary round; here brackets and word both stay
    // and only the space goes.
    EXPECT_EQ(game::guide_answer_no_space("(THE) CAT"), "(THE)CAT");
}

// Shared by the ordinary and the guide layout. An answer that fits in one row has an empty second
// row.
struct layout_case {
    const char* answer;
    int cols;
    answer_rows rows;
};

// LIGHTHOUSE has 10 letters for 7 columns: seven go up with a hyphen added, three go down. In (A)
// LONGWORDS the A, the space and LONGW make up the seven. The second row may run over, as FG HI JK
// takes eight, so laying out does not promise a fit; rows_fit is the separate check for that.
TEST(answer_layout, one_or_two_rows) {
    const layout_case cases[] = {
        {"CAT", 7, {"CAT", ""}},
        {"RAINBOW", 7, {"RAINBOW", ""}},
        {"RAINBOW TROUT", 7, {"RAINBOW", "TROUT"}},
        {"LIGHTHOUSE", 7, {"LIGHTHO-", "USE"}},
        {"SPIDER-MAN", 7, {"SPIDER-", "MAN"}},      // cut at its hyphen
        {"BLACKBIRD-PIE", 7, {"BLACKBI-", "RD-PIE"}},  // first piece too long for its row
        {"ABCDEF-GHIJ-KL", 7, {"ABCDEF-", "-GHIJ-KL"}},  // the hyphen ends one row and starts the next
        {"THE OLD GARDEN", 7, {"THE OLD", "GARDEN"}},
        {"HOTDOGS ON ICE", 7, {"HOTDOGS", "ON ICE"}},
        {"A BIG RED DOG", 7, {"A BIG", "RED DOG"}},
        {"GIRAFFE IN A BOX", 7, {"GIRAFFE", "IN A BOX"}},
        {"I AM A TEAPOTS", 7, {"I AM A", "TEAPOTS"}},
        {"AB CDE FG HI JK", 7, {"AB CDE", "FG HI JK"}},  // five words, cut at a space
        {"(THE) END", 7, {"(THE)", "END"}},
        {"(THE) GARDEN", 8, {"(THE)", "GARDEN"}},
        {"(A) LONGWORDS", 7, {"(A) LONGW-", "ORDS"}},  // brackets do not count towards the width
        {"PICTURE PUZZLE", 8, {"PICTURE", "PUZZLE"}},
        {"ÉCOLE NORMALE", 7, {"ÉCOLE", "NORMALE"}},
        {"STRAßENBAHN", 7, {"STRAßEN-", "BAHN"}},
        {"ÄPFELBAUMHAUS", 7, {"ÄPFELBA-", "UMHAUS"}},
    };
    for (const auto& c : cases) {
        auto rows = game::layout_answer(c.answer, c.cols);
        EXPECT_EQ(rows[0], c.rows[0]) << c.answer;
        EXPECT_EQ(rows[1], c.rows[1]) << c.answer;
    }
}

// Here too the lower row may be wider than the grid: RETRIEVER has nine letters for seven columns.
TEST(answer_layout, guide_rows_count_brackets_and_cut_at_the_width) {
    const layout_case cases[] = {
        {"ROBIN HOOD", 7, {"ROBIN", "HOOD"}},
        {"BUTTERFLY", 7, {"BUTTERF-", "LY"}},
        {"GOLDEN RETRIEVER", 7, {"GOLDEN", "RETRIEVER"}},  // the 7th character is the space
        {"CAT", 7, {"CAT", ""}},
        {"AB CDE FG HI JK", 7, {"AB CDE", "FG HI JK"}},
    };
    for (const auto& c : cases) {
        auto rows = game::layout_guide_answer(c.answer, c.cols);
        EXPECT_EQ(rows[0], c.rows[0]) << c.answer;
        EXPECT_EQ(rows[1], c.rows[1]) << c.answer;
    }
}

// The hyphen added at a cut and the hyphen of SPIDER-MAN are both no cells to type, and neither is
// a bracketed word. If the cells and the typed form differed, a correctly filled grid would not
// equal the answer.
TEST(answer_layout, the_grid_cells_spell_the_typed_answer) {
    const char* answers[] = {"(THE) END", "MR. X", "LIGHTHOUSE", "A BIG RED DOG", "SPIDER-MAN", "(A) LONGWORDS"};
    for (const char* a : answers)
        EXPECT_EQ(game::grid_cells(game::layout_answer(a, 7), az), game::answer_no_space(a)) << a;
    // A word in brackets with a space in it is typed, but the grid shows it fixed.
    EXPECT_NE(game::grid_cells(game::layout_answer("(THE CAT)", 7), az), game::answer_no_space("(THE CAT)"));
}

TEST(answer_layout, rows_fit_allows_only_the_cut_hyphen_past_the_width) {
    // LIGHTHO- is eight characters long, but its last is the cut hyphen, which leaves seven.
    EXPECT_TRUE(game::rows_fit({"LIGHTHO-", "USE"}, 7));
    // Ten characters pass in seven columns: the two brackets are not counted and the cut hyphen is
    // excused.
    EXPECT_TRUE(game::rows_fit({"(A) LONGW-", "ORDS"}, 7));
    // The first row would pass, being seven without its hyphen; the eight letters of PHANTINE make
    // the answer fail.
    EXPECT_FALSE(game::rows_fit({"CAT ELE-", "PHANTINE"}, 7));
    EXPECT_FALSE(game::rows_fit({"RAINBOWS", ""}, 7));
}

}  // namespace
