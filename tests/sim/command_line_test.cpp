/*
 * Feeds argument lists to the command-line parser and script texts to the play-script parser, then
 * compares what comes back: options or steps for good input, a message for bad input. Both report
 * failure through an error string that is empty on success, and an ASSERT on it ends a test before
 * the fields of a failed parse are read. Nothing here starts the simulator; paths are just text to
 * compare.
 */
#include "sim/play_script.h"
#include "sim/sim_options.h"

#include <gtest/gtest.h>

namespace {

// The program name goes in front as argv[0], so {"--help"} arrives with a count of 2. Unlike
// main's argv, this array has no null after the last argument, so the parser must stop by the
// count.
sim::parse_result parse(std::vector<const char*> args) {
    args.insert(args.begin(), "guessgame");
    return sim::parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(command_line, options_are_read) {
    auto r = parse({"--app", "apps/boards", "--data", "/tmp/d", "--device", "store=amazon,pixels=768x1024", "--server",
                    "http://127.0.0.1:9/", "--headless", "--fast", "--quit-after", "2500", "--screenshot", "s.png",
                    "--play", "p.txt"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_EQ(o.app, "apps/boards");
    EXPECT_EQ(o.data, "/tmp/d");
    EXPECT_EQ(o.device.store, "amazon");
    EXPECT_EQ(o.device.pixel_width, 768);
    EXPECT_EQ(o.server, "http://127.0.0.1:9/");
    EXPECT_TRUE(o.headless && o.fast);
    EXPECT_EQ(o.quit_after, 2500);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.play, "p.txt");
}

// A sideways screen plays the portrait game upright, and says so; an upright one is kept.
TEST(command_line, a_landscape_screen_is_taken_as_its_portrait_turn) {
    auto r = parse({"--device", "pixels=1136x640"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.device.pixel_width, 640);
    EXPECT_EQ(r.options.device.pixel_height, 1136);
    // The turn is reported in notice while error stays empty, so a sideways size is accepted and
    // not refused. The size named is the one after the swap.
    EXPECT_NE(r.notice.find("taken as 640x1136"), std::string::npos) << r.notice;
    auto upright = parse({"--device", "pixels=768x1024"});
    EXPECT_EQ(upright.options.device.pixel_width, 768);
    EXPECT_EQ(upright.notice, "");
}

TEST(command_line, mistakes_are_explained) {
    // Here --app is the last argument, so no value is left for it to take. Each check looks for a
    // piece of the message, which leaves the rest of the wording free to change.
    EXPECT_NE(parse({"--app"}).error.find("--app needs a value"), std::string::npos);
    EXPECT_NE(parse({"--quit-after", "soon"}).error.find("whole number"), std::string::npos);
    EXPECT_NE(parse({"--device", "pixels=big"}).error.find("--device"), std::string::npos);
    EXPECT_NE(parse({"--colour"}).error.find("unknown option '--colour'"), std::string::npos);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_NE(sim::usage_text().find("--play SCRIPT"), std::string::npos);
    EXPECT_NE(sim::usage_text().find("type TEXT"), std::string::npos);
}

TEST(play_script, every_step_kind_parses) {
    auto s = sim::parse_play_script(
        "# start\n\ntap btn_start\ntap 320 568.5\ntap-text Play now\nkey back\nwait 1500\n"
        "screenshot out/a.png\ndump out/tree.json\nquit\ntype  spring  sale 2 \n");
    ASSERT_EQ(s.error, "");
    // The script has eleven lines; the comment and the blank one give no step, which leaves nine.
    // This must be an ASSERT, since the checks below index up to steps[8].
    ASSERT_EQ(s.steps.size(), 9u);
    using k = sim::play_step;
    EXPECT_EQ(s.steps[0].kind, k::tap_id);
    EXPECT_EQ(s.steps[0].arg, "btn_start");
    EXPECT_EQ(s.steps[0].line, 3);
    // One word after tap is an id, two numbers are a point.
    EXPECT_EQ(s.steps[1].kind, k::tap_point);
    EXPECT_DOUBLE_EQ(s.steps[1].y, 568.5);
    EXPECT_EQ(s.steps[2].arg, "Play now");
    EXPECT_EQ(s.steps[3].kind, k::key);
    EXPECT_EQ(s.steps[4].ms, 1500);
    EXPECT_EQ(s.steps[5].arg, "out/a.png");
    EXPECT_EQ(s.steps[6].kind, k::dump);
    EXPECT_EQ(s.steps[7].kind, k::quit);
    // The rest of the line, inner blanks kept.
    EXPECT_EQ(s.steps[8].kind, k::type);
    // The blanks around the text are dropped, the two inside it stay.
    EXPECT_EQ(s.steps[8].arg, "spring  sale 2");
}

TEST(play_script, a_bad_line_is_named_with_its_number) {
    struct bad {
        const char* text;
        const char* expect;
    } cases[] = {
        {"tap 1 2 3", "line 1: tap X Y needs two numbers"},
        {"tap\n", "line 1: tap needs"},
        // Any blank after a step is no argument.
        {"tap \f", "line 1: tap needs"},
        {"tap\v\v", "line 1: tap needs"},
        {"tap-text \f\t", "line 1: tap-text needs"},
        {"dump \v", "line 1: dump needs a file name"},
        {"tap 1\f2\v3", "line 1: tap X Y needs two numbers"},
        {"wait 1\nwait soon", "line 2: wait needs a whole number"},
        {"wait -5", "line 1: wait needs"},
        {"key home", "line 1: key knows only 'back'"},
        {"\n\njump 3", "line 3: unknown step 'jump'"},
        {"screenshot", "line 1: screenshot needs a file name"},
        {"quit now", "line 1: quit takes nothing"},
        {"type \t ", "line 1: type needs the text to type"},
    };
    for (auto& c : cases) {
        auto s = sim::parse_play_script(c.text);
        EXPECT_NE(s.error.find(c.expect), std::string::npos) << c.text << " -> " << s.error;
        // A failed parse hands back no steps, not even those before the bad line: "wait 1\nwait
        // soon" has a good first line and still gives none.
        EXPECT_TRUE(s.steps.empty());
    }
}

}  // namespace
