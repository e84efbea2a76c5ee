// A long session as a player has it: rounds played one after another by tapping the letter
// keys (as the tests' game driver does), every frame drawn.
//
// frame_cpu: the loop thread's CPU for each frame of a round (input, timers, transitions,
// scene work and building the draw) with the null-sink renderer, which builds every batch and
// texture but leaves the rasterising out. Median, 99th percentile and maximum over all frames,
// and the first frame of each round (the one that loads the round) on its own. Frames follow
// each other on the virtual clock at once; after each, the picture decoding worker is given
// what is left of a frame's period, as a real frame loop leaves it, and the main menu is up a
// second before start is tapped.
//
// memory_500_rounds: resident memory after round 50 and after round 500 of "riddle" (whose one
// stage starts again after its last round, so the session never ends), every frame drawn off
// screen by the SDL renderer at a phone's 640 x 1136 pixels.
#include "support/game_driver.h"

#include "platform/core/image_info.h"

#include "bench_once.h"
#include "frame_figures.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using frame_figures::percentile;
using frame_figures::thread_cpu_ms;

// A frame's share of a second at 60 frames a second.
constexpr int frame_period_ms = 16;
// How long the main menu is up before start is tapped: a player reads it a moment.
constexpr int64_t menu_look_ms = 1000;

double wall_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double resident_mb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The round's picture on screen: a new one means a new round was loaded in that frame.
platform::object_ptr round_picture(const platform::group& g) {
    for (const auto& c : g.children()) {
        if (!c->visible) continue;
        if (c->kind() == platform::node_kind::image &&
            static_cast<const platform::image&>(*c).path.find("/level/") != std::string::npos)
            return c;
        if (auto* sub = dynamic_cast<const platform::group*>(c.get()))
            if (auto hit = round_picture(*sub)) return hit;
    }
    return nullptr;
}

// Plays rounds from the main menu on, `each_round` after every round closed. False (with the
// reason as the bench's error) when a round cannot be played.
class session {
public:
    // engine_draws: the engine draws each frame itself; else the caller draws (and times it).
    session(const char* gametype, std::unique_ptr<platform::renderer> r, bool engine_draws)
        : _game(gametype), _renderer(std::move(r)) {
        _game.start();
        if (engine_draws) _game.eng().set_renderer(_renderer.get());
    }
    ~session() { _game.eng().set_renderer(nullptr); }

    test::game_driver& game() { return _game; }
    void draw() {
        auto& eng = _game.eng();
        _renderer->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(),
                         eng.background});
    }

    bool play(int rounds, benchmark::State& state, const std::function<void(int)>& each_round) {
        if (!_game.tap("btn_start") || !_game.wait_for([&] { return _game.scene() == "scn_guess"; }, 3000)) {
            state.SkipWithError("the start button does not lead to the guess scene");
            return false;
        }
        _game.advance(500);
        for (int n = 1; n <= rounds; ++n) {
            auto solved = _game.solve_round();
            auto closed = solved ? _game.close_complete() : solved;
            if (!closed || !_game.wait_for([&] { return _game.scene() == "scn_guess"; }, 3000)) {
                state.SkipWithError(("round " + std::to_string(n) + ": " + closed.message()).c_str());
                return false;
            }
            // A level group's end brings its level-up, whose continue loads the next round.
            if (_game.wait_for([&] { return _game.popup_open("pop_levelup"); }, 300)) {
                _game.advance(300);
                if (!_game.tap("btn_continue") ||
                    !_game.wait_for([&] { return !_game.popup_open("pop_levelup"); }, 1000)) {
                    state.SkipWithError(("round " + std::to_string(n) + ": the level-up does not close").c_str());
                    return false;
                }
                _game.advance(600);
            }
            _game.advance(300);
            each_round(n);
        }
        return true;
    }

private:
    test::game_driver _game;
    std::unique_ptr<platform::renderer> _renderer;
};

struct frame_times {
    std::vector<double> cpu, update, draw, wall;
    void add(double u, double d, double w) {
        update.push_back(u);
        draw.push_back(d);
        cpu.push_back(u + d);
        wall.push_back(w);
    }
};

void bm_frame_cpu(benchmark::State& state, const char* gametype) {
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto sink = platform::make_null_sink_renderer(640, 1136);
        if (!sink) {
            state.SkipWithError("no renderer");
            return;
        }
        session s(gametype, std::move(sink), false);
        auto& eng = s.game().eng();
        s.draw();  // the main menu, drawn as the game starts
        s.game().advance(menu_look_ms);  // a player looks at the menu a moment before starting
        frame_times all, first;
        platform::object_ref picture;  // a weak reference: a new picture may take the old one's address
        // The engine's own stepping, one frame at a time, its update and its draw timed apart.
        s.game().advance_by = [&](int64_t ms) {
            auto* vc = eng.virtual_time();
            int64_t target = vc->now_ms() + ms;
            for (;;) {
                int64_t next = eng.frame_time(eng.frame_count());
                if (next > target) break;
                if (next > vc->now_ms()) vc->set(next);
                double c0 = thread_cpu_ms(), w0 = wall_ms();
                eng.frame();
                double c1 = thread_cpu_ms();
                s.draw();
                double c2 = thread_cpu_ms(), w = wall_ms() - w0;
                all.add(c1 - c0, c2 - c1, w);
                auto shown = round_picture(*eng.stage());
                if (shown && shown != picture.lock()) first.add(c1 - c0, c2 - c1, w);
                picture = shown;
                // A real frame is followed by the rest of its period, which the decoding
                // worker has for the pictures asked for ahead; the virtual clock's frames
                // follow each other at once.
                platform::wait_for_prefetched_pictures(frame_period_ms);
            }
            vc->set(target);
        };
        // From the frame that builds the first round's scene on.
        if (!s.play(rounds, state, [](int) {})) return;
        auto over_2ms = std::count_if(all.cpu.begin(), all.cpu.end(), [](double ms) { return ms > 2; });
        state.counters["frames"] = static_cast<double>(all.cpu.size());
        state.counters["over_2ms"] = static_cast<double>(over_2ms);
        state.counters["median_ms"] = percentile(all.cpu, 0.5);
        state.counters["p99_ms"] = percentile(all.cpu, 0.99);
        state.counters["max_ms"] = percentile(all.cpu, 1);
        state.counters["rounds"] = static_cast<double>(first.cpu.size());
        state.counters["first_median_ms"] = percentile(first.cpu, 0.5);
        state.counters["first_max_ms"] = percentile(first.cpu, 1);
        // The two parts apart: the game's update, and the renderer's building of the draw.
        state.counters["update_max_ms"] = percentile(all.update, 1);
        state.counters["draw_median_ms"] = percentile(all.draw, 0.5);
        state.counters["draw_p99_ms"] = percentile(all.draw, 0.99);
        state.counters["draw_max_ms"] = percentile(all.draw, 1);
        state.counters["first_draw_median_ms"] = percentile(first.draw, 0.5);
        state.counters["first_draw_max_ms"] = percentile(first.draw, 1);
        state.counters["wall_p99_ms"] = percentile(all.wall, 0.99);
    }
}
BENCHMARK_CAPTURE(bm_frame_cpu, riddle, "riddle")->Arg(bench_once::size(100, 2))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(bm_frame_cpu, normal, "normal")->Arg(bench_once::size(20, 2))->Iterations(1)->Unit(benchmark::kSecond);

void bm_memory_500_rounds(benchmark::State& state) {
    for (auto _ : state) {
        auto target = platform::make_sdl_renderer(640, 1136, true, "");
        if (!target) {
            state.SkipWithError("no off-screen renderer");
            return;
        }
        session s("riddle", std::move(target), true);
        const int early = bench_once::size(50, 2), late = bench_once::size(500, 4);
        double at_50 = 0, at_500 = 0, peak_step = 0;
        bool ok = s.play(late, state, [&](int n) {
            double mb = resident_mb();
            if (n == early) at_50 = mb;
            if (n == late) at_500 = mb;
            if (n % early == 0) std::fprintf(stderr, "round %d: %.1f MB\n", n, mb);
            if (n > early) peak_step = std::max(peak_step, mb - at_50);
        });
        if (!ok) return;
        state.counters["rss_50_mb"] = at_50;
        state.counters["rss_500_mb"] = at_500;
        state.counters["growth_mb"] = at_500 - at_50;
        state.counters["most_over_50_mb"] = peak_step;
    }
}
BENCHMARK(bm_memory_500_rounds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
