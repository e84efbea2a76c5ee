#pragma once
// The tests run every bench once, so that none stops building or running unnoticed: with
// KX_BENCH_ONCE in the environment, a bench's fixed counts shrink to one and its sizes to a
// token few. The figures of such a run mean nothing.
#include <cstdlib>

namespace bench_once {

inline bool on() { return std::getenv("KX_BENCH_ONCE") != nullptr; }
inline int times(int n) { return on() ? 1 : n; }
inline int size(int full, int token) { return on() ? token : full; }

}  // namespace bench_once
