#pragma once
// A screenshot read back for its colours, looked at in content units: a picture drawn at
// `density` device pixels per unit is probed where the layout put things.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

namespace test {

struct rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, const rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline ::testing::AssertionResult near(const rgb& got, const rgb& want, int tol = 8) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

class screen_shot {
public:
    explicit screen_shot(const std::string& path, int density = 1) : _s(nullptr, SDL_FreeSurface), _density(density) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            _s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(raw);
        }
    }
    bool ok() const { return _s != nullptr; }
    rgb at(double x, double y) const {
        int px = std::clamp(static_cast<int>(x * _density), 0, _s->w - 1);
        int py = std::clamp(static_cast<int>(y * _density), 0, _s->h - 1);
        auto* p = static_cast<const uint8_t*>(_s->pixels) + py * _s->pitch + px * 4;
        return {p[0], p[1], p[2]};
    }

private:
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> _s;
    int _density;
};

}  // namespace test
