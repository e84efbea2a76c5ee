// What the promotion bar costs a frame of the main menu: the loop thread's CPU for one
// frame (the engine's step, the bar's scroll among it, and building the draw with the
// null-sink renderer) with the bar up and scrolling and without it. The two are measured in
// alternating blocks of frames so that the machine's drift falls on both alike; the first
// frames after the bar comes up (its pictures loaded, the caches warming) are left out, as
// the cost of a show rather than of a frame with the bar.
//
// Counters: median and 99th percentile of each, and the rises the bar brings
// (xbar_median_rise_pct and xbar_p99_rise_pct, to stay below 10).
#include "support/game_driver.h"

#include "bench_once.h"
#include "frame_figures.h"
#include "kobaltix/ads/mod_ad_xbar.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using frame_figures::percentile;

void bm_menu_frame_xbar(benchmark::State& state) {
    const int blocks = bench_once::size(40, 2), frames_per_block = bench_once::size(100, 8);
    constexpr int settle_frames = 5;
    for (auto _ : state) {
        auto sink = platform::make_null_sink_renderer(640, 1136);
        if (!sink) {
            state.SkipWithError("no renderer");
            return;
        }
        test::game_driver game("normal");
        game.start();
        game.advance(500);
        auto& eng = game.eng();
        auto& xbar = game.modules().get<kx::mod_ad_xbar>();
        platform::scene* menu = eng.scenes().current();
        if (!menu || game.scene() != "scn_mainmenu") {
            state.SkipWithError("no main menu");
            return;
        }
        kx::ad_scene scene(*menu);
        auto draw = [&] {
            sink->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(),
                        eng.background});
        };
        auto show = [&] {
            // The place lets the bar through from its second evaluation on.
            for (int tries = 0; tries < 3 && !xbar.xbar_group(); ++tries) xbar.show(scene, "home", {});
        };
        bool shown = false;
        auto t = frame_figures::time_on_and_off(eng, draw, blocks, frames_per_block, settle_frames, [&] { xbar.hide(); },
                                                [&] {
                                                    show();
                                                    shown = shown || xbar.xbar_group() != nullptr;
                                                });
        const auto &off = t.off, &on = t.on;
        if (!shown) {
            state.SkipWithError("the shipped data shows no promotion bar at \"home\"");
            return;
        }
        double med_off = percentile(off, 0.5), med_on = percentile(on, 0.5);
        double p99_off = percentile(off, 0.99), p99_on = percentile(on, 0.99);
        state.counters["frames_each"] = static_cast<double>(off.size());
        state.counters["off_median_ms"] = med_off;
        state.counters["on_median_ms"] = med_on;
        state.counters["off_p99_ms"] = p99_off;
        state.counters["on_p99_ms"] = p99_on;
        state.counters["xbar_median_rise_pct"] = med_off > 0 ? (med_on / med_off - 1) * 100 : 0;
        state.counters["xbar_p99_rise_pct"] = p99_off > 0 ? (p99_on / p99_off - 1) * 100 : 0;
    }
}
BENCHMARK(bm_menu_frame_xbar)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
