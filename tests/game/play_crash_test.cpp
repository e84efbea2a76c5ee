// A player's phone may kill the game at any moment: while it saves, between two saves, in
// the middle of a round's books. A child process plays "riddle" rounds for ever (its stage
// starts again after the last round, so it never runs out) and is killed at random moments;
// after every kill the next start must read every file, keep every level it had solved, and
// hold exactly the coins those levels paid, never a round's reward twice.
//
// KX_CRASH_KILLS sets how many kills to make (a few hundred by default, within a time budget).
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/services/mod_point.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/core/values.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* gametype = "riddle";

// Runs in the child: launches the game on the data folder and plays until it is killed.
[[noreturn]] void play_forever(const std::string& data_dir) {
    try {
        test::game_driver game(gametype, data_dir);
        game.start();
        game.tap("btn_start");
        for (;;) {
            game.wait_for([&] { return game.scene() == "scn_guess"; }, 3000);
            game.advance(500);
            if (!game.solve_round()) break;
            if (!game.close_complete()) break;
        }
    } catch (...) {
    }
    ::_exit(3);
}

// What the next start of the game finds on the data folder.
struct books {
    bool readable = true;  // every saved file decodes, and none was kept aside as damaged
    int cleared = 0;       // levels marked solved
    int64_t coins = 0;
    int64_t start_coins = 0, reward = 0;
    bool guide_done = false;
};

books read_books(const std::string& data_dir) {
    books b;
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(data_dir))
        if (e.path().string().find(".unreadable") != std::string::npos) b.readable = false;
    std::string src = KX_SOURCE_DIR;
    platform::engine eng(std::make_unique<platform::virtual_clock>(),
                         platform::file_system({src + "/apps/" + gametype, src + "/assets"}, data_dir),
                         platform::device_profile{});
    kx::registry reg(eng);
    kx::register_framework_modules(reg);
    auto k = kx::bootstrap(reg);
    k->init();
    auto& utils = reg.get<kx::mod_utils>();
    for (auto [name, dir] : {std::pair{"sys.jsn", platform::base_dir::caches}, {"app.jsn", platform::base_dir::documents},
                             {"levels.jsn", platform::base_dir::documents}}) {
        if (!platform::file_system::exists(eng.files().path_for(name, dir))) continue;
        if (!utils.read_file_jsnobj(name, dir).is_object()) b.readable = false;
    }
    auto& levels = reg.get<kx::mgr_level>();
    for (int id = 1; id <= levels.get_total_level_count(); ++id) b.cleared += levels.get_level_clear(id);
    b.coins = k->iap_get_var(kx::mod_point::coins).value_or(0);
    b.start_coins = kx::integer_or(k->get_app_params("iap_vd_point"));
    b.reward = kx::integer_or(k->get_app_params("level_complete_reward"));
    b.guide_done = kx::is_set(k->get_app_value("noFirstUser"));
    return b;
}

int kills_wanted() {
    const char* n = std::getenv("KX_CRASH_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 300;
}

TEST(play_crash, a_kill_at_any_moment_keeps_every_file_every_solved_level_and_pays_once) {
    test::temp_dir data;
    const int wanted = kills_wanted();
    // The default run stays within a couple of minutes on a loaded machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wanted > 300 ? 24 * 3600 : 120);
    std::mt19937 rng(20261227);
    int kills = 0, last_cleared = 0;
    while (kills < wanted && std::chrono::steady_clock::now() < deadline) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) play_forever(data.path());
        // Mostly kills during the start and the first rounds; every tenth child plays long
        // enough to solve a few rounds, so progress is seen to move on.
        int longest_ms = kills % 10 == 9 ? 3000 : 600;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, longest_ms)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the playing child stopped by itself: " << status;
        ++kills;

        books b = read_books(data.path());
        ASSERT_TRUE(b.readable) << "after kill " << kills << " a saved file does not read";
        ASSERT_GE(b.cleared, last_cleared) << "after kill " << kills << " solved levels were lost";
        last_cleared = b.cleared;
        // Each solved level paid once; the guide round at most once (a kill between its done
        // mark and its payment may cost its reward, never pay it twice).
        int64_t paid = b.coins - b.start_coins;
        int64_t least = b.reward * b.cleared, most = least + (b.guide_done ? b.reward : 0);
        ASSERT_GE(paid, least) << "after kill " << kills << ": " << b.cleared << " levels solved";
        ASSERT_LE(paid, most) << "after kill " << kills << ": a reward was paid twice";
    }
    RecordProperty("kills", kills);
    RecordProperty("levels_solved", last_cleared);
    EXPECT_GE(kills, std::min(wanted, 50));
    EXPECT_GT(last_cleared, 0) << "no child ever solved a round in " << kills << " kills";
}

}  // namespace
