// Play costs a person feels: the frames of the guess scene while a round's keys pop in
// (update and off-screen draw, median and 99th percentile), the wall time from process start
// to the main menu's first frame and to the first round's keys, and the peak memory of a
// process that plays five rounds. The process figures start the game binary headless with a
// play script, as a person's command would.
#include "game/config.h"
#include "game/main.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/registry.h"
#include "platform/services/engine.h"
#include "platform/core/renderer.h"

#include "bench_once.h"
#include "frame_figures.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using frame_figures::percentile;
using frame_figures::thread_cpu_ms;

namespace fs = std::filesystem;

std::string fresh_dir(const std::string& name) {
    auto dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// ---- Frames of the guess scene

class game_in_process {
public:
    game_in_process(const std::string& gametype, const std::string& data) {
        std::string src = KX_SOURCE_DIR;
        auto cfg = game::make_display_config(640, 1136);
        _eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + gametype, src + "/assets"}, data), platform::device_profile{},
            platform::engine_config{cfg.content.width, cfg.content.height, cfg.fps});
        _app = std::make_unique<game::main_app>(*_eng);
        _app->start();
        _eng->system_event("applicationStart");
        _eng->advance(200);
    }
    ~game_in_process() {
        _app.reset();
        _eng.reset();
    }
    platform::engine& eng() { return *_eng; }
    kx::kobaltix_public& fw() { return *_app->modules().bound_as<kx::kobaltix_public>("kobaltix"); }

    platform::display_object* shown(const std::string& id) {
        auto* o = _eng->stage()->find(id);
        return o && o->shown() ? o : nullptr;
    }
    bool tap(const std::string& id) {
        auto* o = shown(id);
        if (!o) return false;
        auto b = o->content_bounds();
        double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
        _eng->queue_touch("began", x, y);
        _eng->advance(20);
        _eng->queue_touch("ended", x, y);
        _eng->advance(20);
        return true;
    }
    bool wait_for(const std::function<bool()>& cond, int64_t timeout_ms) {
        for (int64_t t = 0; !cond(); t += 20) {
            if (t >= timeout_ms) return false;
            _eng->advance(20);
        }
        return true;
    }

private:
    std::unique_ptr<platform::engine> _eng;
    std::unique_ptr<game::main_app> _app;
};

// 100 ms before the first key, 80 ms between keys, 160 ms for the last to settle.
int64_t pop_in_ms(int keys) { return 100 + (keys - 1) * 80 + 160; }

void bm_guess_frame_during_key_pop_in(benchmark::State& state) {
    std::string data = fresh_dir("kx_bench_play_frames");
    auto game = std::make_unique<game_in_process>("normal", data);
    // A regular round: the guide round's tutorial would cover the keys.
    game->fw().set_app_value("noFirstUser", true);
    auto r = platform::make_sdl_renderer(640, 1136, true, "");
    if (!r) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    auto& eng = game->eng();
    platform::frame_view view{eng.stage().get(), eng.native_layer().get(), eng.content_width(),
                              eng.content_height(), eng.background};
    auto enter_round = [&]() {
        if (eng.scenes().current_name() == "scn_guess") {
            game->tap("btn_back");
            game->wait_for([&] { return eng.scenes().current_name() == "scn_mainmenu"; }, 2000);
            eng.advance(300);
        }
        game->tap("btn_start");
        return game->wait_for([&] { return eng.scenes().current_name() == "scn_guess"; }, 2000);
    };
    if (!enter_round()) {
        state.SkipWithError("the start button does not lead to the guess scene");
        return;
    }
    const int64_t frame_ms = 1000 / eng.config().fps;
    const int64_t window = pop_in_ms(14);
    int64_t entered = eng.now();
    bool keys_seen = false;
    std::vector<double> frames_ms;
    for (auto _ : state) {
        if (eng.now() - entered > window) {
            if (!enter_round()) {
                state.SkipWithError("the guess scene could not be entered again");
                break;
            }
            entered = eng.now();
        }
        auto t0 = std::chrono::steady_clock::now();
        eng.advance(frame_ms);
        r->draw(view);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000);
        frames_ms.push_back(ms);
        keys_seen = keys_seen || game->shown("btn_key1");
    }
    if (!keys_seen) state.SkipWithError("the guess scene showed no keys");
    state.counters["median_ms"] = percentile(frames_ms, 0.5);
    state.counters["p99_ms"] = percentile(frames_ms, 0.99);
    game.reset();
    fs::remove_all(data);
}
BENCHMARK(bm_guess_frame_during_key_pop_in)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench_once::times(600));

// ---- Whole processes

std::string game_binary() { return (fs::read_symlink("/proc/self/exe").parent_path() / "guessgame").string(); }

struct process_result {
    bool ok = false;
    double wall_ms = 0;
    long max_rss_kb = 0;
};

// Runs the game headless on the virtual clock with a play script on a fresh data folder.
process_result run_script(const std::string& gametype, const std::string& script, const std::string& dir) {
    std::string data = dir + "/data", script_file = dir + "/script.play";
    fs::remove_all(data);
    std::ofstream(script_file) << script;
    std::string bin = game_binary();
    std::vector<std::string> args = {bin,    "--app",  "apps/" + gametype, "--data", data,
                                     "--headless", "--fast", "--play", script_file};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    process_result res;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            res.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            res.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            res.max_rss_kb = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    return res;
}

nlohmann::json read_json(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Whether the dump shows a visible object with the id.
bool dump_shows(const nlohmann::json& node, const std::string& id) {
    if (node.value("id", "") == id && node.value("visible", false)) return true;
    if (node.contains("children"))
        for (auto& c : node["children"])
            if (dump_shows(c, id)) return true;
    return false;
}

// The first text at or below the visible object with the id, empty when there is none.
std::string dump_text(const nlohmann::json& node, const std::string& id, bool inside = false) {
    inside = inside || (node.value("id", "") == id && node.value("visible", false));
    if (inside && node.contains("text") && !node["text"].get<std::string>().empty()) return node["text"];
    if (node.contains("children"))
        for (auto& c : node["children"])
            if (auto t = dump_text(c, id, inside); !t.empty()) return t;
    return {};
}

// One process per iteration; the script is first run once with a dump that must show
// check_id, so the figure is never that of a game that stopped short.
void time_script(benchmark::State& state, const std::string& name, const std::string& steps,
                 const std::string& check_id) {
    std::string dir = fresh_dir("kx_bench_play_" + name);
    auto probe = run_script("normal", steps + "dump " + dir + "/probe.json\nquit\n", dir);
    if (!probe.ok || !dump_shows(read_json(dir + "/probe.json")["stage"], check_id)) {
        state.SkipWithError(("the script does not reach " + check_id).c_str());
        return;
    }
    std::string shot = dir + "/frame.png";
    for (auto _ : state) {
        auto res = run_script("normal", steps + "screenshot " + shot + "\nquit\n", dir);
        if (!res.ok) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
    fs::remove_all(dir);
}

void bm_start_to_main_menu_frame(benchmark::State& state) {
    // One frame: the menu is the first scene the entry script shows.
    time_script(state, "menu", "wait 17\n", "btn_start");
}
BENCHMARK(bm_start_to_main_menu_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_once::times(20));

void bm_start_to_first_round_keys(benchmark::State& state) {
    // A fresh install: the start button opens the guide round; then its keys pop in.
    time_script(state, "keys", "wait 100\ntap btn_start\nwait " + std::to_string(pop_in_ms(14) + 100) + "\n",
                "btn_key1");
}
BENCHMARK(bm_start_to_first_round_keys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_once::times(20));

// Five rounds of "mirror" from a fresh install: the guide round by the keys its tutorial
// points at, then the stage's first four levels typed by the keys' captions (their answers
// have no letter twice, so a caption never names a letter already in the grid).
std::string five_rounds_script(const std::string& dump) {
    std::string src = KX_SOURCE_DIR;
    auto guide = read_json(src + "/apps/mirror/res/dat/guide.jsn");
    auto levels = read_json(src + "/apps/mirror/kobaltix_app/level/levels.jsn");
    std::string s = "wait 300\ntap btn_start\nwait 4000\n";
    std::string guide_title = guide["1"].value("title", "");
    int slot = 0;
    for (char c : guide_title)
        if (c != ' ') s += "tap btn_key" + std::to_string(++slot) + "\nwait 300\n";
    s += "wait 2500\nkey back\nwait 2500\n";
    for (int level = 1; level <= 4; ++level) {
        for (char c : levels[std::to_string(level)].value("title", "")) s += std::string("tap-text ") + c + "\nwait 200\n";
        s += "wait 2500\nkey back\nwait 2500\n";
    }
    return s + "dump " + dump + "\nquit\n";
}

void bm_peak_memory_of_five_rounds(benchmark::State& state) {
    std::string dir = fresh_dir("kx_bench_play_rss");
    std::string dump = dir + "/after.json";
    process_result last;
    for (auto _ : state) {
        last = run_script("mirror", five_rounds_script(dump), dir);
        if (!last.ok) {
            state.SkipWithError("the five-round script failed");
            break;
        }
    }
    // After the guide round and four levels, the fifth level is on screen.
    auto after = read_json(dump);
    if (last.ok && dump_text(after["stage"], "lbl_title") != "LEVEL 5")
        state.SkipWithError("the script did not solve five rounds");
    state.counters["max_rss_mb"] = last.max_rss_kb / 1024.0;
    fs::remove_all(dir);
}
BENCHMARK(bm_peak_memory_of_five_rounds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench_once::times(3));

}  // namespace

BENCHMARK_MAIN();
