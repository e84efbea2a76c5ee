// A player's app may be killed at any moment, also in the middle of saving. A child
// process saves a section over and over and is killed at random moments: whatever file it
// leaves must be one of the values it saved, never a broken one.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/syscfg.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;
using kx_test::fw_env;
using platform::base_dir;

// Big enough that a save takes a while, so kills land inside writes; the payload and the
// tail both name the count, so a file mixed from two saves shows.
json value_of(int64_t n) {
    return {{"n", n}, {"payload", std::string(64 * 1024, static_cast<char>('a' + n % 26))}, {"tail", n}};
}

// The count a file holds, or -1 when it is not exactly one saved value.
int64_t count_in(const std::string& bytes) {
    if (!bytes.starts_with("zzz")) return -1;
    auto j = json::parse(kx::scrambler().decode(std::string_view(bytes).substr(3)), nullptr, false);
    if (!j.is_object() || !j.contains("state")) return -1;
    const auto& s = j["state"];
    if (!s.is_object() || !s.contains("n") || !s["n"].is_number_integer()) return -1;
    int64_t n = s["n"].get<int64_t>();
    return s == value_of(n) ? n : -1;
}

// Runs in the child: an app of its own over the same folders, saving until it is killed.
[[noreturn]] void save_forever(const std::string& res, const std::string& data) {
    try {
        platform::engine eng(std::make_unique<platform::virtual_clock>(), platform::file_system({res}, data),
                             kx_test::on_device());
        kx::registry reg(eng);
        kx::register_framework_modules(reg);
        reg.get<kx::syscfg>().init();
        auto& store = reg.get<kx::mod_data>();
        store.add_setting("app", "app.jsn", base_dir::documents, "");
        int64_t n = store.get_sub("app", "state", "n").get<int64_t>();
        for (;;) store.set("app", "state", value_of(++n));
    } catch (...) {
    }
    ::_exit(3);
}

TEST(data_store_crash, a_kill_at_any_moment_leaves_the_old_or_the_new_file) {
    kx_test::fw_env env(kx_test::on_device());
    std::string res = (env.root / "res").string();
    std::string data = (env.root / "data").string();
    {
        kx::registry reg(*env.eng);
        kx::register_framework_modules(reg);
        reg.get<kx::syscfg>().init();
        auto& store = reg.get<kx::mod_data>();
        store.add_setting("app", "app.jsn", base_dir::documents, "");
        store.set("app", "state", value_of(0));
    }
    std::string path = env.documents_file("app.jsn");
    ASSERT_EQ(count_in(fw_env::slurp(path)), 0);

    std::mt19937 rng(20240611);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    int kills = 0;
    int64_t last = 0;
    while (kills < 150 && std::chrono::steady_clock::now() < deadline) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(res, data);
        // Mostly early kills, inside the first saves; every tenth child lives long enough to
        // finish saves even on a loaded machine, so the file is seen to move on.
        int longest_us = kills % 10 == 9 ? 400000 : 50000;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, longest_us)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;
        ++kills;

        int64_t n = count_in(fw_env::slurp(path));
        ASSERT_GE(n, 0) << "after kill " << kills << " the file is not a saved value";
        // Each child goes on from what the last one left: the file never steps back.
        ASSERT_GE(n, last) << "after kill " << kills;
        last = n;
    }
    RecordProperty("kills", kills);
    RecordProperty("saves", static_cast<int>(last));
    EXPECT_GE(kills, 20);
    EXPECT_GT(last, 0) << "no child ever finished a save in " << kills << " kills; they came too early";

    // And the app's own reader takes what was left.
    kx::registry reg(*env.eng);
    kx::register_framework_modules(reg);
    reg.get<kx::syscfg>().init();
    auto& store = reg.get<kx::mod_data>();
    store.add_setting("app", "app.jsn", base_dir::documents, "");
    EXPECT_EQ(store.get("app", "state"), value_of(last));
}

}  // namespace
