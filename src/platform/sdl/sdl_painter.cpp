/*
 * Draws a tree of display objects through an SDL renderer. Between begin_frame and end_frame,
 * paint walks the tree depth first, carrying transform and alpha down, and the shapes it meets
 * become vertices in one pending batch. A change of texture, blend, clip or target sends that
 * batch first, so paint order holds while like neighbours share a draw call. Masked objects and
 * turned clips are drawn into a spare texture, read back, cut by their coverage and laid on the
 * outer target. With sending off, the walk still runs but its batches are dropped.
 */
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {


// Rounds to the nearest step: 0.5 gives 128, and anything below about 0.002 gives 0.
uint8_t to_u8(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

SDL_Color to_sdl(const color& c, float alpha) { return {to_u8(c.r), to_u8(c.g), to_u8(c.b), to_u8(c.a * alpha)}; }

// The same numbers local_transform() gives, without the trigonometry for the common unrotated case.
affine local_of(const display_object& o) {
    if (o.rotation == 0) return {o.x_scale, 0, 0, o.y_scale, o.x, o.y};
    return o.local_transform();
}

// The offset is in the object's own units, so it goes through the scale and turn of m first: with
// scale 2 and tx 10, an origin at x 5 gives tx 20.
affine shifted(const affine& m, point o) {
    if (o.x == 0 && o.y == 0) return m;
    affine out = m;
    out.tx += m.a * o.x + m.c * o.y;
    out.ty += m.b * o.x + m.d * o.y;
    return out;
}

// True when the object's alpha byte comes out 0 in a blend where that leaves the target as it
// was: its picture or text need not be made for it. An object that is fading in starts so (the
// full-screen ad grows from almost nothing), and its picture is decoded by its first visible frame.
bool draws_nothing(float a, blend_mode blend) {
    // Multiply and screen are left out because they use the source colour without weighting it by
    // alpha, so a source with alpha 0 can still change the target.
    return to_u8(a) == 0 && (blend == blend_mode::normal || blend == blend_mode::add);
}

// Mirrored objects pass, but a quarter turn does not, although its box stays upright: b and c are
// then not 0.
bool axis_aligned(const affine& m) { return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9; }

// The clamp keeps the cast within int. Halves go up on both sides of zero, 2.5 to 3 and -2.5 to
// -2, so rounding does not change direction at the origin.
int to_pixel(double v) { return static_cast<int>(std::floor(std::clamp(v, -1e7, 1e7) + 0.5)); }

// Edges are rounded, not the size, so boxes that share an edge meet without gap or overlap: 0.4 to
// 10.6 covers pixels 0 to 11, and a neighbour starting at 10.6 starts at 11.
SDL_Rect pixel_rect(const box& b) {
    if (b.empty()) return {0, 0, 0, 0};
    int x0 = to_pixel(b.x_min), y0 = to_pixel(b.y_min), x1 = to_pixel(b.x_max), y1 = to_pixel(b.y_max);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// False when the two do not overlap.
bool clip_to(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

box grown(const box& b, double d) { return {b.x_min - d, b.y_min - d, b.x_max + d, b.y_max + d}; }

// A rounded rectangle's edge, clockwise from the top-left corner's left end, n + 1 points a
// corner. Radius 0 repeats each corner, so an outline and its inset always pair point by point.
void outline(const box& b, double radius, int n, std::vector<point>& out) {
    out.clear();
    // Opposite corners cannot overlap: radius 50 on a 40 by 100 box becomes 20.
    double r = std::clamp(radius, 0.0, std::min(b.width(), b.height()) / 2);
    const double cx[4] = {b.x_min + r, b.x_max - r, b.x_max - r, b.x_min + r};
    const double cy[4] = {b.y_min + r, b.y_min + r, b.y_max - r, b.y_max - r};
    for (int corner = 0; corner < 4; ++corner) {
        // Angle 180 points left, and with y growing downwards larger angles run clockwise, so the
        // first corner goes from its left end to its top.
        double start = (180.0 + 90.0 * corner) * M_PI / 180.0;
        for (int k = 0; k <= n; ++k) {
            double t = start + (n ? (M_PI / 2) * k / n : 0.0);
            out.push_back({cx[corner] + r * std::cos(t), cy[corner] + r * std::sin(t)});
        }
    }
}

SDL_BlendMode sdl_blend(blend_mode b) {
    switch (b) {
        case blend_mode::normal: return SDL_BLENDMODE_BLEND;
        case blend_mode::add: return SDL_BLENDMODE_ADD;
        case blend_mode::multiply: return SDL_BLENDMODE_MUL;
        case blend_mode::screen:
            // Gives src + dst * (1 - src), so 0.5 over 0.5 becomes 0.75; the target's alpha stays
            // as it is.
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDOPERATION_ADD);
    }
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

tree_painter::tree_painter(SDL_Renderer* r, texture_cache& textures, int w, int h, bool send)
    : _r(r), _textures(textures), _width(w), _height(h), _send(send) {
    _verts.reserve(4096 * 4);
    _indices.reserve(4096 * 6);
}

// The layer textures belong to the renderer, so the painter has to be destroyed while the renderer
// still exists.
tree_painter::~tree_painter() {
    for (auto& l : _layers)
        for (SDL_Texture* t : {l.color, l.coverage, l.upload})
            if (t) SDL_DestroyTexture(t);
}

void tree_painter::begin_frame(SDL_Texture* target, double raster_scale) {
    _raster_scale = raster_scale;
    _depth = 0;
    // The first clip is the whole frame and must be in place before use_target, which applies the
    // top of the stack.
    _clips.assign(1, SDL_Rect{0, 0, _width, _height});
    use_target(target);
}

void tree_painter::paint_tree(const group& root, const affine& to_pixels) { paint(root, to_pixels, 1.0f); }

// Sends the last batch, which nothing else would push out, and lifts the clip so that later
// drawing on the renderer is not limited by it.
void tree_painter::end_frame() {
    flush();
    if (_send) SDL_RenderSetClipRect(_r, nullptr);
}

// ---- the walk

void tree_painter::paint(const display_object& o, const affine& parent, float alpha) {
    if (!o.visible) return;
    // Alpha multiplies down the tree: a child at 0.5 in a group at 0.5 is drawn at 0.25. At 0 the
    // whole subtree is skipped.
    float a = alpha * static_cast<float>(std::clamp(o.alpha, 0.0, 1.0));
    if (a <= 0) return;
    affine m = parent * local_of(o);
    if (o.mask) paint_masked(o, m, a);
    else paint_node(o, m, a, o.blend);
}

void tree_painter::paint_node(const display_object& o, const affine& m, float a, blend_mode blend) {
    switch (o.kind()) {
        // A group hands no blend on; its children paint with their own.
        case node_kind::group: paint_children(static_cast<const group&>(o), m, a); return;
        case node_kind::container: paint_container(static_cast<const container&>(o), m, a, blend); return;
        case node_kind::rect:
        case node_kind::rounded_rect: paint_rect(static_cast<const rect&>(o), m, a, blend); return;
        case node_kind::line: paint_line(static_cast<const line&>(o), m, a, blend); return;
        case node_kind::image:
        case node_kind::sprite: paint_image(static_cast<const image&>(o), m, a, blend); return;
        case node_kind::text: paint_text(static_cast<const text&>(o), m, a, blend); return;
        case node_kind::emitter: paint_emitter(static_cast<const emitter&>(o), m, a, blend); return;
    }
}

void tree_painter::paint_children(const group& g, const affine& m, float a) {
    affine cm = shifted(m, g.child_origin());
    for (const auto& c : g.children()) paint(*c, cm, a);
}

// An upright clip is just a tighter clip rectangle, and when it misses the current one the
// children are not walked at all.
void tree_painter::paint_container(const container& c, const affine& m, float a, blend_mode blend) {
    box clip = c.clip_box();
    if (axis_aligned(m)) {
        SDL_Rect r;
        if (!clip_to(pixel_rect(m.apply(clip)), _clips.back(), r)) return;
        push_clip(r);
        paint_children(c, m, a);
        pop_clip();
        return;
    }
    // A turned or sheared clip is no rectangle of the target: its quad limits a layer.
    paint_layered(c, m, a, coverage_quad{nullptr, m, clip}, m.apply(clip), true);
}

// ---- shapes and pictures

void tree_painter::paint_rect(const rect& r, const affine& m, float a, blend_mode blend) {
    box b = r.local_bounds();
    double radius = r.kind() == node_kind::rounded_rect ? static_cast<const rounded_rect&>(r).corner_radius : 0;
    double px_per_unit = std::sqrt(std::abs(m.det()));
    // About one segment for two pixels of radius, from 1 to 16, so corners stay round when
    // enlarged: radius 12 at scale 1 takes 7, radius 40 is held at 16. A plain rectangle has n 0.
    int n = radius > 0 ? std::clamp(static_cast<int>(radius * px_per_unit / 2) + 1, 1, 16) : 0;
    if (r.fill.a > 0) {
        SDL_Color c = to_sdl(r.fill, a);
        if (n == 0) quad(nullptr, blend, m, b, 0, 0, 0, 0, c);
        else {
            outline(b, radius, n, _outline);
            polygon_fan(blend, m, _outline, c);
        }
    }
    if (r.stroke_width > 0 && r.stroke.a > 0) {
        // The stroke is centred on the edge.
        double hw = r.stroke_width / 2;
        box inner = grown(b, -hw);
        outline(grown(b, hw), radius + hw, n, _outline);
        SDL_Color c = to_sdl(r.stroke, a);
        if (inner.width() <= 0 || inner.height() <= 0) polygon_fan(blend, m, _outline, c);
        else if (n == 0) {
            // Four bands rather than a ring of thin triangles: a one-pixel stroke on a whole-pixel
            // edge puts the triangles' sides on pixel centres, where rasterisers drop pixels.
            box outer = grown(b, hw);
            // Top and bottom take the full width and the sides only the height between them, so no
            // corner is painted twice, which would show in a translucent stroke.
            quad(nullptr, blend, m, {outer.x_min, outer.y_min, outer.x_max, inner.y_min}, 0, 0, 0, 0, c);
            quad(nullptr, blend, m, {outer.x_min, inner.y_max, outer.x_max, outer.y_max}, 0, 0, 0, 0, c);
            quad(nullptr, blend, m, {outer.x_min, inner.y_min, inner.x_min, inner.y_max}, 0, 0, 0, 0, c);
            quad(nullptr, blend, m, {inner.x_max, inner.y_min, outer.x_max, inner.y_max}, 0, 0, 0, 0, c);
        } else {
            // Both edges use the same n because ring pairs their points. Radius 8 with a stroke of
            // 4 gives arcs of 10 and 6 around one centre, so the stroke keeps its width; a radius
            // below half the stroke leaves the inner corner square.
            outline(inner, std::max(0.0, radius - hw), n, _inner);
            ring(blend, m, _outline, _inner, c);
        }
    }
}

void tree_painter::paint_line(const line& l, const affine& m, float a, blend_mode blend) {
    double px_per_unit = std::sqrt(std::abs(m.det()));
    if (l.points.size() < 2 || px_per_unit <= 0 || l.stroke_width <= 0) return;
    // At scale 0.5 a pixel is 2 units, so a stroke of 1 is drawn 2 units wide.
    double hw = std::max(l.stroke_width, 1 / px_per_unit) / 2;  // never thinner than a pixel
    SDL_Color c = to_sdl(l.stroke, a);
    for (size_t i = 0; i + 1 < l.points.size(); ++i) {
        point p = l.points[i], q = l.points[i + 1];
        double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        // Two equal points have no direction, and the next line would divide by zero.
        if (len == 0) continue;
        // The segment's direction turned by 90 degrees, as long as half the stroke: from (0,0) to
        // (10,0) with width 2, the quad's corners lie at y 1 and y -1.
        double nx = -dy / len * hw, ny = dx / len * hw;
        _outline.assign({{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}});
        polygon_fan(blend, m, _outline, c);
    }
}

void tree_painter::paint_image(const image& img, const affine& m, float a, blend_mode blend) {
    if (img.image_width == 0 || img.image_height == 0 || draws_nothing(a, blend)) return;
    const sdl_texture* t = _textures.picture(img.path);
    if (!t) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (img.sheet) {
        // A frame number outside the sheet draws nothing.
        if (img.frame_index < 0 || img.frame_index >= static_cast<int>(img.sheet->frames.size())) return;
        const auto& f = img.sheet->frames[img.frame_index];
        // Frames are in pixels of the sheet, texture coordinates run from 0 to 1: x 64 and width
        // 32 on a sheet 256 wide give 0.25 to 0.375.
        u0 = static_cast<float>(f.x) / t->width;
        v0 = static_cast<float>(f.y) / t->height;
        u1 = static_cast<float>(f.x + f.width) / t->width;
        v1 = static_cast<float>(f.y + f.height) / t->height;
    }
    quad(t->tex, blend, m, img.local_bounds(), u0, v0, u1, v1, to_sdl(img.tint, a));
}

void tree_painter::paint_text(const text& t, const affine& m, float a, blend_mode blend) {
    const text_metrics& tm = t.metrics();
    if (tm.width <= 0 || tm.height <= 0 || t.get_text().empty() || draws_nothing(a, blend)) return;
    // The frame's raster scale is passed, not the scale in m, so text that is itself scaled up or
    // down has its texture stretched by the quad.
    const sdl_texture* tex = _textures.text(t, _raster_scale);
    if (!tex) return;
    // The texture is whole pixels; the box it stands for may end inside the last one.
    float u1 = static_cast<float>(std::min(1.0, tm.width * _raster_scale / tex->width));
    float v1 = static_cast<float>(std::min(1.0, tm.height * _raster_scale / tex->height));
    quad(tex->tex, blend, m, t.local_bounds(), 0, 0, u1, v1, to_sdl(t.fill, a));
}

void tree_painter::paint_emitter(const emitter& e, const affine& m, float a, blend_mode blend) {
    if (e.particles.empty()) return;
    const sdl_texture* t = _textures.picture(e.path);
    if (!t) return;
    double life = std::max(1, e.lifetime_ms);
    for (const auto& p : e.particles) {
        // Age runs from 0 at birth to 1 at the end of life, measured at the emitter's last update.
        // Halfway, scales 1 to 3 give 2 and the alpha is halved. The lifetime is at least 1 above,
        // so this never divides by zero.
        double age = std::clamp(static_cast<double>(e.last_update() - p.born) / life, 0.0, 1.0);
        double s = e.start_scale + (e.end_scale - e.start_scale) * age;
        double hw = t->width * s / 2, hh = t->height * s / 2;
        SDL_Color c{255, 255, 255, to_u8(a * (1 - age))};
        if (c.a) quad(t->tex, blend, m, box{p.x - hw, p.y - hh, p.x + hw, p.y + hh}, 0, 0, 1, 1, c);
    }
}

// ---- masks and layers

void tree_painter::paint_masked(const display_object& o, const affine& m, float a) {
    const sdl_texture* mt = _textures.mask(o.mask->path);
    if (!mt) {
        paint_node(o, m, a, o.blend);  // the loader has reported the missing picture
        return;
    }
    const mask_info& mi = *o.mask;
    // The mask is placed in the object's own space, so it moves, turns and scales with the object.
    // Its picture is centred on that point: 64 by 32 spans -32 to 32 and -16 to 16.
    affine mm = m * affine::make(mi.x, mi.y, mi.x_scale, mi.y_scale, 0);
    box area{-mt->width / 2.0, -mt->height / 2.0, mt->width / 2.0, mt->height / 2.0};
    // Outside its picture a mask hides, so the mask's quad bounds what can show.
    paint_layered(o, m, a, coverage_quad{mt, mm, area}, mm.apply(area), false);
}

// Draws the content and its coverage into two textures, joins them pixel by pixel in memory and
// lays the result on the target that was current before. children_only may be set only for an
// object that is a group, as the cast relies on it.
void tree_painter::paint_layered(const display_object& o, const affine& m, float a, const coverage_quad& cover,
                                 box pixel_area, bool children_only) {
    auto paint_content = [&] {
        // A turned container must paint its children directly: paint_node would lead back to
        // paint_container and from there to here without end.
        if (children_only) paint_children(static_cast<const group&>(o), m, a);
        else paint_node(o, m, a, blend_mode::normal);
    };
    SDL_Rect r;
    if (!clip_to(pixel_rect(pixel_area), _clips.back(), r)) return;
    if (!_send) {
        // The same batches a layer takes, sent nowhere.
        bool layered = _depth < max_layers;
        // Adds 1 only when a layer would be taken, so nested masks count their depth as in a sent
        // frame.
        _depth += layered;
        push_clip(r);
        paint_content();
        if (layered) quad(cover.mask ? cover.mask->tex : nullptr, blend_mode::normal, cover.m, cover.area, 0, 0, 1, 1,
                          SDL_Color{255, 255, 255, 255});
        pop_clip();
        _depth -= layered;
        return;
    }
    layer* l = layer_at(_depth);
    // Nested too deep, or no textures to be had: the content goes straight to the current target,
    // limited by the rectangle alone.
    if (!l) {
        push_clip(r);
        paint_content();
        pop_clip();
        return;
    }
    // Inside another layer this is that layer's texture, not the frame.
    SDL_Texture* outer = _target;
    ++_depth;
    // Also sends what was queued for the outer target, which has to happen before the target
    // changes.
    push_clip(r);

    use_target(l->color);
    // Without blending the fill writes real zeros; with it, transparent black would change
    // nothing. Only r is cleared, and only r is read back.
    SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_r, 0, 0, 0, 0);
    SDL_RenderFillRect(_r, &r);
    paint_content();
    // Queued shapes are not in the texture until they are sent, so the read below needs this
    // flush.
    flush();
    size_t n = size_t(r.w) * size_t(r.h);
    _layer_px.resize(n);
    _cover_px.resize(n);
    SDL_RenderReadPixels(_r, &r, SDL_PIXELFORMAT_ARGB8888, _layer_px.data(), r.w * 4);

    use_target(l->coverage);
    SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_NONE);
    // Coverage is white drawn over opaque black, so a colour byte read back tells how much shows:
    // 255 inside a plain quad, 0 outside, and the mask picture's brightness when there is one.
    SDL_SetRenderDrawColor(_r, 0, 0, 0, 255);
    SDL_RenderFillRect(_r, &r);
    quad(cover.mask ? cover.mask->tex : nullptr, blend_mode::normal, cover.m, cover.area, 0, 0, 1, 1,
         SDL_Color{255, 255, 255, 255});
    flush();
    SDL_RenderReadPixels(_r, &r, SDL_PIXELFORMAT_ARGB8888, _cover_px.data(), r.w * 4);

    pop_clip();
    --_depth;
    use_target(outer);

    // Drawing over a cleared layer leaves its colours premultiplied by their alpha; the
    // upload is drawn with straight alpha, so they are divided back.
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = _layer_px[i];
        uint32_t pa = p >> 24, cov = _cover_px[i] & 0xff;
        // Nothing shows here, and an alpha of 0 must not reach the division below.
        if (pa == 0 || cov == 0) {
            _layer_px[i] = 0;
            continue;
        }
        auto un = [&](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + pa / 2) / pa); };
        // With alpha 128, a stored red of 64 is divided back to 128; a coverage of 128 then lowers
        // the alpha to 64.
        uint32_t out_a = (pa * cov + 127) / 255;
        _layer_px[i] = (out_a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
    }
    SDL_UpdateTexture(l->upload, &r, _layer_px.data(), r.w * 4);
    if (SDL_SetTextureBlendMode(l->upload, sdl_blend(o.blend)) != 0)
        SDL_SetTextureBlendMode(l->upload, SDL_BLENDMODE_ADD);
    // Drawn at once rather than batched. Order still holds, because use_target has left no
    // vertices waiting.
    SDL_RenderCopy(_r, l->upload, &r, &r);
}

// Layers are made on first use and kept for later frames. They are as large as the frame, so one
// rectangle serves as source and destination.
tree_painter::layer* tree_painter::layer_at(size_t depth) {
    if (depth >= max_layers) return nullptr;
    layer& l = _layers[depth];
    if (!l.color) {
        l.color = SDL_CreateTexture(_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
        l.coverage = SDL_CreateTexture(_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
        l.upload = SDL_CreateTexture(_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, _width, _height);
        if (!l.color || !l.coverage || !l.upload) {
            // All three or none: color marks a layer as ready, so a partly made one is undone and
            // the next call tries again.
            for (SDL_Texture** t : {&l.color, &l.coverage, &l.upload}) {
                if (*t) SDL_DestroyTexture(*t);
                *t = nullptr;
            }
            return nullptr;
        }
    }
    return &l;
}

// ---- batching

void tree_painter::quad(SDL_Texture* tex, blend_mode blend, const affine& m, const box& b, float u0, float v0,
                        float u1, float v1, SDL_Color c) {
    // Clockwise from the top left in local space; the u and v tables below follow the same order.
    const point p[4] = {m.apply(point{b.x_min, b.y_min}), m.apply(point{b.x_max, b.y_min}),
                        m.apply(point{b.x_max, b.y_max}), m.apply(point{b.x_min, b.y_max})};
    const SDL_Rect& cl = _clips.back();
    double x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    // Tested before use_batch, so a quad outside the clip does not break up the running batch. The
    // test uses the quad's bounds, so a turned quad may pass it and still show nothing.
    if (x1 <= cl.x || y1 <= cl.y || x0 >= cl.x + cl.w || y0 >= cl.y + cl.h) return;
    use_batch(tex, blend);
    int base = static_cast<int>(_verts.size());
    const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i)
        _verts.push_back({{static_cast<float>(p[i].x), static_cast<float>(p[i].y)}, c, {u[i], v[i]}});
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
}

// Triangles fan out from the first point, which fills convex shapes only; rounded outlines and
// line segments are convex. Four points give the triangles 0 1 2 and 0 2 3.
void tree_painter::polygon_fan(blend_mode blend, const affine& m, const std::vector<point>& poly, SDL_Color c) {
    if (poly.size() < 3) return;
    use_batch(nullptr, blend);
    int base = static_cast<int>(_verts.size());
    for (const point& q : poly) {
        point p = m.apply(q);
        _verts.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {0, 0}});
    }
    for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i)
        for (int k : {0, i, i + 1}) _indices.push_back(base + k);
}

void tree_painter::ring(blend_mode blend, const affine& m, const std::vector<point>& outer,
                        const std::vector<point>& inner, SDL_Color c) {
    if (outer.size() != inner.size() || outer.size() < 3) return;
    use_batch(nullptr, blend);
    int base = static_cast<int>(_verts.size());
    int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i)
        for (const point& q : {outer[i], inner[i]}) {
            point p = m.apply(q);
            _verts.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {0, 0}});
        }
    for (int i = 0; i < n; ++i) {
        // Outer and inner points alternate, so pair i starts at base + 2 * i; the modulo joins the
        // last pair to the first and closes the ring.
        int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
        for (int k : {o0, o1, i1, o0, i1, i0}) _indices.push_back(k);
    }
}

// To be called before vertices are added. The flush comes first because it still reads the old
// texture and blend.
void tree_painter::use_batch(SDL_Texture* tex, blend_mode blend) {
    if (!_verts.empty() && (tex != _batch_tex || blend != _batch_blend)) flush();
    _batch_tex = tex;
    _batch_blend = blend;
}

void tree_painter::flush() {
    if (_verts.empty()) return;
    if (!_send) {
        _verts.clear();
        _indices.clear();
        return;
    }
    SDL_BlendMode mode = sdl_blend(_batch_blend);
    // Renderers without custom blending (the software one) get screen as add, its nearest kin.
    if (_batch_tex) {
        if (SDL_SetTextureBlendMode(_batch_tex, mode) != 0) SDL_SetTextureBlendMode(_batch_tex, SDL_BLENDMODE_ADD);
    } else if (SDL_SetRenderDrawBlendMode(_r, mode) != 0) {
        SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_ADD);
    }
    if (!_batch_tex && _batch_blend != blend_mode::normal) {
        // SDL's software renderer fills two triangles that make an upright rectangle as a
        // rectangle, always blended normally. It pairs triangles by shared corners, so every
        // other triangle is moved by a 1/4096 pixel, which no pixel shows, and shares none.
        _unshared.clear();
        // Written out without indices, since a corner used by two triangles needs two positions: a
        // quad's 4 vertices become 6.
        for (size_t k = 0; k < _indices.size(); ++k) {
            SDL_Vertex v = _verts[_indices[k]];
            if ((k / 3) % 2) v.position.x += 1.0f / 4096;
            _unshared.push_back(v);
        }
        SDL_RenderGeometry(_r, nullptr, _unshared.data(), static_cast<int>(_unshared.size()), nullptr, 0);
    } else {
        SDL_RenderGeometry(_r, _batch_tex, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    }
    _verts.clear();
    _indices.clear();
}

// ---- clip and target

void tree_painter::push_clip(const SDL_Rect& r) {
    flush();
    _clips.push_back(r);
    apply_clip();
}

void tree_painter::pop_clip() {
    flush();
    // The whole-frame entry stays, so there is a clip to apply and to test against.
    if (_clips.size() > 1) _clips.pop_back();
    apply_clip();
}

void tree_painter::apply_clip() {
    if (_send) SDL_RenderSetClipRect(_r, &_clips.back());
}

void tree_painter::use_target(SDL_Texture* t) {
    // What is queued was meant for the old target, so it goes out before the switch.
    flush();
    if (_send) SDL_SetRenderTarget(_r, t);
    _target = t;
    apply_clip();  // a new target forgets the clip rectangle
}

}  // namespace platform
