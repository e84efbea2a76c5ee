#pragma once
// What the frame benches measure with: the loop thread's own CPU time, and a percentile
// of the times taken.
#include <time.h>

#include <algorithm>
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

}  // namespace frame_figures
