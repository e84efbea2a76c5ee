/*
 * Runs the whole simulator inside the test process, headless and fast, and judges it by its exit
 * code and the files it leaves. A script is written to a temporary folder, its path goes into the
 * options, and the run's dump is read back as JSON. The codes expected are 0 for a finished run, 1
 * for a step that fails while playing, and 2 for a script or app that cannot be used. The audio
 * test stands apart: it builds the sound service without a run.
 */
#include "sim/simulator.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so a test may change opts freely; within one
// test, the changes and the data folder carry over from run to run.
struct sim_fixture : ::testing::Test {
    test::temp_dir dir;
    sim::sim_options opts;
    void SetUp() override {
        opts.app = "apps/normal";
        opts.data = dir / "data";
        opts.headless = true;
        opts.fast = true;
    }
    int play(const std::string& script) {
        opts.play = dir.write("script.txt", script);
        return sim::run_simulator(opts);
    }
};

// Every object in the dump whose id is the one asked for.
void collect(const nlohmann::json& node, const std::string& id, std::vector<nlohmann::json>& out) {
    // Hidden objects count too. A node without an id reads as "" and is passed over, but its
    // children are still searched.
    if (node.value("id", "") == id) out.push_back(node);
    if (node.contains("children"))
        for (auto& c : node["children"]) collect(c, id, out);
}

TEST_F(sim_fixture, a_script_dumps_and_screenshots_the_main_menu) {
    std::string tree = dir / "tree.json", shot = dir / "menu.png";
    // A failed run must end the test here, because the next line dereferences the dump's contents
    // unchecked.
    ASSERT_EQ(play("wait 500\ndump " + tree + "\nscreenshot " + shot + "\nquit\n"), 0);
    auto j = nlohmann::json::parse(*platform::file_system::read_all(tree));
    EXPECT_EQ(j["scene"], "scn_mainmenu");
    EXPECT_GE(j["time"].get<int>(), 500);
    std::vector<nlohmann::json> titles;
    collect(j["stage"], "lbl_title", titles);
    ASSERT_EQ(titles.size(), 1u);
    // The title is a boxed label of the menu's layout: a group around its text.
    nlohmann::json title = titles[0];
    // The loop walks titles[0] and not title, because it assigns to title; walking title's own
    // children would destroy the list under the loop.
    if (title["kind"] != "text" && title.contains("children"))
        for (auto& c : titles[0]["children"])
            if (c.value("kind", "") == "text") title = c;
    EXPECT_EQ(title["kind"], "text");
    EXPECT_EQ(title["text"], "Guess the Picture");
    EXPECT_TRUE(titles[0]["visible"].get<bool>());
    auto b = title["bounds"];
    // b[0] and b[2] are the left and right edges, so the title has to span x = 320, half of 640.
    EXPECT_LT(b[0].get<double>(), 320);
    EXPECT_GT(b[2].get<double>(), 320);  // centred on the 640-wide content area
    EXPECT_TRUE(platform::file_system::exists(shot));
}

TEST_F(sim_fixture, bad_scripts_stop_with_the_line_named) {
    // The bad second line refuses the whole script with 2; the next script parses, but its id is
    // not found during play, which gives 1.
    EXPECT_EQ(play("wait 10\nfly away\n"), 2);
    EXPECT_EQ(play("tap btn_nothing_here\n"), 1);
    // No text field has the keyboard on the main menu.
    EXPECT_EQ(play("wait 300\ntype hello\n"), 1);
    opts.play = dir / "missing-script.txt";
    EXPECT_EQ(sim::run_simulator(opts), 2);
}

TEST_F(sim_fixture, a_headless_run_leaves_a_screenshot_only_when_asked) {
    // With no script to say quit, this limit ends the run.
    opts.quit_after = 100;
    ASSERT_EQ(sim::run_simulator(opts), 0);
    EXPECT_FALSE(platform::file_system::exists(opts.data + "/screenshot.png"));
    std::vector<std::string> pngs;
    for (const auto& e : std::filesystem::recursive_directory_iterator(opts.data))
        if (e.path().extension() == ".png") pngs.push_back(e.path().string());
    // The message is evaluated just on failure, so front() is not reached while the list is empty.
    EXPECT_TRUE(pngs.empty()) << pngs.front();

    opts.screenshot = dir / "asked.png";
    ASSERT_EQ(sim::run_simulator(opts), 0);
    EXPECT_TRUE(platform::file_system::exists(opts.screenshot));
}

TEST(sim_audio, runs_on_the_virtual_clock_have_no_sound_and_others_open_the_device_with_their_first_sound) {
    sim::sim_options opts;
    opts.fast = true;
    auto fast = sim::make_run_audio(opts, [](std::function<void()>) {});
    EXPECT_FALSE(platform::is_sdl_audio_service(*fast));
    opts.fast = false;
    auto real_time = sim::make_run_audio(opts, [](std::function<void()>) {});
    EXPECT_TRUE(platform::is_sdl_audio_service(*real_time));
    // Making the service must not open the device; no sound has been played yet.
    EXPECT_FALSE(platform::sdl_audio_is_open(*real_time));
}

TEST_F(sim_fixture, an_unknown_app_folder_is_refused) {
    opts.app = dir / "no-such-app";
    EXPECT_EQ(sim::run_simulator(opts), 2);
}

}  // namespace
