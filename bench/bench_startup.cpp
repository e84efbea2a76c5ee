// Start-up: from process start to the main menu's first frame, headless, as whole-process
// wall times. The game is started as a person's command would start it, beside bare_sdl,
// the least SDL program that shows a frame off screen; the runs take turns, so a busy
// machine slows both alike, and the figures are medians with the game's ratio to the bare
// program. Also the game asked for a screenshot of that frame (drawn and written as PNG).
//
//   bench_startup [RUNS]    (default 21)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct contender {
    std::string name;
    std::vector<std::string> args;
    std::vector<double> ms;
};

// Wall time of one run in ms, or a negative number when it did not exit cleanly.
double run_once(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    fs::path data = fs::temp_directory_path() / "kx_bench_startup";
    fs::remove_all(data);
    std::string game = (here / "guessgame").string();
    std::vector<std::string> to_menu = {game, "--headless", "--fast", "--quit-after", "1", "--data", data.string()};
    std::vector<std::string> with_shot = to_menu;
    with_shot.insert(with_shot.end(), {"--screenshot", (data / "first.png").string()});
    std::vector<contender> all = {{"bare SDL program", {(here / "bare_sdl").string()}, {}},
                                  {"game", to_menu, {}},
                                  {"game, with its screenshot", with_shot, {}}};
    // The first start of the game makes its data folder; every run measured is a later start.
    for (auto& c : all)
        if (run_once(c.args) < 0) {
            std::fprintf(stderr, "bench_startup: '%s' did not run cleanly\n", c.args[0].c_str());
            return 1;
        }
    for (int i = 0; i < runs; ++i)
        for (auto& c : all) {
            double ms = run_once(c.args);
            if (ms < 0) {
                std::fprintf(stderr, "bench_startup: '%s' did not run cleanly\n", c.args[0].c_str());
                return 1;
            }
            c.ms.push_back(ms);
        }
    fs::remove_all(data);
    double bare = median(all[0].ms);
    std::printf("start-up to the main menu's first frame, headless: medians of %d runs each, taking turns\n", runs);
    for (const auto& c : all) {
        double m = median(c.ms);
        std::printf("  %-28s %7.1f ms  (%.1f to %.1f)", c.name.c_str(), m, *std::min_element(c.ms.begin(), c.ms.end()),
                    *std::max_element(c.ms.begin(), c.ms.end()));
        if (&c != &all[0]) std::printf("  %4.1fx the bare program", m / bare);
        std::printf("\n");
    }
    return 0;
}
