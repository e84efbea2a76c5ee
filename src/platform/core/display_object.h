#pragma once
// The display tree. Plain data: layout, input and transitions change it, the renderer
// only reads it, so everything but drawing runs headless.
//
// Ownership: a group owns its children (the shared_ptr in `_children` is the owning
// reference); the parent pointer is plain. Code that keeps an object for later
// (timers, transitions, completions) keeps a weak_ptr or checks `removed()`.
#include "platform/core/event.h"
#include "platform/core/geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class node_kind { group, container, rect, rounded_rect, line, image, sprite, text, emitter };
const char* node_kind_name(node_kind k);

enum class blend_mode { normal, add, multiply, screen };

class group;

// A picture that hides its owner where it is black and shows it where it is white.
struct mask_info {
    std::string path;  // absolute file path
    double x = 0, y = 0, x_scale = 1, y_scale = 1;
};

class display_object : public event_target, public std::enable_shared_from_this<display_object> {
public:
    explicit display_object(node_kind kind) : _kind(kind) {}
    ~display_object() override = default;
    display_object(const display_object&) = delete;
    display_object& operator=(const display_object&) = delete;

    node_kind kind() const { return _kind; }

    std::string id;  // the node's name: layouts set it, taps and dumps find objects by it
    double x = 0, y = 0;
    double anchor_x = 0.5, anchor_y = 0.5;
    double x_scale = 1, y_scale = 1;  // negative flips
    double rotation = 0;              // degrees, clockwise on screen
    double alpha = 1;
    bool visible = true;
    bool hit_testable = false;  // takes touches even while invisible or fully transparent
    bool is_button = false;     // set by the button control; taps by caption look for it
    blend_mode blend = blend_mode::normal;
    std::optional<mask_info> mask;
    nlohmann::json data = nlohmann::json::object();  // fields the framework keeps on an object

    group* parent() const { return _parent; }
    bool removed() const { return _removed; }
    // Takes the object out of its parent; it and its descendants are removed for good.
    void remove_self();

    // Bounds in the object's own coordinates, the anchor already applied.
    virtual box local_bounds() const { return no_box(); }
    double width() const { return local_bounds().width(); }
    double height() const { return local_bounds().height(); }

    // Object coordinates to its parent's, and to content (the stage's) coordinates.
    affine local_transform() const { return affine::make(x, y, x_scale, y_scale, rotation); }
    affine content_transform() const;
    point local_to_content(double lx, double ly) const { return content_transform().apply(point{lx, ly}); }
    point content_to_local(double cx, double cy) const {
        return content_transform().inverse().apply(point{cx, cy});
    }
    box content_bounds() const { return content_transform().apply(local_bounds()); }

    // Visible to the eye: itself and every ancestor visible.
    bool shown() const;

    // Text a person would read on this object, empty for non-text kinds.
    virtual std::string shown_text() const { return {}; }

protected:
    friend class group;
    void mark_removed();

private:
    node_kind _kind;
    group* _parent = nullptr;
    bool _removed = false;
};

using object_ptr = std::shared_ptr<display_object>;
using object_ref = std::weak_ptr<display_object>;

class group : public display_object {
public:
    group() : display_object(node_kind::group) {}

    // Adds (or moves) a child to the top, or at index (0 = bottom).
    void insert(object_ptr child);
    void insert(size_t index, object_ptr child);
    // Detaches a child without removing it for good; gives it back.
    object_ptr detach(display_object* child);
    size_t num_children() const { return _children.size(); }
    const object_ptr& child(size_t i) const { return _children.at(i); }
    const std::vector<object_ptr>& children() const { return _children; }
    int index_of(const display_object* child) const;

    box local_bounds() const override;
    // Where children's origin lies in this object's coordinates.
    virtual point child_origin() const { return {0, 0}; }

    // Depth-first search below this group (itself included) by id.
    display_object* find(const std::string& id);

    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        auto obj = std::make_shared<T>(std::forward<Args>(args)...);
        insert(obj);
        return obj;
    }

protected:
    explicit group(node_kind k) : display_object(k) {}

private:
    friend class display_object;
    std::vector<object_ptr> _children;
};

// A group that clips what it holds to its own width and height; children's origin is its centre.
class container : public group {
public:
    container(double w, double h) : group(node_kind::container), clip_width(w), clip_height(h) {}
    double clip_width, clip_height;
    box clip_box() const;
    box local_bounds() const override { return clip_box(); }
    point child_origin() const override;
};

class rect : public display_object {
public:
    rect(double w, double h) : display_object(node_kind::rect), rect_width(w), rect_height(h) {}
    double rect_width, rect_height;
    color fill{1, 1, 1, 1};
    color stroke{0, 0, 0, 0};
    double stroke_width = 0;
    box local_bounds() const override;

protected:
    rect(node_kind k, double w, double h) : display_object(k), rect_width(w), rect_height(h) {}
};

class rounded_rect : public rect {
public:
    rounded_rect(double w, double h, double radius) : rect(node_kind::rounded_rect, w, h), corner_radius(radius) {}
    double corner_radius;
};

// A polyline in its own coordinates; anchors do not move it (its first point stays at x, y).
class line : public display_object {
public:
    explicit line(std::vector<point> pts) : display_object(node_kind::line), points(std::move(pts)) {}
    std::vector<point> points;
    color stroke{1, 1, 1, 1};
    double stroke_width = 1;
    box local_bounds() const override;
};

// A picture file cut into named rectangles.
struct image_sheet {
    std::string path;  // absolute file path of the picture
    struct frame {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<frame> frames;
};
using sheet_ptr = std::shared_ptr<const image_sheet>;

class image : public display_object {
public:
    // A whole picture file. Its natural size is read from the file, headless too; a file
    // that cannot be read gives a 0 by 0 picture (the caller has logged the missing file).
    explicit image(std::string file_path);
    // One frame of a sheet (index from 0).
    image(sheet_ptr sheet, int frame_index);

    std::string path;  // absolute file path, or the sheet's picture
    sheet_ptr sheet;
    int frame_index = 0;
    int natural_width = 0, natural_height = 0;
    double image_width = 0, image_height = 0;  // shown size, the natural size unless set
    color tint{1, 1, 1, 1};

    box local_bounds() const override;

protected:
    image(node_kind k) : display_object(k) {}
};

// A frame-animated picture: sequences of sheet frames played by the loop.
class sprite : public image {
public:
    struct sequence {
        std::string name;
        std::vector<int> frames;  // sheet frame indices
        int time_ms = 1000;       // for the whole sequence
        int loop_count = 0;       // 0 loops for ever
    };
    sprite(sheet_ptr sheet, std::vector<sequence> sequences);

    std::vector<sequence> sequences;
    int sequence_index = 0;
    int frame_in_sequence = 0;
    bool playing = false;
    double time_scale = 1;

    void set_sequence(const std::string& name);
    void play(int64_t now);
    void pause() { playing = false; }
    void set_frame(int index_in_sequence);
    // Moves the animation to `now`; called once a frame by the loop.
    void update(int64_t now);

private:
    int64_t _started = 0;
    int _loops_done = 0;
};

enum class text_align { left, center, right };

struct text_style {
    std::string font;  // device font name; empty is the system font
    double size = 20;
    double box_width = 0;   // 0: one line, as wide as the text
    double box_height = 0;  // 0: as tall as the lines
    text_align align = text_align::left;
    bool wrap = true;  // with a box width, long lines wrap at spaces
};

struct text_line {
    std::string text;
    double width = 0;
};

struct text_metrics {
    std::vector<text_line> lines;
    double width = 0, height = 0;  // of the box, or of the text when it has none
    double line_height = 0;
    double ascent = 0;
};

class text : public display_object {
public:
    text(std::string s, text_style style);
    const std::string& get_text() const { return _text; }
    void set_text(std::string s);
    const text_style& style() const { return _style; }
    void set_style(text_style style);
    const text_metrics& metrics() const { return _metrics; }
    color fill{1, 1, 1, 1};

    box local_bounds() const override;
    std::string shown_text() const override { return _text; }

private:
    void measure();
    std::string _text;
    text_style _style;
    text_metrics _metrics;
};

// A few particles from one picture: emitted at a rate, moving, fading, then gone.
class emitter : public display_object {
public:
    explicit emitter(std::string picture_path) : display_object(node_kind::emitter), path(std::move(picture_path)) {}
    std::string path;
    double rate = 10;            // particles a second
    int lifetime_ms = 1000;
    double speed = 100, spread_deg = 360, direction_deg = -90;
    double start_scale = 1, end_scale = 0.2;
    int max_particles = 200;
    bool emitting = true;
    struct particle {
        double x, y, vx, vy;
        int64_t born;
    };
    std::vector<particle> particles;
    void update(int64_t now);
    // The time of the last update: the particles stand where they were then, and their
    // ages (which fade and scale them when drawn) count to it.
    int64_t last_update() const { return _last; }
    box local_bounds() const override;

private:
    int64_t _last = -1;
    double _carry = 0;
    uint32_t _seed = 12345;
};

// All descendants of root (root included), top-most last, for walks that must not see
// the tree change under them.
std::vector<object_ptr> flatten(const object_ptr& root);

}  // namespace platform
