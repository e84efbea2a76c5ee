// Idle cost of the desktop window: starts the game in a real window with a software renderer,
// lets it sit on its main menu and reports the CPU it used, as a percentage of one core
// (user + system time of the process over wall time, from /proc).
//
//   bench_idle [--seconds N] [--settle N] [--repeat N] [--app DIR] [guessgame ...]
//
// Every binary given is measured in turn, round after round, so figures of two builds come
// from the same stretch of the machine's load; with none, the guessgame beside this bench.
// Each run gets a fresh data folder, so it opens on the main menu of a fresh install. The
// game draws with SDL's software renderer (SDL_RENDER_DRIVER=software, LIBGL_ALWAYS_SOFTWARE=1)
// and a silent sound driver. Without $DISPLAY the bench starts a virtual X server of its own
// (Xvfb, from the xvfb package). Not run by CI: build in Release and run it by hand, e.g.
//   build/release/bench_idle --repeat 5 /path/to/other/build/guessgame build/release/guessgame
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct options {
    int seconds = 10;  // measured
    int settle = 4;    // start-up and the menu's opening, not measured
    int repeat = 3;
    std::string app;
    std::vector<std::string> binaries;
};

std::optional<pid_t> spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           bool quiet) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (quiet) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return std::nullopt;
    return pid;
}

// Asks the process to end, as a window manager's close would, and waits for it; true when it
// left of its own accord with status 0.
bool stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// User plus system CPU time of a process, in clock ticks; -1 once it is gone.
long long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The command name may hold spaces; the fields after it are plain numbers.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

// A virtual X server for the run: its display name, or empty when none could be started.
class virtual_display {
public:
    std::string start() {
        int fds[2];
        if (pipe(fds) != 0) return {};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&_pid, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            _pid = 0;
            return {};
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        return number.empty() ? std::string() : ":" + number;
    }
    ~virtual_display() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }

private:
    pid_t _pid = 0;
};

struct sample {
    double cpu_percent = -1;
    bool clean_exit = false;
};

sample measure(const std::string& binary, const options& o, const std::string& display) {
    std::string data = (fs::temp_directory_path() / ("kx_bench_idle_" + std::to_string(getpid()))).string();
    fs::remove_all(data);
    std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                    "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy"};
    if (const char* home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    sample s;
    auto pid = spawn({binary, "--app", o.app, "--data", data}, env, true);
    if (!pid) return s;
    std::this_thread::sleep_for(std::chrono::seconds(o.settle));
    long long before = cpu_ticks(*pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    long long after = cpu_ticks(*pid);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (before >= 0 && after >= 0)
        s.cpu_percent = 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
    s.clean_exit = stop(*pid);
    fs::remove_all(data);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--seconds" && has_value) o.seconds = std::atoi(argv[++i]);
        else if (a == "--settle" && has_value) o.settle = std::atoi(argv[++i]);
        else if (a == "--repeat" && has_value) o.repeat = std::atoi(argv[++i]);
        else if (a == "--app" && has_value) o.app = argv[++i];
        else if (a.rfind("--", 0) == 0) return false;
        else o.binaries.push_back(fs::absolute(a).string());
    }
    return o.seconds > 0 && o.settle >= 0 && o.repeat > 0;
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: bench_idle [--seconds N] [--settle N] [--repeat N] [--app DIR] [guessgame ...]\n";
        return 2;
    }
    fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    if (o.binaries.empty()) o.binaries.push_back((here / "guessgame").string());
    if (o.app.empty()) o.app = std::string(KX_SOURCE_DIR) + "/apps/normal";

    virtual_display xvfb;
    std::string display;
    if (const char* d = std::getenv("DISPLAY"); d && *d) display = d;
    else display = xvfb.start();
    if (display.empty()) {
        std::cerr << "bench_idle: no $DISPLAY and no Xvfb to start (apt-get install xvfb)\n";
        return 2;
    }

    std::vector<std::vector<double>> figures(o.binaries.size());
    bool all_clean = true;
    for (int r = 0; r < o.repeat; ++r)
        for (size_t b = 0; b < o.binaries.size(); ++b) {
            sample s = measure(o.binaries[b], o, display);
            if (s.cpu_percent < 0) {
                std::cerr << "bench_idle: " << o.binaries[b] << " did not run\n";
                return 1;
            }
            all_clean = all_clean && s.clean_exit;
            figures[b].push_back(s.cpu_percent);
        }
    std::printf("idle main menu, %d s after %d s to settle, display %s, software renderer\n", o.seconds, o.settle,
                display.c_str());
    for (size_t b = 0; b < o.binaries.size(); ++b) {
        std::printf("%-60s median %6.2f %% of a core  (", o.binaries[b].c_str(), median(figures[b]));
        for (double f : figures[b]) std::printf(" %.2f", f);
        std::printf(" )\n");
    }
    if (!all_clean) std::printf("note: a run did not quit cleanly when asked to\n");
    return all_clean ? 0 : 1;
}
