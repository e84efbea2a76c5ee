#pragma once
// A node of a loaded layout: the display object a layout entry built, and beside it what
// the layout knows of it (its id, kind, position, anchor and size entries, its box, the
// node it was built under) with the operations screens use on it.
//
// Ownership follows the display tree: each display object of a layout owns its node, so a
// tree lives exactly as long as its display objects do, and a handle (tui_node_ptr) keeps
// the node's display object, and with it the node, alive. Nothing points back strongly:
// the parent and the children are weak, and whatever the display tree calls back later (a
// button's press, a touch) holds its node weakly and does nothing once it is gone.
//
//     auto root = tui.loadtui("scn_info.tui", on_event, kx::tui_options{.protectedms = 100});
//     view->insert(root->display());
//     root->find("lbl_score")->setText(42);
//     ...
//     root->tui_removeSelf();
#include "kobaltix/tui/tui_layout.h"
#include "kobaltix/tui/tui_timeline.h"
#include "platform/core/display_object.h"
#include "platform/core/event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kx {

class mgr_tui;
class tui_node;
using tui_node_ptr = std::shared_ptr<tui_node>;

// What a layout's one handler receives: a button's event, the touch or tap of a touchable
// node, or a scroll view's event.
struct tui_event {
    std::string name;   // "touch", "tap", or the control's own event name
    std::string phase;  // "began", "moved", "ended", "cancelled"; a scroll view's own phases
    tui_node* target = nullptr;  // valid while the handler runs
    double x = 0, y = 0, x_start = 0, y_start = 0;
    platform::event* source = nullptr;  // the display tree's event, valid while the handler runs

    const std::string& id() const;
};
// True ends the event where it is; false lets it go on to what lies below.
using tui_handler = std::function<bool(tui_event&)>;

// The options of one load, shared by every node of the tree, nested layouts included, so
// that a handler set later reaches every button at once.
struct tui_options {
    std::optional<int64_t> protectedms;  // for buttons that set none themselves; else 1500
    bool auto_play = false;              // plays the auto-play sequence once built
    bool root_no_pos = false;            // the root at (0, 0) after its placement
    // Written by the loader.
    double ver = 0;
    tui_handler onTUIEvent;  // never empty after a load: does nothing when none was given
};
using tui_options_ptr = std::shared_ptr<tui_options>;

class tui_node {
public:
    static constexpr const char* default_id = "unknow";

    // A new node of the kind, owned from now on by the display object.
    static tui_node_ptr make(std::string tui_type, const platform::object_ptr& obj);
    // The node a display object of a layout carries; nothing for any other object.
    static tui_node_ptr node_of(platform::display_object& obj);

    tui_node() = default;
    tui_node(const tui_node&) = delete;
    tui_node& operator=(const tui_node&) = delete;

    // ---- Fields
    std::string id = default_id;
    // "group", "container", "rect", "animation", "sprite", "spritegroup", "scale9sprite",
    // "button", "label", "labelbmf", "inputtext", "tui", "scrollview"; empty for emitters.
    std::string tui_type;
    std::string filename;  // the layout whose entry this node is, without its extension
    nlohmann::json tui_pos = nlohmann::json::array({0, 0, 0});
    nlohmann::json tui_anchor = nlohmann::json::array({0, 0});
    nlohmann::json tui_size;  // the size entry as written, null when there is none
    platform::point tui_scale{1, 1};
    // The box: used to place the node and as the content size of its children.
    std::optional<tui_layout::extent> tui_content;
    nlohmann::json animatedProperties;
    // Built by the loader of the older layout form, which places nodes by reference points.
    bool older_form = false;

    // Root only: the document's sequences and auto-play loop count, the running timeline.
    nlohmann::json sequences;
    nlohmann::json timelineautoplayloop;
    std::shared_ptr<tui_timeline> _timeline;

    // ---- Structure
    platform::display_object* obj() const { return _obj; }
    // The display object, to insert the tree into a view.
    platform::object_ptr display() const { return _obj->shared_from_this(); }
    template <class T>
    T* display_as() const {
        return dynamic_cast<T*>(_obj);
    }
    tui_node_ptr handle() const { return _self.lock(); }
    // The node it was built under; none for a layout root.
    tui_node* parent_obj() const { return _parent.lock().get(); }
    void set_parent(tui_node* parent);
    // The child nodes still in the tree, in the order they were built.
    std::vector<tui_node_ptr> children() const;
    // Where the node's children go in the display tree.
    platform::group* content_group() const { return _content; }
    // Adds a built child under this node, drawn above the earlier ones.
    void adopt(const tui_node_ptr& child);

    // ---- Operations
    // The file's name, a point, and the ids from the layout's root (or from the nearest
    // node up called "root") down to this node, joined by points: the translation key.
    std::string get_full_id() const;
    // The first node with the id, this one first, depth first in display order; or nothing.
    tui_node_ptr tui_all(const std::string& wanted);
    tui_node_ptr find(const std::string& wanted) { return tui_all(wanted); }
    // Whether top is this node or one of its parents.
    bool is_under(const tui_node* top) const;
    // False when no node has the id.
    bool set_child_visible(const std::string& wanted, bool visible);
    // Removes the subtree, each node's running timeline cancelled first.
    void tui_removeSelf();

    // The content size this node gives its children: its box, else its displayed size.
    tui_layout::extent tui_contentSize() const;
    // Where a position entry (the node's own when none is given) puts the node, against a
    // parent node (nullptr: the screen), by default the node's layout parent.
    platform::point calc_position() const;
    platform::point calc_position(const nlohmann::json& pos) const;
    platform::point calc_position(const nlohmann::json& pos, const tui_node* parent) const;
    // Places the node again; a group, container or nested layout also takes a new box.
    void tui_updateLayout();
    void tui_updateLayout(const tui_node* parent);
    // Places every descendant again, each before its own children.
    void tui_updateChildrenLayout();
    // Older form: sets the display anchor and gives the reference point, the point of the
    // node's box that its position stands for, measured from its origin (the kinds whose
    // box hangs from their origin) or from its centre (the others).
    platform::point tui_updateReference();

    // Adds this node's tracks of the sequence, then its children's; true when any were added.
    bool fillTimeLineSet(tui_timeline& timeline, const std::string& sequence_id);

    // Labels and bitmap-font labels: false for other kinds.
    bool setText(const nlohmann::json& value);
    std::string getText() const;

    // Buttons: from now on every event of the button goes to this handler alone (no press
    // sound, no zoom, no layout handler). Other nodes get it as a touch listener.
    void set_press_handler(tui_handler handler);
    const tui_handler& press_handler() const { return _press_handler; }

    // Root only.
    std::string getSequenceId(const std::string& name) const;
    std::shared_ptr<tui_timeline> play(const std::string& name, int loops,
                                       std::function<void(const std::string&)> on_done = {});
    bool play_autoplay(std::optional<int> loops = std::nullopt, std::function<void(const std::string&)> on_done = {});

    // ---- For the builders
    void set_content_group(platform::group* g) { _content = g; }
    void set_owner(std::weak_ptr<mgr_tui> owner) { _owner = std::move(owner); }
    // Listeners the layout put on the display object, dropped when the node is removed so
    // that nothing the handler holds is kept by a removed object.
    void track_listener(platform::subscription listener) { _listeners.push_back(std::move(listener)); }
    // A button's scales while it is held, to put back when it is let go.
    std::optional<platform::point> held_scale;

private:
    // The depth-first search behind tui_all, remembering nothing.
    tui_node_ptr search(const std::string& wanted);
    struct parent_ref {
        const tui_node* node = nullptr;                 // a layout node
        const platform::display_object* plain = nullptr;  // a display object of the screen's own
    };
    parent_ref layout_parent() const;
    tui_layout::extent content_size_of(const parent_ref& parent) const;
    platform::point position_against(const nlohmann::json& pos, const parent_ref& parent) const;
    void place(const parent_ref& parent);
    void place_older(const parent_ref& parent);
    void move_to(platform::point p);
    platform::point reference_point() const;
    void apply_box(std::optional<tui_layout::extent> box);
    tui_layout::extent screen_size() const;
    std::vector<tui_track> tracks_of(const nlohmann::json& properties) const;

    void drop_listeners();

    platform::display_object* _obj = nullptr;  // owns this node
    std::weak_ptr<tui_node> _self;             // shares the display object's ownership
    std::weak_ptr<tui_node> _parent;
    platform::group* _content = nullptr;
    std::vector<std::weak_ptr<tui_node>> _children;
    // Lookups by id answered from this node (see tui_all), and the tree shape they hold for.
    std::unordered_map<std::string, std::weak_ptr<tui_node>> _found;
    uint64_t _found_at = 0;
    std::vector<platform::subscription> _listeners;
    tui_handler _press_handler;
    platform::subscription _press_listener;
    std::weak_ptr<mgr_tui> _owner;
};

// Whether a kind's box has its top-left corner at the node's origin; the other kinds are
// sized objects that the display tree places by their anchor.
bool is_origin_kind(const std::string& tui_type);

}  // namespace kx
