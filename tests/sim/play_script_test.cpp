// The built game program played by its own script runner: a guide round by the keys the
// tutorial points at, then, on the same data, a regular round typed by the keys' captions.
#include "sim/sim_options.h"
#include "sim/simulator.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The game program built beside this test program, when there is one.
std::string game_program() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto p = exe.parent_path() / "guessgame";
    return fs::exists(p) ? p.string() : std::string();
}

// Runs the game with args in folder cwd (the scripts write their dumps there) and gives its
// exit code. Without a built program the same command line runs in this process.
int run_game(const std::string& cwd, std::vector<std::string> args) {
    std::string program = game_program();
    if (program.empty()) {
        std::vector<const char*> argv{"guessgame"};
        for (auto& a : args) argv.push_back(a.c_str());
        auto parsed = sim::parse_command_line(static_cast<int>(argv.size()), argv.data());
        if (!parsed.error.empty()) return 2;
        auto here = fs::current_path();
        fs::current_path(cwd);
        int rc = sim::run_simulator(parsed.options);
        fs::current_path(here);
        return rc;
    }
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The shown objects of the dump with that id.
void collect(const nlohmann::json& node, const std::string& id, std::vector<nlohmann::json>& out) {
    if (node.value("id", "") == id && node.value("visible", false)) out.push_back(node);
    if (node.contains("children"))
        for (auto& c : node["children"]) collect(c, id, out);
}
// The text of an object of the dump: its own, else the first below it.
std::string text_of(const nlohmann::json& node) {
    if (node.contains("text") && !node["text"].get<std::string>().empty()) return node["text"];
    if (node.contains("children"))
        for (auto& c : node["children"])
            if (auto t = text_of(c); !t.empty()) return t;
    return {};
}
std::vector<std::string> texts_of(const nlohmann::json& dump, const std::string& id) {
    std::vector<nlohmann::json> found;
    collect(dump["stage"], id, found);
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(text_of(f));
    return out;
}

nlohmann::json read_dump(const std::string& path) {
    auto text = platform::file_system::read_all(path);
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

TEST(play_script_run, a_guide_round_then_a_regular_round_typed_by_key_captions) {
    test::temp_dir dir;
    std::string scripts = std::string(KX_TEST_DIR) + "/data/play/";
    std::vector<std::string> common{"--app", "apps/mirror", "--data", dir / "data", "--headless", "--fast"};

    auto guide_args = common;
    guide_args.insert(guide_args.end(), {"--play", scripts + "mirror_guide.play"});
    ASSERT_EQ(run_game(dir.path(), guide_args), 0);
    auto guide = read_dump(dir / "guide.json");
    ASSERT_TRUE(guide.is_object());
    EXPECT_EQ(guide["scene"], "scn_guess");
    // The round-complete popup is up over the solved guide round, with its big continue
    // button: the guide round has no rate button beside it.
    std::vector<nlohmann::json> continues;
    collect(guide["stage"], "btn_continue_big", continues);
    EXPECT_FALSE(continues.empty());

    // A second launch on the same data plays the stage's first level, typed by captions.
    auto round_args = common;
    round_args.insert(round_args.end(), {"--play", scripts + "mirror_first_round.play"});
    ASSERT_EQ(run_game(dir.path(), round_args), 0);
    auto round = read_dump(dir / "round.json");
    ASSERT_TRUE(round.is_object());
    EXPECT_EQ(round["scene"], "scn_guess");
    auto cells = texts_of(round, "lbl_grid1"), second = texts_of(round, "lbl_grid2"), third = texts_of(round, "lbl_grid3");
    ASSERT_FALSE(cells.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(cells.front() + second.front() + third.front(), "DOG");
    // Solved: the popup shows, and no fourth cell was ever laid out.
    continues.clear();
    collect(round["stage"], "btn_continue", continues);
    collect(round["stage"], "btn_continue_big", continues);
    EXPECT_FALSE(continues.empty());
    EXPECT_TRUE(texts_of(round, "lbl_grid4").empty() || texts_of(round, "lbl_grid4").front() == " ");
}

}  // namespace
