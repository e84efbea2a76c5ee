#pragma once
// What the frame benches measure with: the loop thread's own CPU time, a percentile of the
// times taken, and frames timed with something off and on in alternating blocks.
#include "platform/services/engine.h"

#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace frame_figures {

inline double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The nearest-rank percentile, p from 0 to 1; 0 for no times.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Frame times (the engine's step and `draw`, in loop-thread CPU) of `blocks` pairs of
// blocks: one after `turn_off`, one after `turn_on`. Alternating lets the machine's drift fall
// on both alike. The first `settle` frames of each block are left out of off and on (the
// cost of a change rather than of a frame); those after turning on are kept in `settling`.
struct on_off_times {
    std::vector<double> off, on, settling;
};

inline on_off_times time_on_and_off(platform::engine& eng, const std::function<void()>& draw, int blocks,
                                    int frames_per_block, int settle, const std::function<void()>& turn_off,
                                    const std::function<void()>& turn_on) {
    on_off_times t;
    auto run_block = [&](std::vector<double>& into, std::vector<double>* settling) {
        auto* vc = eng.virtual_time();
        for (int f = 0; f < frames_per_block; ++f) {
            vc->set(eng.frame_time(eng.frame_count()));
            double c0 = thread_cpu_ms();
            eng.frame();
            draw();
            double ms = thread_cpu_ms() - c0;
            if (f >= settle) into.push_back(ms);
            else if (settling) settling->push_back(ms);
        }
    };
    draw();  // textures of the screen are made once, before either is timed
    for (int b = 0; b < blocks; ++b) {
        turn_off();
        run_block(t.off, nullptr);
        turn_on();
        run_block(t.on, &t.settling);
    }
    turn_off();
    return t;
}

}  // namespace frame_figures
