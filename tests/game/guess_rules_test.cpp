/*
 * Checks the rules of a guessing round as plain function calls, with no engine, screen or clock. A
 * round is written as two strings, and a key_assignment records which key slot sits in which
 * answer cell. The hint functions work on that assignment and on removed and revealed lists kept
 * by the caller, so a second call builds on what the first one left. The remaining tests feed in
 * plain values and compare results: positions and sizes, header texts, the guide record and the
 * level-up popup. Slots and cells both count from 1, and 0 stands for none.
 */
#include "game/guess_rules.h"

#include "kobaltix/core/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::key_assignment;
using game::round_view;

// Splits by UTF-8 character, not by byte, so an accented letter would still take up one slot or
// one cell.
std::vector<std::string> chars(const std::string& s) { return kx::utf8_chars(s); }

// A round written as its keys (slot 1 first) and its typed answer.
struct round_text {
    // Slot n is keys[n - 1] and cell n is answer[n - 1]; the expected numbers in the tests are
    // these 1-based ones, not vector indexes.
    std::vector<std::string> keys, answer;
    round_text(const std::string& k, const std::string& a) : keys(chars(k)), answer(chars(a)) {}
    round_view view() const { return {keys, answer}; }
};

// Nine of the 14 keys are surplus: 2, 4, 6, 8 and 10 to 14. Half of nine rounds down to four,
// taken from the lowest slot up, and the second call takes the other five. Slot 1 is kept for the
// answer's single C, which is what makes slot 11 surplus.
TEST(guess_hints, the_first_remove_takes_half_the_surplus_and_the_second_the_rest) {
    // C R A N E on slots 1, 3, 5, 7, 9; the second C on 11 is surplus like the others.
    round_text r("CXRYAZNQEWCVBT", "CRANE");
    key_assignment a;
    std::vector<int> removed;
    game::remove_keys(a, r.view(), removed);
    EXPECT_EQ(removed, (std::vector<int>{2, 4, 6, 8}));
    // Removed slots count as gone here, so the answer turns true only once the list holds all nine
    // surplus slots.
    EXPECT_FALSE(game::nothing_left_to_remove(r.view(), removed));
    game::remove_keys(a, r.view(), removed);
    EXPECT_EQ(removed, (std::vector<int>{2, 4, 6, 8, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(game::nothing_left_to_remove(r.view(), removed));
}

// Half of one rounds down to zero, so this pins the minimum: a remove takes at least one key while
// a surplus exists. Here 16 keys face 15 letters and only slot 16, the Z, can go.
TEST(guess_hints, a_single_surplus_key_goes_at_the_first_remove) {
    round_text r("ABCDEFGHIJKLMNOZ", "ABCDEFGHIJKLMNO");
    key_assignment a;
    std::vector<int> removed;
    game::remove_keys(a, r.view(), removed);
    EXPECT_EQ(removed, (std::vector<int>{16}));
    EXPECT_TRUE(game::nothing_left_to_remove(r.view(), removed));
    // With as many keys as letters there is no surplus at all, so nothing is left to remove even
    // with an empty removed list.
    round_text full("ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN");
    EXPECT_TRUE(game::nothing_left_to_remove(full.view(), {}));
}

// The surplus is X on slot 3 and Y on slot 4, so each call takes one. Slot 3 is lower but sits in
// a cell, so the free slot 4 goes first.
TEST(guess_hints, a_surplus_key_in_a_wrong_cell_goes_only_when_no_free_one_is_left) {
    round_text r("ABXY", "AB");
    key_assignment a;
    // put takes the cell first and the key slot second: slot 3 goes into cell 1. Swapping the two
    // compiles just as well, as both are ints.
    a.put(1, 3);  // X typed where A belongs
    std::vector<int> removed;
    game::remove_keys(a, r.view(), removed);
    EXPECT_EQ(removed, (std::vector<int>{4}));
    EXPECT_EQ(a.key_in(1), 3);
    game::remove_keys(a, r.view(), removed);
    EXPECT_EQ(removed, (std::vector<int>{4, 3}));
    EXPECT_EQ(a.key_in(1), 0) << "its cell is emptied";
    // at() throws when the entry is absent, so this also proves that the removed key keeps an
    // entry, with 0 as its destination, and is not simply forgotten.
    EXPECT_EQ(a.key_dest.at(3), 0) << "marked as taken out of the grid";
}

// Being in the wrong cell does not make a key surplus; what counts is whether the answer still
// needs its letter. After two calls the removed list holds 3 and 4, while slot 2 has not moved.
TEST(guess_hints, a_needed_key_in_a_wrong_cell_is_kept_for_its_own_cell) {
    // The only A sits in B's cell: it is still needed, so the free surplus goes instead.
    round_text r("BAXY", "AB");
    key_assignment a;
    a.put(2, 2);
    std::vector<int> removed;
    game::remove_keys(a, r.view(), removed);
    game::remove_keys(a, r.view(), removed);
    EXPECT_EQ(removed, (std::vector<int>{3, 4}));
    EXPECT_EQ(a.key_in(2), 2);
}

// Cell 1 is empty and cell 2 holds a wrong letter, so both are candidates. Revealing cell 1 needs
// an A, and the only one is slot 2 in cell 2: the key moves, cell 2 becomes empty and stays a
// candidate, and cell 1 leaves the candidates.
TEST(guess_hints, reveal_moves_the_only_key_of_the_letter_out_of_a_wrong_cell) {
    round_text r("BAXY", "AB");
    key_assignment a;
    a.put(2, 2);  // A typed where B belongs
    std::vector<int> revealed;
    EXPECT_EQ(game::reveal_candidates(a, r.view(), revealed), (std::vector<int>{1, 2}));
    game::reveal_cell(1, a, r.view(), revealed, {});
    EXPECT_EQ(a.key_in(1), 2);
    EXPECT_EQ(a.key_in(2), 0);
    EXPECT_EQ(a.key_dest.at(2), 1);
    EXPECT_EQ(revealed, (std::vector<int>{1}));
    EXPECT_EQ(game::reveal_candidates(a, r.view(), revealed), (std::vector<int>{2}));
}

// A sits on slots 2 and 3. Slot 2 is in the removed list passed last, so slot 3 is used, and the X
// that held cell 1 goes back to being a free key.
TEST(guess_hints, reveal_takes_the_lowest_free_key_not_removed_and_frees_a_wrong_one) {
    round_text r("XAAB", "AB");
    key_assignment a;
    a.put(1, 1);  // X in A's cell
    std::vector<int> revealed;
    game::reveal_cell(1, a, r.view(), revealed, {2});
    EXPECT_EQ(a.key_in(1), 3) << "slot 2 was removed by a hint";
    EXPECT_TRUE(a.is_free(1));
}

// Cell 1 drops out because its letter is right, and cell 2 because it is listed as revealed, even
// though this assignment holds no key for it.
TEST(guess_hints, nothing_is_left_to_reveal_once_every_cell_is_right_or_revealed) {
    round_text r("ABXY", "AB");
    key_assignment a;
    a.put(1, 1);
    std::vector<int> revealed{2};
    EXPECT_TRUE(game::reveal_candidates(a, r.view(), revealed).empty());
}

// Cell 2 wants an A and gets slot 1, the lowest; cell 3 wants a B and gets slot 2. Cell 1 also
// wants an A, but it was not revealed, so it gets no entry in grid_source.
TEST(guess_hints, revealed_cells_come_back_on_the_lowest_free_keys) {
    round_text r("ABAX", "AAB");
    auto a = game::restore_revealed(r.view(), {2, 3});
    EXPECT_EQ(a.key_in(2), 1);
    EXPECT_EQ(a.key_in(3), 2);
    EXPECT_EQ(a.key_in(1), 0);
    EXPECT_FALSE(a.grid_source.count(1)) << "only revealed cells come back";
    auto none = game::restore_revealed(round_text("XYZW", "QB").view(), {1});
    // A revealed cell without a matching key still gets an entry, holding 0. That differs from a
    // cell that was never revealed, which has no entry.
    EXPECT_EQ(none.grid_source.at(1), 0) << "no key of its letter";
}

// T on slot 1 must leave cell 1 for the C on slot 3, while A on slot 2 is already right and must
// not be swapped. Two keys read T, so the test checks the text and leaves open which of them ends
// in cell 3.
TEST(guess_hints, the_skip_returns_wrong_letters_and_fills_every_cell_rightly) {
    round_text r("TACXT", "CAT");
    key_assignment a;
    a.put(1, 1);  // T where C belongs
    a.put(2, 2);  // A is right
    game::fill_answer(a, r.view(), {4});
    EXPECT_EQ(game::input_text(a, r.view()), "CAT");
    EXPECT_EQ(a.key_in(2), 2) << "a right letter stays where it is";
}

// Wrong means full and different. C and A with cell 3 empty is not wrong yet, CAX is wrong, and
// CAT is full but matches the answer.
TEST(guess_grid, a_full_grid_is_wrong_only_when_it_differs) {
    round_text r("CATX", "CAT");
    key_assignment a;
    a.put(1, 1);
    a.put(2, 2);
    EXPECT_FALSE(game::is_wrong_answer(a, r.view())) << "a cell still empty";
    a.put(3, 4);
    EXPECT_TRUE(game::is_wrong_answer(a, r.view()));
    a.take_out(3);
    a.put(3, 3);
    EXPECT_FALSE(game::is_wrong_answer(a, r.view()));
    EXPECT_EQ(game::input_text(a, r.view()), "CAT");
}

// A wrong letter is red for normal and emoji but yellow for boards, zoomin and brazzel. A revealed
// one depends on the design as well: dark grey for normal on the light design, and a brown tone
// for riddle and brazzel on the dark one.
TEST(guess_grid, letter_colours_by_state_game_type_and_design) {
    using game::cell_state;
    using game::rgb;
    struct c {
        cell_state state;
        const char* type;
        bool dark;
        rgb want;
    } cases[] = {
        {cell_state::normal, "normal", false, {255, 255, 255}},   {cell_state::normal, "boards", true, {255, 255, 255}},
        {cell_state::revealed, "normal", false, {29, 29, 29}},   {cell_state::revealed, "zoomin", false, {255, 255, 255}},
        {cell_state::revealed, "riddle", true, {178, 166, 152}}, {cell_state::revealed, "brazzel", true, {178, 166, 152}},
        {cell_state::wrong, "normal", false, {255, 0, 0}},       {cell_state::wrong, "emoji", true, {255, 0, 0}},
        {cell_state::wrong, "boards", false, {253, 229, 57}},    {cell_state::wrong, "zoomin", false, {253, 229, 57}},
        {cell_state::wrong, "brazzel", true, {253, 229, 57}},
    };
    for (const auto& x : cases) EXPECT_EQ(game::cell_letter_colour(x.state, x.type, x.dark), x.want) << x.type;
}

// The rows at 999, 1000 and 1001 pin the edges between the steps: below 1000 the scale is 0.8,
// just above it 0.9, and 1000 itself is a case of its own with scale 1 and lift 10.
TEST(guess_geometry, short_screens_shrink_and_lift_the_picture_and_the_grid) {
    struct c {
        double h, scale, lift, band_lift_wide;
    } cases[] = {{960, 0.8, 10, 25}, {999, 0.8, 10, 25}, {1000, 1, 10, 0},
                 {1001, 0.9, 10, 20}, {1024, 0.9, 10, 20}, {1136, 1, 0, 0}};
    for (const auto& x : cases) {
        auto f = game::picture_fit_for(x.h);
        EXPECT_EQ(f.scale, x.scale) << x.h;
        EXPECT_EQ(f.lift, x.lift) << x.h;
        EXPECT_EQ(game::grid_band_lift("boards", x.h, false), x.band_lift_wide) << x.h;
        EXPECT_EQ(game::grid_band_lift("normal", x.h, false), 0) << x.h;
        // A guide round takes 60 off the band lift, so the result can be negative: 25 - 60 = -35
        // at height 960, and 0 - 60 = -60 at 1136.
        EXPECT_EQ(game::grid_band_lift("zoomin", x.h, true), x.band_lift_wide - 60) << "guide round sits lower";
    }
    EXPECT_EQ(game::grid_row_pitch("normal", nullptr), 65);
    EXPECT_EQ(game::grid_row_pitch("brazzel", nullptr), 80);
    // The boards pitch comes from the value passed in, and it may arrive as text: "72" must give
    // the number 72.
    EXPECT_EQ(game::grid_row_pitch("boards", "72"), 72);
}

// The lower row lies at 1136 - 100 - 80 = 956, and the upper one 990 - 900 = 90 above it, at 866.
// Each row holds half the keys, so slot 8 opens the second row of 14 keys but closes the first row
// of 16.
TEST(guess_geometry, key_rows_sit_above_the_banner_at_the_layouts_distance) {
    // Content 1136 high, banner 100, keys 80 high, slot 9 loaded 90 below slot 1.
    EXPECT_EQ(game::key_row_y(1, 14, 1136, 100, 80, 900, 990), 866);
    EXPECT_EQ(game::key_row_y(7, 14, 1136, 100, 80, 900, 990), 866);
    EXPECT_EQ(game::key_row_y(8, 14, 1136, 100, 80, 900, 990), 956);
    EXPECT_EQ(game::key_row_y(8, 16, 1136, 100, 80, 900, 990), 866);
    EXPECT_EQ(game::key_row_y(9, 16, 1136, 100, 80, 900, 990), 956);
}

// Columns count from 1 but rows from 0. Board 5 of a three-column grid is column 2, row 1, with
// its centre at x = 2 * 100 - 50 = 150 and y = 1 * 60 + 30 = 90.
TEST(guess_boards, boards_are_numbered_row_by_row_and_fall_from_the_middle_out) {
    struct c {
        int n, column, row;
        int64_t delay;
    } cases[] = {{1, 1, 0, 200}, {2, 2, 0, 200}, {3, 3, 0, 300}, {4, 1, 1, 100}, {5, 2, 1, 100},
                 {6, 3, 1, 200}, {7, 1, 2, 100}, {8, 2, 2, 100}, {9, 3, 2, 200}};
    for (const auto& x : cases) {
        auto b = game::place_board(x.n, 3, 100, 60);
        EXPECT_EQ(b.column, x.column) << x.n;
        EXPECT_EQ(b.row, x.row) << x.n;
        EXPECT_EQ(b.x, x.column * 100 - 50) << x.n;
        EXPECT_EQ(b.y, x.row * 60 + 30) << x.n;
        EXPECT_EQ(game::board_fall_delay(3, b.column, b.row), x.delay) << x.n;
    }
    EXPECT_EQ(game::board_fall_delay(4, 1, 0), 300);
    EXPECT_EQ(game::board_fall_delay(4, 2, 2), 0);
}

// The grant is the smaller of the round's flips and the covered boards that have no flip yet. For
// 9 boards with 4 open and 2 flips in hand, 9 - 4 - 2 = 3 remain, so a round of 5 flips grants 3.
TEST(guess_boards, more_flips_grant_up_to_the_rounds_flips_of_what_is_still_covered) {
    EXPECT_EQ(game::more_flips(9, 2, 0, 2), 2);
    EXPECT_EQ(game::more_flips(9, 4, 2, 2), 2);
    EXPECT_EQ(game::more_flips(9, 4, 2, 5), 3);
    EXPECT_EQ(game::more_flips(9, 7, 2, 2), 0) << "all covered boards already have a flip";
}

// Zooming in scales by 600 / 200 = 3 and shifts the picture by the detail's corner times that
// scale. Zooming out keeps scale 1 and centres: (600 - 800) / 2 = -100 and (500 - 600) / 2 = -50.
TEST(guess_zoom, the_detail_fills_the_area_and_zooming_out_centres_the_whole_picture) {
    auto in = game::zoom_in(600, 200, 100, 50);
    EXPECT_EQ(in.scale, 3);
    EXPECT_EQ(in.x, -300);
    EXPECT_EQ(in.y, -150);
    auto out = game::zoom_out(600, 500, 800, 600);
    EXPECT_EQ(out.scale, 1);
    EXPECT_EQ(out.x, -100);
    EXPECT_EQ(out.y, -50);
    // A detail of size 0 would otherwise mean dividing by zero, so it falls back to scale 1.
    EXPECT_EQ(game::zoom_in(600, 0, 10, 10).scale, 1) << "no square: no zoom";
}

TEST(guess_header, titles_by_game_type) {
    struct c {
        const char* type;
        const char* want;
    } cases[] = {{"mirror", "LEVEL 4"}, {"boards", "LEVEL 4"}, {"brazzel", "Pets 4"},
                 {"normal", "Pets 4/20"}, {"zoomin", "Pets 4/20"}, {"tandrelo", "Pets 4/20"}};
    for (const auto& x : cases) EXPECT_EQ(game::title_text(x.type, 4, "Pets", 20), x.want) << x.type;
}

// Both limits must be reached: 60 bytes or more, and a width above 390. At exactly 60 bytes the
// text loses nothing but still gets the dots.
TEST(guess_header, a_licence_is_cut_only_when_long_and_wide) {
    const std::string b59(59, 'a'), b60(60, 'b'), b70(70, 'c');
    EXPECT_EQ(game::licence_text(b59, 900), b59);
    EXPECT_EQ(game::licence_text(b60, 390), b60);
    EXPECT_EQ(game::licence_text(b60, 391), b60 + "...");
    EXPECT_EQ(game::licence_text(b70, 500), std::string(60, 'c') + "...");
    // A two-byte character across byte 60 is left out whole.
    std::string accented = std::string(59, 'd') + "é" + "xyz";
    // The é takes bytes 60 and 61, so a cut after byte 60 would split it and leave invalid UTF-8.
    // The cut falls back to 59 bytes.
    EXPECT_EQ(game::licence_text(accented, 500), std::string(59, 'd') + "...");
}

// A count of zero reads as a plus. Negative and absent counts are checked through their lift,
// which depends on the game type: 2 for riddle, 4 for emoji.
TEST(guess_header, empty_counters_show_a_plus_a_little_higher) {
    EXPECT_EQ(game::count_label_for(3, "normal").text, "3");
    EXPECT_EQ(game::count_label_for(3, "normal").lift, 0);
    EXPECT_EQ(game::count_label_for(0, "normal").text, "+");
    EXPECT_EQ(game::count_label_for(-1, "riddle").lift, 2);
    EXPECT_EQ(game::count_label_for(std::nullopt, "emoji").lift, 4);
}

// ROBINHOOD fills slots 1 to 9 and the drawn Z fills 10 to 14. The space splits the title into two
// rows and is dropped from answernospace. The text "9" becomes the number 9, and a field the entry
// lacks, such as quiz_type, is not added to jsninfo.
TEST(guess_guide, the_record_puts_the_answer_on_the_first_keys_and_fillers_after) {
    nlohmann::json entry = {{"title", "ROBIN HOOD"}, {"ftype", ".jpg"}, {"license", "cc"},
                            {"boards_count", "9"},   {"boards_flip_count", 2}, {"level", 3}};
    int draws = 0;
    // The draw receives the alphabet's length and returns a 1-based position, so 26 picks Z. It
    // runs for all 14 slots, even the nine whose filler the answer replaces, which keeps the
    // number of draws independent of the answer's length.
    auto draw = [&](int n) {
        ++draws;
        EXPECT_EQ(n, 26);
        return 26;  // Z
    };
    auto r = game::make_guide_record(entry, 2, "mirror", 14, 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", draw);
    EXPECT_EQ(draws, 14) << "a draw for every slot";
    std::string keys;
    for (const auto& k : r.keys) keys += k;
    EXPECT_EQ(keys, "ROBINHOODZZZZZ");
    EXPECT_EQ(r.answernospace, "ROBINHOOD");
    EXPECT_EQ(r.answerLayout[0], "ROBIN");
    EXPECT_EQ(r.answerLayout[1], "HOOD");
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.imageFile, "level/guide/2.jpg");
    EXPECT_EQ(r.imageFileNormal, "level/guide/2_n.jpg");
    EXPECT_TRUE(r.imageFileZoom.empty());
    EXPECT_EQ(r.boards_count, 9);
    EXPECT_EQ(r.jsninfo["boards_count"], 9);
    EXPECT_EQ(r.jsninfo["license"], "cc");
    EXPECT_EQ(r.jsninfo["level"], 3);
    EXPECT_FALSE(r.jsninfo.contains("quiz_type"));
    EXPECT_TRUE(r.defaultAnswer.empty());
}

// Nine letters do not fit a row of 7, so the first row takes seven plus a hyphen and HI follows
// below.
TEST(guess_guide, a_long_word_is_cut_at_the_row_width_and_zoomin_names_its_whole_picture) {
    nlohmann::json entry = {{"title", "ABCDEFGHI"}, {"ftype", ".png"}, {"jsninfo", {{"extra", 1}}}};
    auto r = game::make_guide_record(entry, 1, "zoomin", 16, 7, "AB", [](int) { return 1; });
    EXPECT_EQ(r.answerLayout[0], "ABCDEFG-");
    EXPECT_EQ(r.answerLayout[1], "HI");
    EXPECT_EQ(r.imageFileZoom, "level/guide/1_z.png");
    EXPECT_EQ(r.jsninfo["extra"], 1) << "the entry's own table is kept";
    EXPECT_EQ(r.keys[15], "A");
}

// In the inputs, the first value is the console flag, then come the level reached, the stage's
// last level and the level just played, and finally the two groups to compare. Normal reacts to
// any group change, or to the flag. Boards, mirror and zoomin congratulate at a stage's end, where
// brazzel and tandrelo show the level-up popup instead.
TEST(guess_level_up, the_decision_by_game_type) {
    using game::level_up_inputs;
    level_up_inputs same_group{false, 5, 10, 4, 1, 1};
    level_up_inputs next_group{false, 5, 10, 4, 1, 2};
    level_up_inputs stage_end_same{false, 1, 10, 10, 1, 1};  // the stage starts again
    level_up_inputs stage_end_new{false, 1, 10, 10, 3, 1};
    level_up_inputs no_round{false, std::nullopt, 10, 10, 1, nullptr};
    level_up_inputs console{true, 5, 10, 4, 1, 1};
    level_up_inputs console_end{true, 1, 10, 10, 1, 1};
    level_up_inputs unnumbered{false, 5, 10, 4, nullptr, nullptr};
    struct c {
        const char* type;
        // Held by reference, so the inputs above must stay named locals that live as long as the
        // table.
        const level_up_inputs& in;
        const char* want;
    } cases[] = {
        {"normal", same_group, ""},
        {"normal", next_group, "pop_levelup"},
        {"normal", console, "pop_levelup"},
        {"normal", unnumbered, ""},
        {"boards", next_group, ""},
        {"boards", stage_end_same, ""},
        {"boards", stage_end_new, "pop_congratulation"},
        {"boards", console_end, "pop_congratulation"},
        {"boards", console, ""},
        {"mirror", no_round, "pop_congratulation"},
        {"zoomin", stage_end_new, "pop_congratulation"},
        {"brazzel", stage_end_new, "pop_levelup"},
        {"tandrelo", console_end, "pop_levelup"},
        {"tandrelo", next_group, ""},
        {"riddle", console_end, ""},
        {"emoji", next_group, ""},
    };
    for (const auto& x : cases) EXPECT_EQ(game::level_up_popup(x.type, x.in), x.want) << x.type;
    // Level 11 of 10 is past the end, so a change is due although both groups are equal.
    level_up_inputs past_end{false, 11, 10, 10, 1, 1};
    EXPECT_TRUE(game::level_change_due(past_end));
    // The groups may come as text or number; "2" against 2 must not look like a new group.
    level_up_inputs text_levels{false, 5, 10, 4, "2", 2};
    EXPECT_FALSE(game::level_change_due(text_levels)) << "compared as numbers";
}

}  // namespace
