/*
 * Implements the tree of display objects: who holds whom, how local coordinates map outwards, what
 * area each kind covers, and how sprites and emitters change with time. Groups own their children
 * through shared pointers, while children point back with a plain _parent that insert and detach
 * keep in step. Bounds are worked out in an object's own coordinates, and a group joins those of
 * its children after transforming them. The update methods are handed the current time in
 * milliseconds and derive frames or particle movement from it.
 */
#include "platform/core/display_object.h"

#include "platform/core/image_info.h"
#include "platform/core/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

const char* node_kind_name(node_kind k) {
    switch (k) {
        case node_kind::group: return "group";
        case node_kind::container: return "container";
        case node_kind::rect: return "rect";
        case node_kind::rounded_rect: return "rounded_rect";
        case node_kind::line: return "line";
        case node_kind::image: return "image";
        case node_kind::sprite: return "sprite";
        case node_kind::text: return "text";
        case node_kind::emitter: return "emitter";
    }
    return "unknown";
}

// ---- display_object

void display_object::remove_self() {
    // A second call does nothing. Otherwise the object leaves its parent first and is then marked
    // along with everything below it.
    if (_removed) return;
    auto keep = shared_from_this();  // the parent's reference may be the last one
    if (_parent) _parent->detach(this);
    mark_removed();
}

void display_object::mark_removed() {
    _removed = true;
    // Children stay attached to a removed group; the mark tells anyone still holding one of them
    // that it is gone.
    if (auto* g = dynamic_cast<group*>(this))
        for (auto& c : g->_children) c->mark_removed();
}

affine display_object::content_transform() const {
    affine t = local_transform();
    for (const group* p = _parent; p; p = p->_parent) {
        point o = p->child_origin();
        // Read from right to left: the child's own transform, the shift to the parent's child
        // origin, then the parent's transform. In an unrotated, unscaled container at x 100 with
        // anchor_x 0 and clip_width 200, a child at x 10 lands at 100 + 100 + 10 = 210.
        t = p->local_transform() * affine{1, 0, 0, 1, o.x, o.y} * t;
    }
    return t;
}

bool display_object::shown() const {
    for (const display_object* o = this; o; o = o->_parent)
        if (!o->visible) return false;
    return true;
}

// ---- group

void group::insert(object_ptr child) { insert(_children.size(), std::move(child)); }

void group::insert(size_t index, object_ptr child) {
    if (!child || child.get() == this) return;
    if (child->_parent) child->_parent->detach(child.get());
    // Clamped after the detach because the child may come from this same group. Moving the first
    // of three children to index 3 leaves two, so the index becomes 2, the new end.
    index = std::min(index, _children.size());
    child->_parent = this;
    child->_removed = false;
    _children.insert(_children.begin() + static_cast<long>(index), std::move(child));
}

object_ptr group::detach(display_object* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const object_ptr& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    // This copy keeps the object alive once the list lets go of it. Detaching does not mark it
    // removed, which lets insert use it for moves.
    object_ptr out = *it;
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

int group::index_of(const display_object* child) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

// Hidden children count too, and children without an area are skipped. With nothing to join, the
// result is no_box().
box group::local_bounds() const {
    box out = no_box();
    point o = child_origin();
    affine shift{1, 0, 0, 1, o.x, o.y};
    for (auto& c : _children) {
        box cb = c->local_bounds();
        if (cb.empty()) continue;
        out = box_union(out, (shift * c->local_transform()).apply(cb));
    }
    return out;
}

// Searches depth first and gives the first match: a child's whole subtree comes before its next
// sibling.
display_object* group::find(const std::string& wanted) {
    if (id == wanted) return this;
    for (auto& c : _children) {
        if (c->id == wanted) return c.get();
        if (auto* g = dynamic_cast<group*>(c.get()))
            if (auto* hit = g->find(wanted)) return hit;
    }
    return nullptr;
}

// ---- container

box container::clip_box() const {
    return {-anchor_x * clip_width, -anchor_y * clip_height, (1 - anchor_x) * clip_width,
            (1 - anchor_y) * clip_height};
}

// Puts the children's origin at the centre of the clip box whatever the anchor: for a width of
// 200, x is 100 at anchor 0 and 0 at anchor 0.5.
point container::child_origin() const { return {(0.5 - anchor_x) * clip_width, (0.5 - anchor_y) * clip_height}; }

// ---- shapes

static box anchored_box(double w, double h, double ax, double ay) {
    // The anchor is the fraction of the size lying before the origin: width 100 at anchor 0.25
    // spans -25 to 75.
    return {-ax * w, -ay * h, (1 - ax) * w, (1 - ay) * h};
}

box rect::local_bounds() const { return anchored_box(rect_width, rect_height, anchor_x, anchor_y); }

box line::local_bounds() const {
    if (points.empty()) return no_box();
    // Starts from the first point rather than from zero, so the origin is not drawn into the
    // bounds of a line lying elsewhere.
    box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (auto& p : points) b = box_union(b, box{p.x, p.y, p.x, p.y});
    return b;
}

// ---- images

image::image(std::string file_path) : display_object(node_kind::image), path(std::move(file_path)) {
    // If the size cannot be read, the natural size keeps its default and no picture is prefetched.
    if (auto sz = read_image_size(path)) {
        natural_width = sz->width;
        natural_height = sz->height;
        prefetch_picture(path);
    }
    image_width = natural_width;
    image_height = natural_height;
}

image::image(sheet_ptr sh, int index) : display_object(node_kind::image), sheet(std::move(sh)), frame_index(index) {
    if (sheet) {
        path = sheet->path;
        prefetch_picture(path);
        // An index outside the sheet leaves the natural size at its default, though frame_index
        // still holds that index.
        if (index >= 0 && index < static_cast<int>(sheet->frames.size())) {
            natural_width = sheet->frames[index].width;
            natural_height = sheet->frames[index].height;
        }
    }
    image_width = natural_width;
    image_height = natural_height;
}

box image::local_bounds() const { return anchored_box(image_width, image_height, anchor_x, anchor_y); }

sprite::sprite(sheet_ptr sh, std::vector<sequence> seqs) : image(node_kind::sprite), sequences(std::move(seqs)) {
    sheet = std::move(sh);
    if (sheet) {
        path = sheet->path;
        prefetch_picture(path);
    }
    // Without sequences of its own, the sprite gets one that runs through the sheet's frames in
    // order.
    if (sequences.empty() && sheet) {
        sequence all{"default", {}, 1000, 0};
        for (int i = 0; i < static_cast<int>(sheet->frames.size()); ++i) all.frames.push_back(i);
        sequences.push_back(all);
    }
    set_frame(0);
}

// An unknown name leaves the current sequence and frame as they are.
void sprite::set_sequence(const std::string& name) {
    for (size_t i = 0; i < sequences.size(); ++i)
        if (sequences[i].name == name) {
            sequence_index = static_cast<int>(i);
            set_frame(0);
            return;
        }
}

void sprite::play(int64_t now) {
    playing = true;
    // The start is set back so that playing goes on from the current frame: at frame 2 of 4 in a
    // 1000 ms sequence, it lies 500 ms before now. The fallbacks avoid a division by zero.
    _started = now - static_cast<int64_t>(frame_in_sequence * (sequences.empty() ? 0 : sequences[sequence_index].time_ms) /
                                          std::max<size_t>(1, sequences.empty() ? 1 : sequences[sequence_index].frames.size()));
    _loops_done = 0;
}

void sprite::set_frame(int index) {
    if (sequences.empty() || !sheet) return;
    const auto& seq = sequences[sequence_index];
    if (seq.frames.empty()) return;
    frame_in_sequence = std::clamp(index, 0, static_cast<int>(seq.frames.size()) - 1);
    frame_index = seq.frames[frame_in_sequence];
    if (frame_index >= 0 && frame_index < static_cast<int>(sheet->frames.size())) {
        // Frames may differ in size, so each change resets the shown size and replaces one set by
        // hand.
        natural_width = sheet->frames[frame_index].width;
        natural_height = sheet->frames[frame_index].height;
        image_width = natural_width;
        image_height = natural_height;
    }
}

void sprite::update(int64_t now) {
    if (!playing || sequences.empty()) return;
    const auto& seq = sequences[sequence_index];
    int n = static_cast<int>(seq.frames.size());
    if (n == 0 || seq.time_ms <= 0) return;
    // Four frames in 1000 ms at time_scale 2 last 125 ms each. After 625 ms that is 5 steps: one
    // full loop and frame 1. Counting from _started means late updates skip frames instead of
    // slowing the animation. The lower bound prevents division by a zero scale.
    double per_frame = seq.time_ms / static_cast<double>(n) / std::max(1e-6, time_scale);
    int64_t steps = static_cast<int64_t>((now - _started) / per_frame);
    int64_t loops = steps / n;
    // A loop_count of 0 or less repeats without end; otherwise the sprite stops on its last frame.
    if (seq.loop_count > 0 && loops >= seq.loop_count) {
        set_frame(n - 1);
        playing = false;
        return;
    }
    set_frame(static_cast<int>(steps % n));
}

// ---- text

text::text(std::string s, text_style st) : display_object(node_kind::text), _text(std::move(s)), _style(std::move(st)) {
    measure();
}

void text::set_text(std::string s) {
    // Unchanged text skips the measuring.
    if (s == _text) return;
    _text = std::move(s);
    measure();
}

void text::set_style(text_style st) {
    _style = std::move(st);
    measure();
}

// local_bounds relies on these stored metrics, so every change to _text or _style must be followed
// by this call.
void text::measure() { _metrics = measure_text(_text, _style); }

box text::local_bounds() const { return anchored_box(_metrics.width, _metrics.height, anchor_x, anchor_y); }

// ---- emitter

void emitter::update(int64_t now) {
    // The first call only sets the time base, giving a dt of 0 instead of a jump.
    if (_last < 0) _last = now;
    double dt = (now - _last) / 1000.0;
    _last = now;
    std::erase_if(particles, [&](const particle& p) { return now - p.born >= lifetime_ms; });
    for (auto& p : particles) {
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    if (!emitting) return;
    // Fractions carry over between updates: at rate 30 and 16 ms steps, it grows by 0.48, so the
    // third update reaches 1.44, emits one particle and keeps 0.44.
    _carry += rate * dt;
    while (_carry >= 1 && static_cast<int>(particles.size()) < max_particles) {
        _carry -= 1;
        _seed = _seed * 1103515245u + 12345u;  // a fixed sequence: the same run looks the same
        double u = ((_seed >> 8) & 0xffff) / 65535.0;
        // The spread is centred on the direction: 90 degrees with a spread of 20 gives angles from
        // 80 to 100.
        double ang = (direction_deg + (u - 0.5) * spread_deg) * M_PI / 180.0;
        particles.push_back({0, 0, std::cos(ang) * speed, std::sin(ang) * speed, now});
    }
    // Particles held back by max_particles are dropped, so no burst follows when places come free.
    if (_carry >= 1) _carry = 0;
}

box emitter::local_bounds() const {
    box b = no_box();
    for (auto& p : particles) b = box_union(b, box{p.x, p.y, p.x, p.y});
    return b;
}

std::vector<object_ptr> flatten(const object_ptr& root) {
    std::vector<object_ptr> out;
    std::vector<object_ptr> todo{root};
    while (!todo.empty()) {
        auto o = todo.back();
        todo.pop_back();
        out.push_back(o);
        // Children are pushed in reverse so that the first is popped first, which puts each parent
        // before its children and siblings in order.
        if (auto* g = dynamic_cast<group*>(o.get()))
            for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) todo.push_back(*it);
    }
    return out;
}

}  // namespace platform
