// The builders of the layout kinds that are platform controls: buttons and scroll views.
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/res/mod_imagesheet.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/tui_build.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/values.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"
#include "platform/controls/scroll_view.h"

namespace kx {

namespace {

using nlohmann::json;

constexpr double zoom_on_touch = 1.2;
// The older form's buttons protect presses for this long unless told otherwise.
constexpr int64_t older_protectedms = 500;

// The picture entries are pairs of sheet and file or frame. A value that is no list, or a list too
// short, gives an empty string, and the callers choose their case by that emptiness.
std::string second_of(const json& pair) { return pair.is_array() && pair.size() > 1 ? text_or(pair[1]) : ""; }
std::string first_of(const json& pair) { return pair.is_array() && !pair.empty() ? text_or(pair[0]) : ""; }

// Components run from 0 to 1 and a missing one reads as 1: [1, 0, 0] is opaque red, and anything
// that is not a list is opaque white.
platform::color color_01(const json& c) {
    auto at = [&](size_t i) { return static_cast<float>(c.is_array() && i < c.size() ? number_or(c[i], 1) : 1); };
    return {at(0), at(1), at(2), at(3)};
}

// Serves both the drawn caption and tui_text_font_of, so the two agree on font and size. The size
// may be a plain number or the first item of a list; without one the platform's default button
// size stands.
std::optional<tui_text_font> caption_font_of(const json& entry) {
    const json& label = field(entry, "label");
    if (label.is_null()) return std::nullopt;
    const json& size = field(entry, "fontsize");
    return tui_text_font{text_or(field(entry, "font")),
                         number_or(size.is_array() && !size.empty() ? size[0] : size, platform::button_options{}.font_size),
                         text_or(label)};
}

// Without a label this returns before textOnly is read, so such a button still gets its pictures
// from set_pictures.
void set_caption(const json& entry, platform::button_options& o) {
    auto caption = caption_font_of(entry);
    if (!caption) return;
    o.label = caption->text;
    o.font = caption->font;
    o.font_size = caption->size;
    if (const json& colors = field(entry, "labelcolorf"); colors.is_array()) {
        if (colors.size() > 0) o.label_color = color_01(colors[0]);
        if (colors.size() > 1) o.label_over_color = color_01(colors[1]);
    }
    o.text_only = is_set(entry, "textOnly");
}

// The frames of a nine-slice description: each frame of the description cut into nine
// equal parts, row by row from the top left; the first frame's parts are the normal look,
// the second frame's the pressed look.
bool set_nine_slice(tui_build& b, const json& entry, platform::button_options& o) {
    // Here the first item of imagedefault names a description file, not an image sheet as in
    // set_sheet_frames.
    std::string description = first_of(field(entry, "imagedefault"));
    std::string fn = b.mgr.res().getFileName(description);
    json desc = b.mgr.sheets().load_options_from_file(fn, platform::base_dir::resource);
    const json& frames = field(field(desc, "options"), "frames");
    if (!frames.is_array() || frames.empty()) {
        b.report(entry, "no frames in the nine-slice description", description);
        return false;
    }
    json parts = json::array();
    for (const auto& f : frames) {
        double fx = number_or(field(f, "x")), fy = number_or(field(f, "y"));
        // The source size wins over the plain one where both are given. A frame at x 10 and 90
        // wide gives parts 30 wide at x 10, 40 and 70.
        double pw = number_or(field(f, "sourceWidth"), number_or(field(f, "width"))) / 3;
        double ph = number_or(field(f, "sourceHeight"), number_or(field(f, "height"))) / 3;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                parts.push_back({{"x", fx + col * pw}, {"y", fy + row * ph}, {"width", pw}, {"height", ph}});
    }
    // The picture lies beside the description under the same name with .png. The parts stand in
    // for the description's own frames, nine in a row for each frame, and the indices below rely
    // on that order.
    auto sheet = b.mgr.sheets().sheet_from_options(mod_utils::change_file_ext(fn, ".png"),
                                                  platform::base_dir::resource, json{{"frames", parts}}, {});
    if (!sheet) {
        b.report(entry, "no picture for the nine-slice button", description);
        return false;
    }
    o.sheet = sheet->sheet;
    platform::nine_frames normal{}, over{};
    // Indices count from 0: parts 0 to 8 come from the first frame, 9 to 17 from the second. The
    // pressed look is handed over only if a second frame exists, since otherwise its indices would
    // point past the last part.
    for (int i = 0; i < 9; ++i) normal[i] = i, over[i] = 9 + i;
    o.nine_default = normal;
    if (frames.size() > 1) o.nine_over = over;
    // Only the first two numbers of boxsize count here; its mode is ignored, and a missing entry
    // gives 0 x 0.
    tui_layout::extent box = tui_layout::plain_size(field(entry, "boxsize"));
    o.width = box.width;
    o.height = box.height;
    return true;
}

void set_sheet_frames(tui_build& b, const json& entry, platform::button_options& o) {
    const json& def = field(entry, "imagedefault");
    const json& over = field(entry, "imageover");
    std::string sheet_name = first_of(def);
    auto sheet = b.mgr.res().newImagesheet(sheet_name);
    if (!sheet) {
        b.report(entry, "no image sheet for the button", sheet_name);
        return;
    }
    o.sheet = sheet->sheet;
    // Turns a frame's number into an index counted from 0, so number 1 becomes 0. An unknown name
    // is reported and gives -1, and the build goes on.
    auto frame_of = [&](const std::string& name) {
        auto n = sheet->frame_number(name);
        if (!n) b.report(entry, "no such frame in the button's sheet", name);
        return n ? *n - 1 : -1;
    };
    o.frame_default = frame_of(second_of(def));
    // The pressed frame is looked up in the sheet that imagedefault names; the sheet part of
    // imageover is not read.
    if (!second_of(over).empty()) o.frame_over = frame_of(second_of(over));
}

// A missing file is only reported: a path still comes back and the button is still built.
std::string picture_path(tui_build& b, const json& entry, const std::string& file) {
    std::string fn = b.mgr.res().getFileName(file);
    if (!b.mgr.utils().file_exists(fn)) b.report(entry, "no picture for the button", file);
    return b.mgr.utils().path_for_file_safe(fn);
}

void set_pictures(tui_build& b, const json& entry, platform::button_options& o) {
    const json& def = field(entry, "imagedefault");
    // Must be tested first, because a nine-slice entry also fills the first item of imagedefault
    // and would otherwise be taken for a sheet. After that, ["ui", "ok"] means a frame of a sheet
    // and ["", "ok.png"] a file of its own.
    if (is_set(entry, "x9")) {
        // The result is not needed: a failure has been reported by then, and the button is made
        // without these pictures.
        set_nine_slice(b, entry, o);
    } else if (!first_of(def).empty()) {
        set_sheet_frames(b, entry, o);
    } else if (!def.is_null()) {
        o.file_default = picture_path(b, entry, second_of(def));
        if (const json& over = field(entry, "imageover"); !over.is_null())
            o.file_over = picture_path(b, entry, second_of(over));
    }
}

// The entry's own value wins, then the layout's, then the fallback. A 0 counts as a value and does
// not fall through to the next.
int64_t protection_window(const tui_build& b, const json& entry, int64_t fallback) {
    if (auto own = to_integer(field(entry, "protectedms"))) return *own;
    if (b.options && b.options->protectedms) return *b.options->protectedms;
    return fallback;
}

// The layout's handler at the moment of the event, behind the app-wide press protection.
platform::listener protected_layout_handler(tui_build& b, const json& entry, const std::weak_ptr<tui_node>& weak,
                                            int64_t fallback_window) {
    // Holds the node weakly because the button owns its node: a strong handle in the button's own
    // listener would keep the button alive for ever. The options are copied out of the build,
    // since events arrive after the build is over.
    auto to_handler = [weak, options = b.options](platform::event& ev) {
        auto node = weak.lock();
        if (!node) return false;
        tui_event te = tui_event_for(ev, node.get());
        return tui_to_layout_handler(options, te);
    };
    return b.mgr.utils().protect_press_func(protection_window(b, entry, fallback_window), to_handler);
}

// Every event of a layout button: the press sound and zoom, then the layout's handler
// behind the press protection, unless a press handler has taken the button over.
platform::listener button_events(tui_build& b, const json& entry, const std::weak_ptr<tui_node>& weak) {
    // Sound, zoom and protection window are read once, at build time; changing the entry later
    // does not change the button.
    std::string sound = text_or(field(entry, "playsound"));
    bool zoom = is_set(entry, "zoomontouch");
    platform::listener protected_handler = protected_layout_handler(b, entry, weak, mgr_tui::default_protectedms);
    std::weak_ptr<mgr_tui> mgr = b.mgr.weak();
    return [weak, mgr, sound, zoom, protected_handler](platform::event& ev) {
        auto node = weak.lock();
        auto loader = mgr.lock();
        if (!node || !loader) return false;
        // Asked at each event, so a handler set after the build takes effect. It gets the event
        // without sound, zoom or press protection. The local copy keeps the handler alive if it
        // replaces itself while running.
        if (auto own = node->press_handler()) {
            tui_event te = tui_event_for(ev, node.get());
            return own(te);
        }
        auto& o = *node->obj();
        if (ev.phase == "began") {
            if (!sound.empty())
                if (auto* audio = loader->audio()) audio->playSound(sound);
            if (zoom) {
                // The scale is remembered rather than divided back, so release restores exactly
                // what was there. It also tells the release branch that a zoom is in force: an end
                // without a beginning changes nothing.
                node->held_scale = platform::point{o.x_scale, o.y_scale};
                o.x_scale *= zoom_on_touch;
                o.y_scale *= zoom_on_touch;
            }
        } else if ((ev.phase == "ended" || ev.phase == "cancelled") && zoom && node->held_scale) {
            o.x_scale = node->held_scale->x;
            o.y_scale = node->held_scale->y;
            node->held_scale.reset();
        }
        // Sound and zoom come before this call, so they do not depend on what the protection
        // decides.
        return protected_handler(ev);
    };
}

// The button and its node, sized by its look, with a group for the entry's children.
std::pair<std::shared_ptr<platform::button>, tui_node_ptr> button_node(tui_build& b, const json& entry,
                                                                      platform::button_options o) {
    auto btn = platform::make_button(b.mgr.engine(), std::move(o));
    auto node = tui_make_node("button", btn);
    // The size is read from the finished button, as a picture or caption may decide it rather than
    // the options.
    node->tui_content = tui_layout::extent{btn->look_width(), btn->look_height()};
    if (field(entry, "children").is_array()) {
        // The button draws its children around its look's centre; the layout measures
        // them from the box's top-left corner.
        auto inner = btn->make<platform::group>();
        // For a look of 200 x 80 the group stands at (-100, -40), which puts its origin on the
        // top-left corner. Nodes adopted later go into this group.
        inner->x = -btn->look_width() / 2;
        inner->y = -btn->look_height() / 2;
        node->set_content_group(inner.get());
    }
    return {btn, node};
}

}  // namespace

tui_node_ptr tui_new_button(tui_build& b, json& entry, tui_node* parent) {
    platform::button_options o;
    o.id = text_or(field(entry, "id"));
    set_caption(entry, o);
    // Relies on set_caption having run, since that sets text_only.
    if (!o.text_only) set_pictures(b, entry, o);
    auto [btn, node] = button_node(b, entry, std::move(o));
    btn->set_on_event(button_events(b, entry, node));
    return tui_assemble(b, node, entry, parent);
}

tui_node_ptr tui_new_older_button(tui_build& b, json& entry, tui_node* parent) {
    const json& def = field(entry, "imagedefault");
    // Only the second item is used, as a picture file of its own; the sheet name is ignored.
    // Without it there is no node at all, unlike the newer button, which is built even without a
    // picture.
    if (second_of(def).empty()) {
        b.report(entry, "a button of the older form needs imagedefault [sheet, file]", def);
        return nullptr;
    }
    platform::button_options o;
    o.id = text_or(field(entry, "id"));
    o.file_default = picture_path(b, entry, second_of(def));
    if (const json& over = field(entry, "imageover"); !over.is_null()) o.file_over = picture_path(b, entry, second_of(over));
    auto [btn, node] = button_node(b, entry, std::move(o));
    platform::listener to_layout = protected_layout_handler(b, entry, node, older_protectedms);
    std::weak_ptr<tui_node> weak = node;
    btn->set_on_event([weak, to_layout](platform::event& ev) {
        auto n = weak.lock();
        if (!n) return false;
        if (auto own = n->press_handler()) {
            tui_event te = tui_event_for(ev, n.get());
            return own(te);
        }
        return to_layout(ev);
    });
    return tui_assemble(b, node, entry, parent);
}

tui_node_ptr tui_new_scrollview(tui_build& b, json& entry, tui_node* parent) {
    // Without a parent the box is measured against the screen. [50, 100, 1] in a parent of 400 x
    // 300 gives 200 x 300; a mode outside 0 to 4 gives 0 x 0.
    tui_layout::extent box = tui_layout::size_in(tui_size_entry(b, entry),
                                                 parent ? parent->tui_contentSize() : b.mgr.screen_size())
                                 .value_or(tui_layout::extent{});
    platform::scroll_view_options o;
    o.id = text_or(field(entry, "id"));
    o.width = o.scroll_width = box.width;
    o.height = o.scroll_height = box.height;
    const json& direction = field(entry, "direction");
    // Direction 0 leaves only sideways scrolling, 1 only up and down; a missing or other value
    // keeps the default for both axes.
    if (direction == 0) o.scroll_vertical = false;
    if (direction == 1) o.scroll_horizontal = false;
    if (field(entry, "bounces") == false) o.bounces = false;
    std::shared_ptr<platform::scroll_view> view;
    // The replacement may decline by returning nothing, and the platform's own scroll view is made
    // then.
    if (b.mgr.alt_scroll_widget) view = b.mgr.alt_scroll_widget(o);
    if (!view) view = platform::make_scroll_view(b.mgr.engine(), o);
    auto node = tui_make_node("scrollview", view);
    node->tui_content = box;
    // Adopted children must go into the part that moves, not into the frame around it.
    node->set_content_group(view->content().get());
    std::weak_ptr<tui_node> weak = node;
    view->set_listener([weak, options = b.options](platform::event& ev) {
        auto n = weak.lock();
        if (!n) return false;
        tui_event te = tui_event_for(ev, n.get());
        return tui_to_layout_handler(options, te);
    });
    // Not the last step here, unlike in the button builders: the nested layout is built under the
    // assembled node.
    tui_assemble(b, node, entry, parent);

    auto content = b.build_nested(entry, text_or(field(entry, "tui")), node.get());
    // build_nested has already reported the reason; the scroll view stays, empty.
    if (!content) return node;
    // The content takes the scroll view's id, after its labels were translated by its own.
    content->id = node->id;
    // Node and display object must carry the same id. A search from above still finds the scroll
    // view first, because a node is tested before its children.
    content->obj()->id = node->id;
    content->tui_updateLayout(node.get());
    // Must follow tui_updateLayout, which writes both the anchor and y itself and would undo these
    // two lines.
    content->obj()->anchor_y = 0.5;
    content->obj()->y = 0;
    // Moves the content's display object into the scrolling group and marks the tree as changed,
    // so remembered id lookups are made afresh.
    node->adopt(content);
    return node;
}

// A label goes through label_params, which applies that kind's own reading of the entry; a button
// gives its caption, or nothing when it has none.
std::optional<tui_text_font> tui_text_font_of(const json& entry) {
    std::string kind = text_or(field(entry, "type"));
    if (kind == "button") return caption_font_of(entry);
    if (kind != "label") return std::nullopt;
    auto p = label_params::from_json(entry);
    return tui_text_font{p.font, p.fontsize, p.text};
}

}  // namespace kx
