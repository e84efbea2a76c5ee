/*
 * Builds the nodes of a layout: tui_build::build looks up an entry's type in one of two tables,
 * chosen by the older flag, and calls the builder for that kind. A successful builder makes the
 * display object, wraps it in a node and has tui_assemble fill in the shared fields, place the
 * node against its parent and, for kinds with children, call build again for the entries below.
 * Nested layouts enter through build_nested, where the stack of open paths stops loops and limits
 * depth. Content sizes and content groups are set before assembly, because placement and children
 * come with it.
 */
#include "kobaltix/tui/tui_build.h"

#include <algorithm>

#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/tui/ui_text.h"
#include "kobaltix/core/values.h"

#include <map>
#include <regex>

namespace kx {

namespace {

using nlohmann::json;
using builder = tui_node_ptr (*)(tui_build&, json& entry, tui_node* parent);

// Entries without an id all get the default one, so a lookup by id cannot tell them apart.
std::string entry_id(const json& entry) {
    std::string id = text_or(field(entry, "id"));
    return id.empty() ? tui_node::default_id : id;
}

const json& size_entry(const json& entry) {
    const json& box = field(entry, "boxsize");
    // "boxsize" wins when an entry has both. With neither, the null goes back to tui_size_entry,
    // which decides by form what it means.
    return box.is_null() ? field(entry, "contentsize") : box;
}

tui_layout::extent parent_content(tui_build& b, const tui_node* parent) {
    // A root has no parent, so its size is worked out against the whole screen.
    return parent ? parent->tui_contentSize() : b.mgr.screen_size();
}

// The box of a size entry against the parent; no box reads as 0 x 0 for kinds that must
// have one to be drawn at all.
tui_layout::extent box_against(tui_build& b, const json& entry, const tui_node* parent) {
    return tui_layout::size_in(tui_size_entry(b, entry), parent_content(b, parent)).value_or(tui_layout::extent{});
}

platform::color color_255(const json& c, double fallback_alpha = 255) {
    // Components fall back one by one: [255, 128] gives red 255, green 128, blue 0 and the
    // fallback alpha, all on the scale up to 255.
    auto at = [&](size_t i, double dflt) { return c.is_array() && i < c.size() ? number_or(c[i], dflt) : dflt; };
    return platform::color::from_255(at(0, 0), at(1, 0), at(2, 0), at(3, fallback_alpha));
}

std::optional<platform::blend_mode> blend_of(const json& v) {
    static const std::map<std::string, platform::blend_mode> modes = {{"normal", platform::blend_mode::normal},
                                                                      {"add", platform::blend_mode::add},
                                                                      {"multiply", platform::blend_mode::multiply},
                                                                      {"screen", platform::blend_mode::screen}};
    auto it = modes.find(text_or(v));
    // An unknown or missing name gives nothing, and the object keeps the blend mode it has.
    if (it == modes.end()) return std::nullopt;
    return it->second;
}

tui_node_ptr make_node(const std::string& type, platform::object_ptr obj) { return tui_make_node(type, std::move(obj)); }

void listen_unprotected(tui_build& b, tui_node& node, const char* event_name) {
    // The listener sits on the node's own object, so a strong handle would let it keep the node
    // alive. An event arriving after the node is gone returns false. The options are captured as a
    // shared pointer and last as long as the listener.
    std::weak_ptr<tui_node> weak = node.handle();
    node.track_listener(node.obj()->listen(event_name, [weak, options = b.options](platform::event& ev) {
        auto n = weak.lock();
        if (!n) return false;
        tui_event te = tui_event_for(ev, n.get());
        return tui_to_layout_handler(options, te);
    }));
}

void build_children(tui_build& b, json& entry, tui_node& node) {
    auto list = entry.find("children");
    if (list == entry.end() || !list->is_array()) return;
    for (auto& child : *list) {
        if (!child.is_object()) continue;
        // The file name is handed down from entry to entry so that reports and nodes can name
        // their layout. This writes into the cached document, which is why builders take the entry
        // as non-const.
        child["filename"] = field(entry, "filename");
        node.adopt(b.build(child, &node));
    }
}

tui_node_ptr assemble(tui_build& b, tui_node_ptr node, json& entry, tui_node* parent) {
    return tui_assemble(b, std::move(node), entry, parent);
}

// Rotation, mirroring, opacity, blend mode, visibility (not in the older form) and
// touches, each only when the entry has it.
void apply_looks(tui_build& b, tui_node& node, const json& entry) {
    auto& o = *node.obj();
    if (const json& r = field(entry, "rotation"); !r.is_null()) o.rotation = number_or(r);
    if (const json& flip = field(entry, "flip"); flip.is_array()) {
        // Mirroring negates the scale that is there, so it has to follow the step that sets it: a
        // scale of 2 with the first flip set ends as -2. Done earlier, it would be overwritten.
        if (flip.size() > 0 && is_set(flip[0])) o.x_scale = -o.x_scale;
        if (flip.size() > 1 && is_set(flip[1])) o.y_scale = -o.y_scale;
    }
    if (const json& a = field(entry, "alpha"); !a.is_null()) o.alpha = number_or(a, 1);
    if (auto mode = blend_of(field(entry, "blendmode"))) o.blend = *mode;
    if (const json& v = field(entry, "visible"); !v.is_null() && !b.older) o.visible = is_set(v);
    if (is_set(entry, "touchable")) {
        listen_unprotected(b, node, "touch");
        listen_unprotected(b, node, "tap");
    }
}

// The older form's order: placed first, then scaled around the placed origin (the scale is
// not part of the placement), then the looks and the children of its three kinds.
tui_node_ptr assemble_older(tui_build& b, tui_node_ptr node, json& entry, tui_node* parent) {
    node->tui_updateLayout(parent);
    // The scale goes to the object alone; the node's tui_scale, which the current form fills, is
    // left untouched.
    if (const json& scale = field(entry, "scale"); !scale.is_null()) {
        platform::point s = tui_layout::pair_of(scale, 1);
        node->obj()->x_scale = s.x;
        node->obj()->y_scale = s.y;
    }
    apply_looks(b, *node, entry);
    const std::string& t = node->tui_type;
    if (t == "group" || t == "spritegroup" || t == "button") build_children(b, entry, *node);
    return node;
}

// A label's text from the string tables, when they hold its full id.
void translate(tui_build& b, tui_node& node) {
    // Callers assemble the node first, so its id, parent and file name are set when the full id is
    // asked for. Without an entry in the tables, the text from the layout stays.
    std::string key = node.get_full_id();
    auto& lang = b.mgr.lang();
    if (!lang.stringExists(key)) return;
    if (auto text = lang.find_string(key)) node.setText(*text);
}

// ---- Builders

tui_node_ptr new_group(tui_build& b, json& entry, tui_node* parent) {
    auto g = std::make_shared<platform::group>();
    auto node = make_node("group", g);
    node->set_content_group(g.get());
    return assemble(b, node, entry, parent);
}

tui_node_ptr new_container(tui_build& b, json& entry, tui_node* parent) {
    // The display object is created with its size, so the box is needed before assembly, which
    // reads the same size entry again for the placement.
    auto box = box_against(b, entry, parent);
    auto clip = std::make_shared<platform::container>(box.width, box.height);
    // The content group is this inner group and not the container itself; a plain group serves as
    // its own.
    auto inner = clip->make<platform::group>();
    auto node = make_node("container", clip);
    node->set_content_group(inner.get());
    return assemble(b, node, entry, parent);
}

tui_node_ptr new_rect(tui_build& b, json& entry, tui_node* parent) {
    auto box = box_against(b, entry, parent);
    auto r = std::make_shared<platform::rect>(box.width, box.height);
    // A missing colour gives black, as the three channels fall back to 0.
    r->fill = color_255(field(entry, "color"));
    r->fill.a = 1;  // a fourth component is not the rectangle's opacity: alpha is
    r->stroke_width = 0;
    return assemble(b, make_node("rect", r), entry, parent);
}

// "s_autoplay": present and not the number 0.
bool starts_at_once(const json& v) { return is_set(v) && !(v.is_number() && v.get<double>() == 0); }

tui_node_ptr new_animation(tui_build& b, json& entry, tui_node* parent) {
    const json& image = field(entry, "image");
    auto spec = image_spec::from_json(image);
    // A plain picture has no sheet to play from, so it is refused; the null ends this node while
    // its siblings are still built.
    if (!spec || !spec->is_frame()) {
        b.report(entry, "an animation needs [sheet, frame]", image);
        return nullptr;
    }
    // The entry's "s_" fields get the names a sequence uses. Missing ones go in as null.
    json sequence = {{"name", field(entry, "s_name")},
                     {"start", field(entry, "s_start")},
                     {"count", field(entry, "s_count")},
                     {"time", field(entry, "s_time")}};
    auto spr = b.mgr.res().newSprite(*spec, sequence);
    if (!spr) {
        b.report(entry, "no sprite sheet", spec->sheet);
        return nullptr;
    }
    auto node = assemble(b, make_node("animation", spr), entry, parent);
    // Playing starts after assembly, counted from the engine's present time.
    if (starts_at_once(field(entry, "s_autoplay"))) spr->play(b.mgr.engine().now());
    return node;
}

tui_node_ptr new_sprite(tui_build& b, json& entry, tui_node* parent) {
    auto spec = image_spec::from_json(field(entry, "image"));
    if (!spec) {
        b.report(entry, "a sprite needs an image", field(entry, "image"));
        return nullptr;
    }
    // A missing picture keeps its node, so the screen still finds it by id; it shows nothing.
    auto picture = b.mgr.res().newImage(*spec);
    if (!picture) picture = mgr_res::empty_image();
    // An empty array of children also takes the group path below, so the node's type becomes
    // "spritegroup" even with nothing to hold.
    if (!field(entry, "children").is_array()) return assemble(b, make_node("sprite", picture), entry, parent);
    // With children: a group holding the picture by its top-left corner (older form: by its
    // centre), its box the picture.
    auto g = std::make_shared<platform::group>();
    picture->anchor_x = picture->anchor_y = b.older ? 0.5 : 0;
    // The picture goes in before the children are built, so they are drawn over it.
    g->insert(picture);
    auto node = make_node("spritegroup", g);
    node->tui_content = tui_layout::extent{picture->image_width, picture->image_height};
    node->set_content_group(g.get());
    return assemble(b, node, entry, parent);
}

struct insets {
    int left, top, right, bottom;
};

insets insets_of(const json& entry, int pw, int ph) {
    auto inset = [&](const char* key, int whole) {
        // An inset that is missing or 0 becomes a third of the picture in whole pixels: a width of
        // 100 gives 33 on the left and right and leaves 34 for the middle column.
        int v = static_cast<int>(integer_or(field(entry, key)));
        return v == 0 ? whole / 3 : v;
    };
    return {inset("insetleft", pw), inset("insettop", ph), inset("insetright", pw), inset("insetbottom", ph)};
}

tui_node_ptr new_scale9sprite(tui_build& b, json& entry, tui_node* parent) {
    const json& image = field(entry, "image");
    // In an array the second element names the picture. A shorter array gives an empty name, which
    // the check below refuses.
    std::string file = image.is_array() ? (image.size() > 1 ? text_or(image[1]) : "") : text_or(image);
    std::string fn = b.mgr.res().getFileName(file);
    if (file.empty() || !b.mgr.utils().file_exists(fn)) {
        b.report(entry, "no picture for the nine-slice panel", file);
        return nullptr;
    }
    // The picture's size is taken from the entry and not measured from the file, so the cuts below
    // are only right when "imagesize" matches the picture.
    platform::point size = tui_layout::pair_of(field(entry, "imagesize"), 0);
    int pw = static_cast<int>(size.x), ph = static_cast<int>(size.y);
    auto [L, T, R, B] = insets_of(entry, pw, ph);
    auto box = box_against(b, entry, parent);
    double w = box.width, h = box.height;

    auto sheet = std::make_shared<platform::image_sheet>();
    sheet->path = b.mgr.utils().path_for_file_safe(fn);
    // The cuts in the picture: with a width of 90 and insets of 30, the columns start at 0, 30 and
    // 60 and are 30 wide.
    const int xs[] = {0, L, pw - R}, ws[] = {L, pw - L - R, R};
    const int ys[] = {0, T, ph - B}, hs[] = {T, ph - T - B, B};
    // Corners keep their size; the edges stretch along the box, the centre both ways.
    const double shown_w[] = {double(L), std::max(0.0, w - L - R), double(R)};
    // A box smaller than its two corners gives the middle piece 0 and not a negative size: with a
    // height of 50 and insets of 30, 50 - 60 becomes 0.
    const double shown_h[] = {double(T), std::max(0.0, h - T - B), double(B)};
    // Centres of the pieces, measured from the middle of the box. With a width of 200 and insets
    // of 30 they are -85, 0 and 85. Unequal insets move the middle piece: 30 on the left and 50 on
    // the right put it at -10.
    const double cx[] = {(L - w) / 2, (L - R) / 2.0, (w - R) / 2};
    const double cy[] = {(T - h) / 2, (T - B) / 2.0, (h - B) / 2};
    // Frames are stored row by row, and the pieces below count the same way: row 1, column 2 is
    // index 5 in both. Changing one order without the other would mix up the picture.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) sheet->frames.push_back({xs[col], ys[row], ws[col], hs[row]});

    auto g = std::make_shared<platform::group>();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // obj_tl, obj_tc, obj_tr, obj_cl, ... obj_br, in drawing order.
            auto piece = g->make<platform::image>(sheet, row * 3 + col);
            piece->image_width = shown_w[col];
            piece->image_height = shown_h[row];
            piece->x = cx[col];
            piece->y = cy[row];
        }
    auto node = make_node("scale9sprite", g);
    // The node's content is the box it fills, not the size of the source picture.
    node->tui_content = tui_layout::extent{w, h};
    return assemble(b, node, entry, parent);
}

tui_node_ptr new_label(tui_build& b, json& entry, tui_node* parent) {
    auto params = label_params::from_json(entry);
    auto label = b.mgr.labels().newLabel(params);
    auto node = make_node("label", label);
    // The label brings its own content size, which has to be on the node before assembly places
    // it.
    node->tui_content = tui_layout::extent{label->tui_content_width, label->tui_content_height};
    assemble(b, node, entry, parent);
    // The translation replaces the text after the label has been placed with its original one.
    translate(b, *node);
    return node;
}

// "fonts/score.fnt" gives "score".
std::string font_family_of(const std::string& path) {
    // Without a slash the name starts at 0. Without a dot the search gives npos, and the next line
    // keeps the whole name.
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    return name.substr(0, name.find_last_of('.'));
}

// There is no bitmap-font kit on this platform: the text is drawn in the installed font
// nearest the description's name, at the size the description gives ("info ... size=N").
double bitmap_font_size(tui_build& b, const std::string& font) {
    auto bytes = b.mgr.res().getResString(font);
    // 20 is used when the description cannot be read, and also when its info line has no size or a
    // size of 0.
    if (!bytes) return 20;
    std::smatch m;
    // The pattern cannot cross a line end, so a "size=" further down the file does not count, and
    // the word boundary skips longer names that end in "size". Being static, the expression is
    // compiled once.
    static const std::regex size_re(R"(info[^\n]*\bsize=(-?\d+))");
    if (std::regex_search(*bytes, m, size_re)) {
        // A negative size counts by its amount: "size=-32" gives 32.
        double size = std::abs(std::stod(m[1].str()));
        if (size > 0) return size;
    }
    return 20;
}

tui_node_ptr new_labelbmf(tui_build& b, json& entry, tui_node* parent) {
    std::string font = text_or(field(entry, "font"));
    platform::text_style style;
    style.font = font_family_of(font);
    style.size = bitmap_font_size(b, font);
    style.wrap = false;
    auto t = std::make_shared<platform::text>(text_or(field(entry, "text")), style);
    auto node = assemble(b, make_node("labelbmf", t), entry, parent);
    translate(b, *node);
    return node;
}

// 0 left, 1 centre, anything else right; a numeric text counts as its number.
std::string field_align_of(const json& v) {
    auto n = to_number(v);
    // A missing "halign" ends here too and centres the text.
    if (!n) return "center";
    if (*n == 0) return "left";
    if (*n == 1) return "center";
    return "right";
}

std::array<double, 4> colour_255_of(const json& c, std::array<double, 4> fallback) {
    if (!c.is_array()) return fallback;
    // The fallback holds only when there is no array at all. Once there is one, missing channels
    // are 0 and a missing alpha is 255, so [10, 20] gives 10, 20, 0, 255 and nothing of the
    // fallback.
    for (size_t i = 0; i < 4; ++i) fallback[i] = i < c.size() ? number_or(c[i], i == 3 ? 255 : 0) : (i == 3 ? 255 : 0);
    return fallback;
}

tui_node_ptr new_inputtext(tui_build& b, json& entry, tui_node* parent) {
    const json& box = field(entry, "boxsize");
    // The box is read on its own, without the parent, unlike the boxes of rectangles and
    // containers.
    tui_layout::extent size = tui_layout::plain_size(box);
    text_params p;
    p.bounds = {0, 0, size.width, size.height};
    p.text = text_or(field(entry, "text"));
    if (const json& font = field(entry, "font"); font.is_string()) p.font = font.get<std::string>();
    if (const json& fs = field(entry, "fontsize"); fs.is_number()) p.size = fs;
    // The older form keeps the field's own white when the entry names no colour.
    p.textColor = colour_255_of(field(entry, "color"),
                                b.older ? std::array<double, 4>{255, 255, 255, 255} : std::array<double, 4>{55, 35, 5, 255});
    p.align = field_align_of(field(entry, "halign"));
    // Only the JSON value true counts; a 1 or the text "true" does not compare equal to it.
    p.focusKeyboard = field(entry, "focusKeyboard") == true;
    auto text_field = b.mgr.text_fields().newText(p);
    auto node = make_node("inputtext", text_field);
    if (!b.older) node->tui_content = size;
    assemble(b, node, entry, parent);
    // The keyboard goes to the new field (the last one built has it). The field itself
    // gives the focus up when its input is submitted: return on the device's keyboard,
    // enter on the on-screen one.
    if (!b.older) b.mgr.engine().input().set_keyboard_focus(text_field.get());
    return node;
}

tui_node_ptr new_tui(tui_build& b, json& entry, tui_node* parent) {
    auto g = std::make_shared<platform::group>();
    auto node = make_node("tui", g);
    node->set_content_group(g.get());
    // The group is assembled first, so the nested root is placed against a parent that has its own
    // size already. When the nested layout cannot be built, the empty group stays and can still be
    // found by id.
    assemble(b, node, entry, parent);
    if (auto inner = b.build_nested(entry, text_or(field(entry, "tui")), node.get())) node->adopt(inner);
    return node;
}

void set_emitter_field(platform::emitter& e, const std::string& key, const json& v) {
    // Maps a parameter's name to the member it sets. Passing the member's present value as the
    // fallback keeps the emitter's default when the value is not a number.
    static const std::map<std::string, double platform::emitter::*> numbers = {
        {"rate", &platform::emitter::rate},
        {"speed", &platform::emitter::speed},
        {"spread_deg", &platform::emitter::spread_deg},
        {"direction_deg", &platform::emitter::direction_deg},
        {"start_scale", &platform::emitter::start_scale},
        {"end_scale", &platform::emitter::end_scale}};
    if (auto it = numbers.find(key); it != numbers.end()) e.*(it->second) = number_or(v, e.*(it->second));
    else if (key == "lifetime_ms") e.lifetime_ms = static_cast<int>(integer_or(v, e.lifetime_ms));
    else if (key == "max_particles") e.max_particles = static_cast<int>(integer_or(v, e.max_particles));
    else if (key == "emitting") e.emitting = is_set(v);
}

tui_node_ptr new_emitter(tui_build& b, json& entry, tui_node* parent) {
    json params = field(entry, "emitter_params");
    std::string texture = text_or(field(params, "textureFileName"));
    // Past this check the parameters are known to be an object, because a texture name was read
    // from them; the loop over their items relies on that.
    if (texture.empty()) {
        b.report(entry, "an emitter needs emitter_params.textureFileName");
        return nullptr;
    }
    std::string fn = b.mgr.res().getFileName(texture);
    auto e = std::make_shared<platform::emitter>(b.mgr.utils().path_for_file_safe(fn));
    for (auto& [key, value] : params.items()) set_emitter_field(*e, key, value);
    // The node's type is left empty, so code that compares tui_type does not see an emitter as one
    // of the named kinds.
    auto node = assemble(b, make_node("", e), entry, parent);
    b.mgr.engine().animate(e);
    return node;
}

// Older form: equal frames cut from the plain picture "res/" + image[2] (no resource
// lookup); it always plays, at full opacity, mirrored when `reverse` is set.
tui_node_ptr old_animation(tui_build& b, json& entry, tui_node* parent) {
    const json& image = field(entry, "image");
    std::string file = "res/" + (image.is_array() && image.size() > 1 ? text_or(image[1]) : "");
    int frames = static_cast<int>(integer_or(field(entry, "s_numFrames")));
    json cut = {{"width", field(entry, "s_width")}, {"height", field(entry, "s_height")}, {"numFrames", frames}};
    auto sheet = b.mgr.sheets().sheet_from_options(file, platform::base_dir::resource, cut, json::object());
    if (!sheet) {
        b.report(entry, "no frames for the animation", file);
        return nullptr;
    }
    json sequence = {{"name", field(entry, "s_name")},
                     {"start", field(entry, "s_start")},
                     {"count", field(entry, "s_count")},
                     {"time", field(entry, "s_time")}};
    // The count has to be read before the sheet is moved into the sprite in the next statement.
    int count = sheet->frame_count();
    auto spr = std::make_shared<named_sprite>(
        std::move(*sheet), mgr_res::to_sequences(mgr_res::fill_sequence(sequence, static_cast<size_t>(count)), count));
    b.mgr.engine().animate(spr);
    auto node = assemble(b, make_node("animation", spr), entry, parent);
    spr->play(b.mgr.engine().now());
    // This follows assembly on purpose: it overrides the entry's own alpha. The mirroring below
    // negates the scale once more, so an entry with both "flip" and "reverse" ends up unmirrored.
    spr->alpha = 1;
    if (is_set(entry, "reverse")) spr->x_scale = -spr->x_scale;
    return node;
}

// Kinds the older form does not know: they build nothing there.
tui_node_ptr not_in_older_form(tui_build& b, json& entry, tui_node*) {
    // These kinds are listed in the older table so that the report names the form as the reason;
    // left out, they would be reported as unknown.
    b.report(entry, "no such kind in the older layout form; nothing built", field(entry, "type"));
    return nullptr;
}

// Most kinds share their builder with the current form, and the builder or tui_assemble checks the
// older flag where the two differ. Animations and buttons have builders of their own.
const std::map<std::string, builder, std::less<>>& older_builders() {
    static const std::map<std::string, builder, std::less<>> table = {
        {"group", &new_group},           {"rect", &new_rect},
        {"animation", &old_animation},   {"sprite", &new_sprite},
        {"scale9sprite", &new_scale9sprite}, {"button", &tui_new_older_button},
        {"label", &new_label},           {"labelbmf", &new_labelbmf},
        {"inputtext", &new_inputtext},   {"tui", &new_tui},
        {"scrollview", &tui_new_scrollview}, {"container", &not_in_older_form},
        {"emitter", &not_in_older_form},
    };
    return table;
}

// The table is made on first use and kept. tui_node_kinds repeats these names in a separate list,
// so a new kind has to be added to both.
const std::map<std::string, builder, std::less<>>& builders() {
    static const std::map<std::string, builder, std::less<>> table = {
        {"group", &new_group},         {"container", &new_container},
        {"rect", &new_rect},           {"animation", &new_animation},
        {"sprite", &new_sprite},       {"scale9sprite", &new_scale9sprite},
        {"label", &new_label},         {"labelbmf", &new_labelbmf},
        {"button", &tui_new_button},   {"inputtext", &new_inputtext},
        {"tui", &new_tui},             {"scrollview", &tui_new_scrollview},
        {"emitter", &new_emitter},
    };
    return table;
}

}  // namespace

// assembletObj: the fields every kind shares, the placement against the parent, the
// transform and looks, touches, and the children of the kinds that take them.
tui_node_ptr tui_assemble(tui_build& b, tui_node_ptr node, json& entry, tui_node* parent) {
    node->id = entry_id(entry);
    node->obj()->id = node->id;
    // The parent is recorded here, but the node is not put into it; that is left to whoever called
    // build.
    node->set_parent(parent);
    node->filename = text_or(field(entry, "filename"));
    if (!b.older) node->animatedProperties = field(entry, "animatedProperties");
    node->older_form = b.older;
    if (const json& pos = field(entry, "pos"); !pos.is_null()) node->tui_pos = pos;
    if (const json& anchor = field(entry, "anchor"); !anchor.is_null()) node->tui_anchor = anchor;
    node->tui_size = tui_size_entry(b, entry);
    node->set_owner(b.mgr.weak());
    // The older form leaves here with the shared fields filled in, because its order of scaling
    // and placing is the reverse of the one below.
    if (b.older) return assemble_older(b, std::move(node), entry, parent);
    if (const json& scale = field(entry, "scale"); !scale.is_null()) {
        // The scale is stored before the placement so that the layout can take it into account.
        node->tui_scale = tui_layout::pair_of(scale, 1);
        node->obj()->x_scale = node->tui_scale.x;
        node->obj()->y_scale = node->tui_scale.y;
    }
    // Placement has to come before the children, since their boxes are worked out against this
    // node's content size.
    node->tui_updateLayout(parent);
    apply_looks(b, *node, entry);
    // This is the type given to the node, not the one in the entry: a sprite with children arrives
    // as "spritegroup". A nested layout is not listed because its builder adds the inner tree
    // itself.
    const std::string& t = node->tui_type;
    if (t == "group" || t == "container" || t == "spritegroup" || t == "button") build_children(b, entry, *node);
    return node;
}

tui_node_ptr tui_make_node(const std::string& type, platform::object_ptr obj) { return tui_node::make(type, obj); }

const json& tui_size_entry(const tui_build& b, const json& entry) {
    // Returned by reference, so it has to outlive the call. In the current form a missing size
    // stays null and passes through.
    static const json whole_parent = {100, 100, 1};
    const json& given = size_entry(entry);
    return given.is_null() && b.older ? whole_parent : given;
}

tui_event tui_event_for(platform::event& ev, tui_node* node) {
    // The result points at the node and at the platform's event without owning either, so it is
    // meant for use during the running call and not for keeping.
    return tui_event{ev.name, ev.phase, node, ev.x, ev.y, ev.x_start, ev.y_start, &ev};
}

bool tui_to_layout_handler(const tui_options_ptr& options, tui_event& te) {
    // Entries built through newTUIObject may come with no options or no handler; their events
    // return false here.
    if (!options || !options->onTUIEvent) return false;
    auto handler = options->onTUIEvent;  // the handler may replace itself
    return handler(te);
}

const std::vector<std::string>& tui_node_kinds() {
    static const std::vector<std::string> kinds = {"group",  "container", "rect",     "animation", "sprite",
                                                   "scale9sprite", "button", "label", "labelbmf",  "inputtext",
                                                   "tui",    "scrollview", "emitter"};
    return kinds;
}

tui_node_ptr tui_build::build(json& entry, tui_node* parent) {
    std::string kind = text_or(field(entry, "type"));
    const auto& table = older ? older_builders() : builders();
    auto it = table.find(kind);
    if (it == table.end()) {
        report(entry, "unknown node kind; nothing built", kind);
        return nullptr;
    }
    // The returned node is not inside the parent yet: build_children and new_tui adopt what they
    // get.
    return it->second(*this, entry, parent);
}

tui_node_ptr tui_build::build_nested(const json& entry, const std::string& path, tui_node* parent) {
    // The stack holds the chain from the outermost layout to this one. A including B including A
    // stops here, while A including B twice side by side passes, because B is popped in between.
    if (std::find(open_layouts.begin(), open_layouts.end(), path) != open_layouts.end()) {
        report(entry, "the layout includes itself; the node is left out", path);
        return nullptr;
    }
    // The root loaded by path is counted too, so at most max_nesting layouts are open at once, the
    // same depth that prepare reads ahead.
    if (open_layouts.size() >= max_nesting) {
        report(entry, "layouts nest deeper than " + std::to_string(max_nesting) + "; the node is left out", path);
        return nullptr;
    }
    json* doc = mgr.cached_document(path);
    if (!doc) {
        report(entry, "nested layout not found", path);
        return nullptr;
    }
    (*doc)["filename"] = mgr_tui::layout_name(path);
    open_layouts.push_back(path);
    auto tree = build(*doc, parent);
    // The pop has to match the push even when nothing was built, or later siblings using this path
    // would be refused as loops.
    open_layouts.pop_back();
    return tree;
}

void tui_build::report(const json& entry, const std::string& what, const json& detail) {
    // With the file name "pop_complete", the id "ok" and the type "sprite" this reads
    // "pop_complete.tui: node ok (sprite)".
    std::string where = text_or(field(entry, "filename")) + ".tui: node " + entry_id(entry) + " (" +
                        text_or(field(entry, "type")) + ")";
    mgr.logger().error("mgr_tui  " + where + ": " + what, detail);
}

}  // namespace kx
