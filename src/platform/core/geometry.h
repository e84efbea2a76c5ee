#pragma once
// Plain 2D maths of the display tree: points, boxes and affine transforms.
#include <algorithm>
#include <cmath>

namespace platform {

struct point {
    double x = 0, y = 0;
};

struct box {
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    double width() const { return x_max - x_min; }
    double height() const { return y_max - y_min; }
    bool contains(double x, double y) const { return x >= x_min && x <= x_max && y >= y_min && y <= y_max; }
    bool empty() const { return x_max < x_min || y_max < y_min; }
};

// Empty box that any union replaces.
inline box no_box() { return {1, 1, 0, 0}; }

inline box box_union(const box& a, const box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x_min, b.x_min), std::min(a.y_min, b.y_min), std::max(a.x_max, b.x_max),
            std::max(a.y_max, b.y_max)};
}

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static affine make(double x, double y, double x_scale, double y_scale, double rotation_deg) {
        double r = rotation_deg * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs * x_scale, sn * x_scale, -sn * y_scale, cs * y_scale, x, y};
    }
    point apply(point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: apply o first, then this.
    affine operator*(const affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double det() const { return a * d - b * c; }
    bool invertible() const { return std::abs(det()) > 1e-12; }
    affine inverse() const {
        double k = det();
        if (std::abs(k) < 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    box apply(const box& bx) const {
        point p[4] = {apply(point{bx.x_min, bx.y_min}), apply(point{bx.x_max, bx.y_min}),
                      apply(point{bx.x_min, bx.y_max}), apply(point{bx.x_max, bx.y_max})};
        box out{p[0].x, p[0].y, p[0].x, p[0].y};
        for (auto& q : p) {
            out.x_min = std::min(out.x_min, q.x);
            out.y_min = std::min(out.y_min, q.y);
            out.x_max = std::max(out.x_max, q.x);
            out.y_max = std::max(out.y_max, q.y);
        }
        return out;
    }
};

struct color {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1
    bool operator==(const color&) const = default;

    // From components of 0 to 255, as layouts and the framework's own look give them.
    static constexpr color from_255(double r, double g, double b, double a = 255) {
        return {static_cast<float>(r / 255), static_cast<float>(g / 255), static_cast<float>(b / 255),
                static_cast<float>(a / 255)};
    }
};

}  // namespace platform
