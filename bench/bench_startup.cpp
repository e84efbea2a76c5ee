// Start-up: from process start to the first frame drawn, headless. Each iteration starts the
// game binary as a person's command would, plays one frame off screen, writes it as a
// screenshot and exits; the figure is the whole wall time of that process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string game_binary() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "guessgame").string();
}

void bm_startup_to_first_frame(benchmark::State& state) {
    std::string bin = game_binary();
    std::string data = std::filesystem::temp_directory_path() / "kx_bench_startup";
    std::string shot = data + "/first.png";
    std::vector<std::string> args = {bin, "--headless", "--fast", "--quit-after", "1", "--data", data, "--screenshot", shot};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game binary");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&fa);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(bm_startup_to_first_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
