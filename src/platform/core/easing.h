#pragma once
// Easing curves: pure functions from progress 0..1 to eased progress (which may leave
// 0..1 for back and elastic). Transitions and timelines apply them.
#include <string>

namespace platform {

using easing_fn = double (*)(double);

namespace easing {
double linear(double p);
double in_quad(double p);
double out_quad(double p);
double in_out_quad(double p);
double in_sine(double p);
double out_sine(double p);
double in_out_sine(double p);
double in_back(double p);
double out_back(double p);
double in_out_back(double p);
double out_in_back(double p);
double in_elastic(double p);
double out_elastic(double p);
double in_out_elastic(double p);
double in_bounce(double p);
double out_bounce(double p);
double in_out_bounce(double p);
}  // namespace easing

// By the engine's names: "linear", "inQuad", "outQuad", "inOutQuad", "inSine", ...,
// "outInBack". An unknown name gives nullptr.
easing_fn easing_by_name(const std::string& name);

}  // namespace platform
