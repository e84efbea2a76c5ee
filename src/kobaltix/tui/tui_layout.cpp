#include "kobaltix/tui/tui_layout.h"

#include "kobaltix/core/values.h"

#include <cmath>

namespace kx::tui_layout {

namespace {

double at(const nlohmann::json& list, size_t i) { return list.is_array() && i < list.size() ? number_or(list[i]) : 0; }

// A mode or unit code of a position or size: a small whole number. One out of any code's
// range (1e10 would not even fit an int) reads as a missing one, 0.
int code_at(const nlohmann::json& list, size_t i) {
    double v = at(list, i);
    return std::fabs(v) < 1000 ? static_cast<int>(v) : 0;
}

// One axis of the four-number form: 0 from the near edge, 1 from the far edge, 2 percent
// from the near edge. The near edge of x is the left one, of y the bottom one.
double x_by_unit(double x, int unit, double w) {
    switch (unit) {
        case 1: return w - x;
        case 2: return x * w / 100;
        default: return x;
    }
}

double y_by_unit(double y, int unit, double h) {
    switch (unit) {
        case 1: return y;
        case 2: return h - y * h / 100;
        default: return h - y;
    }
}

platform::point by_mode(double x, double y, int mode, extent p) {
    switch (mode) {
        case 0:
        case 5: return {x, p.height - y};
        case 2: return {p.width - x, y};
        case 3: return {p.width - x, p.height - y};
        case 4: return {x * p.width / 100, p.height - y * p.height / 100};
        default: return {x, y};  // 1, and any mode the format does not know
    }
}

}  // namespace

platform::point position_in(const nlohmann::json& pos, extent parent) {
    const nlohmann::json& list = pos.is_array() ? pos : nlohmann::json::array({0, 0, 0});
    double x = at(list, 0), y = at(list, 1);
    if (list.size() == 3) return by_mode(x, y, code_at(list, 2), parent);
    int xunit = code_at(list, 2), yunit = code_at(list, 3);
    return {x_by_unit(x, xunit, parent.width), y_by_unit(y, yunit, parent.height)};
}

platform::point position_by_mode(const nlohmann::json& pos, extent parent) {
    return by_mode(at(pos, 0), at(pos, 1), code_at(pos, 2), parent);
}

std::optional<extent> size_in(const nlohmann::json& size, extent p) {
    if (!size.is_array()) return extent{};
    double w = at(size, 0), h = at(size, 1);
    switch (code_at(size, 2)) {
        case 0: return extent{w, h};
        case 1: return extent{w * p.width / 100, h * p.height / 100};
        case 2: return extent{p.width - w, p.height - h};
        case 3: return extent{w * p.width / 100, h};
        case 4: return extent{w, h * p.height / 100};
        default: return std::nullopt;
    }
}

extent plain_size(const nlohmann::json& size) { return {at(size, 0), at(size, 1)}; }

platform::point pair_of(const nlohmann::json& pair, double fallback) {
    auto one = [&](size_t i) { return pair.is_array() && i < pair.size() ? number_or(pair[i], fallback) : fallback; };
    return {one(0), one(1)};
}

}  // namespace kx::tui_layout
