#pragma once
// What the fuzz targets share: a fresh framework world per input, and a check that stops
// the run when an invariant breaks (libFuzzer and the corpus replay both see the abort).
#include "kobaltix/fw_env.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline std::string bytes_of(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// An invariant the code must keep whatever the input.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
