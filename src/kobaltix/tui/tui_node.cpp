#include "kobaltix/tui/tui_node.h"

#include "kobaltix/tui/c_timeline.h"
#include "kobaltix/tui/ui_text.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/values.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace kx {

namespace {
// Counts every change to any node's children. A lookup remembered under an older count is
// looked up again, so remembered answers are those a fresh search would give.
std::atomic<uint64_t> g_structure{1};

// Codes 1 to 13 name a curve; any other code, or none at all, holds the value and then
// jumps (a keyframe that lost its easing must not stop the whole sequence).
std::string easing_name(const nlohmann::json& easing) {
    auto code = to_integer(field(easing, "type"));
    return code ? timeline_easing::name_of_code(*code) : std::string();
}

void set_fill(platform::display_object& o, const platform::color& c) {
    if (auto* r = dynamic_cast<platform::rect*>(&o)) r->fill = c;
    else if (auto* t = dynamic_cast<platform::text*>(&o)) t->fill = c;
    else if (auto* l = dynamic_cast<boxed_label*>(&o)) l->label_obj->fill = c;
    else if (auto* i = dynamic_cast<platform::image*>(&o)) i->tint = c;
}

// The frame name a "displayFrame" value shows: [name, source]; a regular file's last part.
std::string frame_name_of(const nlohmann::json& value) {
    std::string name = value.is_array() && !value.empty() ? text_or(value[0]) : text_or(value);
    if (value.is_array() && value.size() > 1 && value[1] == "Use regular file") {
        auto slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
    }
    return name;
}

}  // namespace

const std::string& tui_event::id() const {
    static const std::string none;
    return target ? target->id : none;
}

bool is_origin_kind(const std::string& t) {
    return t == "group" || t == "spritegroup" || t == "label" || t == "inputtext" || t == "tui" ||
           t == "scrollview";
}

// ---- Structure

namespace {
// The listener slot that holds a display object's node: no event has this name.
constexpr const char* keeper_slot = "kx.tui_node";
// Where the keeper answers while node_of asks it; single-threaded like the whole tree.
thread_local tui_node_ptr* asked_node = nullptr;
}  // namespace

tui_node_ptr tui_node::make(std::string tui_type, const platform::object_ptr& obj) {
    auto owned = std::make_shared<tui_node>();
    owned->tui_type = std::move(tui_type);
    owned->_obj = obj.get();
    tui_node_ptr handle(obj, owned.get());
    owned->_self = handle;
    obj->add_listener(keeper_slot, [owned](platform::event&) {
        if (!asked_node) return false;
        *asked_node = owned->handle();
        return true;
    });
    return handle;
}

tui_node_ptr tui_node::node_of(platform::display_object& obj) {
    tui_node_ptr found;
    asked_node = &found;
    platform::event ask;
    ask.name = keeper_slot;
    obj.dispatch(ask);
    asked_node = nullptr;
    return found;
}

void tui_node::set_parent(tui_node* parent) { _parent = parent ? parent->_self : std::weak_ptr<tui_node>(); }

std::vector<tui_node_ptr> tui_node::children() const {
    std::vector<tui_node_ptr> out;
    for (const auto& c : _children)
        if (auto child = c.lock()) out.push_back(std::move(child));
    return out;
}

void tui_node::adopt(const tui_node_ptr& child) {
    if (!child) return;
    if (_content) _content->insert(child->display());
    _children.push_back(child);
    g_structure.fetch_add(1, std::memory_order_relaxed);
}

// ---- Full id

std::string tui_node::get_full_id() const {
    std::string path = id;
    for (const tui_node* n = this; n->id != "root";) {
        const tui_node* up = n->parent_obj();
        if (!up || up->id.empty()) break;
        n = up;
        path = n->id + "." + path;
    }
    return filename + "." + path;
}

// ---- Finding and removing

tui_node_ptr tui_node::tui_all(const std::string& wanted) {
    if (id == wanted) return handle();
    // Screens look the same nodes up by id many times a frame (every key, every cell), and
    // a search walks the whole tree: a hit is remembered until the tree's shape changes.
    const uint64_t now = g_structure.load(std::memory_order_relaxed);
    if (_found_at != now) {
        _found.clear();
        _found_at = now;
    }
    if (auto it = _found.find(wanted); it != _found.end())
        if (auto hit = it->second.lock(); hit && hit->id == wanted && hit->is_under(this)) return hit;
    auto hit = search(wanted);
    if (hit) _found[wanted] = hit;
    return hit;
}

tui_node_ptr tui_node::search(const std::string& wanted) {
    if (id == wanted) return handle();
    for (const auto& c : _children)
        if (auto child = c.lock())
            if (auto hit = child->search(wanted)) return hit;
    return nullptr;
}

bool tui_node::is_under(const tui_node* top) const {
    for (const tui_node* n = this; n; n = n->parent_obj())
        if (n == top) return true;
    return false;
}

bool tui_node::set_child_visible(const std::string& wanted, bool visible) {
    auto hit = tui_all(wanted);
    if (!hit) return false;
    hit->_obj->visible = visible;
    return true;
}

void tui_node::drop_listeners() {
    _listeners.clear();
    _press_listener.reset();
    _press_handler = nullptr;
}

void tui_node::tui_removeSelf() {
    // Keeps the display object, which owns this node, until the end of the removal.
    auto keep = handle();
    if (auto running = std::move(_timeline)) running->cancel();
    auto kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->tui_removeSelf();
    _children.clear();
    g_structure.fetch_add(1, std::memory_order_relaxed);
    drop_listeners();
    if (auto up = _parent.lock())
        std::erase_if(up->_children, [&](const std::weak_ptr<tui_node>& c) { return c.lock().get() == this; });
    _parent.reset();
    _obj->remove_self();
}

// ---- Placement

tui_layout::extent tui_node::screen_size() const {
    auto owner = _owner.lock();
    return owner ? owner->screen_size() : tui_layout::extent{};
}

tui_layout::extent tui_node::tui_contentSize() const {
    if (tui_content) return *tui_content;
    return {_obj->width(), _obj->height()};
}

tui_node::parent_ref tui_node::layout_parent() const {
    const platform::group* shown_in = _obj->parent();
    const tui_node* up = parent_obj();
    if (!up) return {};  // a root stands against the screen
    if (!shown_in || shown_in == up->content_group()) return {up, nullptr};
    return {nullptr, shown_in};  // the screen moved it elsewhere
}

tui_layout::extent tui_node::content_size_of(const parent_ref& parent) const {
    if (parent.node) return parent.node->tui_contentSize();
    if (parent.plain) return {parent.plain->width(), parent.plain->height()};
    return screen_size();
}

platform::point tui_node::position_against(const nlohmann::json& pos, const parent_ref& parent) const {
    platform::point p = tui_layout::position_in(pos, content_size_of(parent));
    platform::point a = tui_layout::pair_of(tui_anchor, 0);
    tui_layout::extent box = tui_content.value_or(tui_layout::extent{});
    if (is_origin_kind(tui_type)) {
        // The box hangs from the origin: move the origin so the anchor point lands on p.
        p.x -= box.width * a.x * tui_scale.x;
        p.y -= box.height * (1 - a.y) * tui_scale.y;
    } else if (tui_type == "scale9sprite") {
        // The nine pieces are centred on the origin.
        p.x -= box.width * (a.x - 0.5) * tui_scale.x;
        p.y -= box.height * (0.5 - a.y) * tui_scale.y;
    }
    return p;
}

platform::point tui_node::calc_position() const { return position_against(tui_pos, layout_parent()); }
platform::point tui_node::calc_position(const nlohmann::json& pos) const {
    return position_against(pos, layout_parent());
}
platform::point tui_node::calc_position(const nlohmann::json& pos, const tui_node* parent) const {
    return position_against(pos, {parent, nullptr});
}

void tui_node::apply_box(std::optional<tui_layout::extent> box) {
    tui_content = box;
    auto* clip = display_as<platform::container>();
    if (!clip) return;
    tui_layout::extent b = box.value_or(tui_layout::extent{});
    clip->clip_width = b.width;
    clip->clip_height = b.height;
    // The container draws its children around its centre; the layout measures them from
    // the box's top-left corner, so they sit in a group moved by half the box.
    if (_content && _content != clip) {
        _content->x = -b.width / 2;
        _content->y = -b.height / 2;
    }
}

void tui_node::place(const parent_ref& parent) {
    if (older_form) return place_older(parent);
    auto* obj = _obj;
    if (tui_type == "group" || tui_type == "tui" || tui_type == "container")
        apply_box(tui_layout::size_in(tui_size, content_size_of(parent)));
    platform::point a = tui_layout::pair_of(tui_anchor, 0);
    // The file measures py from the bottom edge, the display tree from the top. A kind whose
    // box hangs from its origin is moved by its anchor instead (calc_position), so the
    // display anchor must not move it a second time (a scroll view is a clipping view).
    bool hangs = is_origin_kind(tui_type) || tui_type == "scale9sprite";
    obj->anchor_x = hangs ? 0 : a.x;
    obj->anchor_y = hangs ? 0 : 1 - a.y;
    move_to(position_against(tui_pos, parent));
}

void tui_node::move_to(platform::point p) {
    // A field whose id is "inputtext" moves itself: on a device that is its native field.
    if (auto* field = dynamic_cast<text_field*>(_obj); field && id == "inputtext") return field->setPos(p.x, p.y);
    _obj->x = p.x;
    _obj->y = p.y;
}

// ---- Placement of the older form

namespace {
bool is_older_origin_kind(const std::string& t) { return is_origin_kind(t) || t == "button"; }
}  // namespace

platform::point tui_node::reference_point() const {
    tui_layout::extent own = tui_contentSize();
    platform::point a = tui_layout::pair_of(tui_anchor, 0);
    if (is_older_origin_kind(tui_type)) return {own.width * a.x, own.height * (1 - a.y)};
    return {own.width * (a.x - 0.5), own.height * (0.5 - a.y)};
}

platform::point tui_node::tui_updateReference() {
    platform::point a = tui_layout::pair_of(tui_anchor, 0);
    bool origin = is_older_origin_kind(tui_type);
    _obj->anchor_x = origin ? 0 : a.x;
    _obj->anchor_y = origin ? 0 : 1 - a.y;
    return reference_point();
}

void tui_node::place_older(const parent_ref& parent) {
    tui_layout::extent within = content_size_of(parent);
    if (tui_type == "group" || tui_type == "tui") apply_box(tui_layout::size_in(tui_size, within));
    platform::point ref = tui_updateReference();
    platform::point p = tui_layout::position_by_mode(tui_pos, within);
    const std::string& t = tui_type;
    if (is_older_origin_kind(t) || t == "scale9sprite") {
        p.x -= ref.x;
        p.y -= ref.y;
    }
    if (t == "spritegroup") {
        // Its origin is its picture's centre, and that stands on the position.
        p.x += ref.x;
        p.y += ref.y;
    }
    if (parent.node && parent.node->tui_type == "spritegroup") {
        platform::point up = parent.node->reference_point();
        p.x -= up.x;
        p.y -= up.y;
    }
    move_to(p);
}

void tui_node::tui_updateLayout() { place(layout_parent()); }
void tui_node::tui_updateLayout(const tui_node* parent) { place({parent, nullptr}); }

void tui_node::tui_updateChildrenLayout() {
    for (auto& c : children()) {
        c->tui_updateLayout();
        c->tui_updateChildrenLayout();
    }
}

// ---- Labels

bool tui_node::setText(const nlohmann::json& value) {
    if (auto* label = display_as<boxed_label>()) {
        label->setText(value);
        return true;
    }
    if (auto* t = display_as<platform::text>()) {
        t->set_text(text_or(value));
        return true;
    }
    if (auto* field = display_as<text_field>()) {
        field->setText(text_or(value));
        return true;
    }
    return false;
}

std::string tui_node::getText() const {
    if (auto* label = display_as<boxed_label>()) return label->getText();
    if (auto* t = display_as<platform::text>()) return t->get_text();
    if (auto* field = display_as<text_field>()) return field->getText();
    return {};
}

// ---- Press handler

void tui_node::set_press_handler(tui_handler handler) {
    _press_handler = std::move(handler);
    if (tui_type == "button" || _press_listener) return;
    // Not a button: the handler takes the node's touches instead.
    std::weak_ptr<tui_node> weak = _self;
    _press_listener = _obj->listen("touch", [weak](platform::event& ev) {
        auto node = weak.lock();
        if (!node || !node->_press_handler) return false;
        tui_event te{ev.name, ev.phase, node.get(), ev.x, ev.y, ev.x_start, ev.y_start, &ev};
        auto handler = node->_press_handler;
        return handler(te);
    });
}

// ---- Sequences

std::vector<tui_track> tui_node::tracks_of(const nlohmann::json& props) const {
    std::vector<tui_track> out;
    auto keyframes_of = [&](const char* name) -> const nlohmann::json& {
        return field(field(props, name), "keyframes");
    };
    auto add = [&](const char* name, std::vector<std::string> properties,
                   std::function<nlohmann::json(const nlohmann::json&)> convert,
                   std::function<void(platform::display_object&, const nlohmann::json&)> setter = {}) {
        const auto& frames = keyframes_of(name);
        if (!frames.is_array() || frames.empty()) return;
        tui_track track{std::move(properties), std::move(setter), {}};
        for (const auto& k : frames)
            track.keyframes.push_back(
                {number_or(field(k, "time")) * 1000, convert(field(k, "value")), easing_name(field(k, "easing"))});
        out.push_back(std::move(track));
    };
    add("position", {"x", "y"}, [&](const nlohmann::json& v) {
        platform::point p = calc_position(v);
        return nlohmann::json::array({p.x, p.y});
    });
    add("rotation", {"rotation"}, [](const nlohmann::json& v) { return nlohmann::json(number_or(v)); });
    add("scale", {"xScale", "yScale"}, [](const nlohmann::json& v) {
        platform::point s = tui_layout::pair_of(v, 1);
        return nlohmann::json::array({s.x, s.y});
    });
    add("opacity", {"alpha"}, [](const nlohmann::json& v) { return nlohmann::json(number_or(v) / 255); });
    add("color", {},
        [](const nlohmann::json& v) {
            auto c = [&](size_t i) { return v.is_array() && i < v.size() ? number_or(v[i]) / 255 : 0.0; };
            return nlohmann::json::array({c(0), c(1), c(2), 1});
        },
        [](platform::display_object& o, const nlohmann::json& v) {
            auto c = [&](size_t i) { return static_cast<float>(v.is_array() && i < v.size() ? number_or(v[i]) : 1); };
            set_fill(o, {c(0), c(1), c(2), c(3)});
        });
    add("displayFrame", {}, [](const nlohmann::json& v) { return nlohmann::json(frame_name_of(v)); },
        [](platform::display_object& o, const nlohmann::json& v) {
            if (auto* s = dynamic_cast<named_sprite*>(&o)) s->setFramebyName(text_or(v));
        });
    return out;
}

bool tui_node::fillTimeLineSet(tui_timeline& timeline, const std::string& sequence_id) {
    bool any = false;
    if (const auto& props = field(animatedProperties, sequence_id); props.is_object()) {
        auto tracks = tracks_of(props);
        if (!tracks.empty()) {
            timeline.add_obj_ani(display(), std::move(tracks));
            any = true;
        }
    }
    for (auto& c : children()) any = c->fillTimeLineSet(timeline, sequence_id) || any;
    return any;
}

std::string tui_node::getSequenceId(const std::string& name) const {
    if (sequences.is_array())
        for (const auto& s : sequences)
            if (field(s, "name") == name) return text_or(field(s, "sequenceId"), "0");
    return "0";
}

std::shared_ptr<tui_timeline> tui_node::play(const std::string& name, int loops,
                                             std::function<void(const std::string&)> on_done) {
    if (auto running = std::move(_timeline)) running->cancel();
    auto owner = _owner.lock();
    auto timeline = owner ? owner->new_timeline() : nullptr;
    if (!timeline) return nullptr;
    fillTimeLineSet(*timeline, getSequenceId(name));
    timeline->bind_to(display());  // a root removed some other way still stops its timeline
    timeline->play(loops, std::move(on_done));
    _timeline = timeline;
    return timeline;
}

bool tui_node::play_autoplay(std::optional<int> loops, std::function<void(const std::string&)> on_done) {
    int runs = loops ? *loops : static_cast<int>(integer_or(timelineautoplayloop, 1));
    if (!sequences.is_array()) return false;
    for (const auto& s : sequences)
        if (is_set(s, "autoPlay")) {
            play(text_or(field(s, "name")), runs, std::move(on_done));
            return true;
        }
    return false;
}

}  // namespace kx
