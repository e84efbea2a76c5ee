// What a house banner costs a frame of the guess scene: the loop thread's CPU for one frame
// (the engine's step and building its draw with the null-sink renderer, which builds every
// batch and texture but leaves the rasterising out), with the banner slot showing the
// shipped house banner and without it. The two are measured in alternating blocks of frames
// so that the machine's drift falls on both alike; every frame is drawn. The first frames of
// each block, which follow the banner's coming or going (its picture loaded, the caches
// warming to the changed tree), are kept apart: they are the cost of a show, not of a frame
// with a banner on screen.
//
// Counters: median and 99th percentile of each, the rise of the 99th percentile that the
// banner brings (banner_p99_rise_pct, to stay below 10), and the most a frame after a show
// and the settling frames after it took (show_frame_max_ms).
#include "support/game_driver.h"

#include "bench_once.h"
#include "frame_figures.h"
#include "kobaltix/ads/mod_ad_banner.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using frame_figures::percentile;

void bm_guess_frame_banner(benchmark::State& state) {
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
        if (!game.tap("btn_start") || !game.wait_for([&] { return game.scene() == "scn_guess"; }, 3000)) {
            state.SkipWithError("the start button does not lead to the guess scene");
            return;
        }
        game.advance(1000);  // the round's entrance has played
        auto& eng = game.eng();
        auto& banner = game.modules().get<kx::mod_ad_banner>();
        platform::scene* guess = eng.scenes().current();
        if (!guess) {
            state.SkipWithError("no guess scene");
            return;
        }
        kx::ad_scene scene(*guess);
        auto draw = [&] {
            sink->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(),
                        eng.background});
        };
        bool shown = false;
        auto t = frame_figures::time_on_and_off(
            eng, draw, blocks, frames_per_block, settle_frames, [&] { banner.hide(); },
            [&] {
                banner.show(scene, "game", {});
                shown = shown || eng.stage()->find("kx_banner_bko") != nullptr;
            });
        const auto &off = t.off, &on = t.on, &settling = t.settling;
        if (!shown) {
            state.SkipWithError("the shipped data shows no house banner at \"game\"");
            return;
        }
        double p99_off = percentile(off, 0.99), p99_on = percentile(on, 0.99);
        state.counters["frames_each"] = static_cast<double>(off.size());
        state.counters["off_median_ms"] = percentile(off, 0.5);
        state.counters["on_median_ms"] = percentile(on, 0.5);
        state.counters["off_p99_ms"] = p99_off;
        state.counters["on_p99_ms"] = p99_on;
        state.counters["banner_p99_rise_pct"] = p99_off > 0 ? (p99_on / p99_off - 1) * 100 : 0;
        state.counters["show_frame_max_ms"] = percentile(settling, 1);
    }
}
BENCHMARK(bm_guess_frame_banner)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
