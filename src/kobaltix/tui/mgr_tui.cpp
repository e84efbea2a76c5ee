/*
 * Turns a layout path into a tree of nodes. A load takes the decoded document from a cache held by
 * the resource manager, checks its version, hands older documents to the other loader and builds
 * the rest through a tui_build that lives for that one call. The same cache is filled ahead of
 * time by the preparation, a queue of small steps run one by one from engine timers. Most services
 * are looked up in the registry when they are needed, while the engine and the log are taken once
 * at construction and must outlive the manager.
 */
#include "kobaltix/tui/mgr_tui.h"

#include "kobaltix/tui/c_timeline.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/tui_build.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/tui/ui_text.h"
#include "kobaltix/core/values.h"
#include "platform/core/text_layout.h"

namespace kx {

mgr_tui::mgr_tui(registry& reg)
    : _registry(reg), _engine(reg.engine()), _log(reg.get<log>()) {}

mgr_tui::~mgr_tui() = default;

mod_utils& mgr_tui::utils() { return _registry.get<mod_utils>(); }
mgr_res& mgr_tui::res() { return _registry.get<mgr_res>(); }
mod_imagesheet& mgr_tui::sheets() { return _registry.get<mod_imagesheet>(); }
mgr_lang& mgr_tui::lang() { return _registry.get<mgr_lang>(); }
ui_label& mgr_tui::labels() { return _registry.get<ui_label>(); }
ui_text& mgr_tui::text_fields() { return _registry.get<ui_text>(); }

mgr_audio* mgr_tui::audio() {
    // The game may bring its own audio manager under the name.
    if (_registry.is_bound("mgr_audio")) return _registry.bound_as<mgr_audio>("mgr_audio");
    // Asking first keeps a build without the module from reaching the lookup below; callers have
    // to check for nullptr.
    if (!_registry.is_known("kobaltix.mgr_audio")) return nullptr;
    return &_registry.get<mgr_audio>();
}

tui_layout::extent mgr_tui::screen_size() const { return {_engine.content_width(), _engine.content_height()}; }

std::shared_ptr<tui_timeline> mgr_tui::new_timeline() {
    if (timeline_maker) return timeline_maker();
    // The timeline class is bound after this module, so it is asked for only when a
    // layout first plays.
    if (_registry.is_known(timeline_module)) return _registry.get<c_timeline>(timeline_module).new_timeline();
    _log.error("mgr_tui  no timeline to play layout sequences on");
    return nullptr;
}

std::string mgr_tui::layout_name(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // Four characters go whatever they are, enough for ".tui". The min keeps the unsigned length
    // from wrapping, so a last part of "ab" gives an empty name.
    return last.substr(0, last.size() - std::min<size_t>(4, last.size()));
}

nlohmann::json* mgr_tui::cached_document(const std::string& path) {
    auto& cache = res().tuistoredResource;
    if (auto it = cache.find(path); it != cache.end()) return &it->second;
    nlohmann::json doc = res().readObjfromFile(path);
    // A file whose top level is an array or a plain value is refused too, so callers can read the
    // result by key.
    if (!doc.is_object()) return nullptr;
    // std::map keeps references stable, so a document stays put while nested ones join.
    return &cache.emplace(path, std::move(doc)).first->second;
}

void mgr_tui::prepare(const std::string& path) {
    // The path is marked when it is asked for, not when its step has run, so a second call in
    // between queues nothing.
    if (!_prepared.insert(path).second) return;
    _prepare_steps.push_back([this, path] { prepare_document(path, 1); });
    // There is one chain of timers at a time; while it runs, new steps just join the end of the
    // queue.
    if (_prepare_running) return;
    _prepare_running = true;
    _engine.timers().after(_life.ref(), prepare_step_ms, [this] { run_prepare_step(); });
}

void mgr_tui::run_prepare_step() {
    // The step leaves the queue before it runs, because it may push further steps. The flag is
    // worked out afterwards, so those steps keep the chain going.
    auto step = std::move(_prepare_steps.front());
    _prepare_steps.pop_front();
    step();
    _prepare_running = !_prepare_steps.empty();
    if (_prepare_running) _engine.timers().after(_life.ref(), prepare_step_ms, [this] { run_prepare_step(); });
}

void mgr_tui::prepare_document(const std::string& path, size_t depth) {
    if (depth > tui_build::max_nesting) return;
    if (const nlohmann::json* doc = cached_document(path)) prepare_fonts(*doc, depth);
}

// The texts under `entry` each add a step for their font, unless it is asked for
// already; nested layouts add a step for their document.
void mgr_tui::prepare_fonts(const nlohmann::json& entry, size_t depth) {
    if (entry.is_array()) {
        for (const auto& e : entry) prepare_fonts(e, depth);
        return;
    }
    if (!entry.is_object()) return;
    if (auto t = tui_text_font_of(entry)) {
        // The first text of a font and size lends itself as the sample; a blank one (filled
        // in later) only sets the font up.
        std::string sample = t->text.find_first_not_of(' ') == std::string::npos ? "A" : t->text;
        // The zero byte between font and size also keeps these keys apart from the layout paths in
        // the same set.
        if (_prepared.insert(t->font + '\0' + std::to_string(t->size)).second)
            _prepare_steps.push_back([t = *t, sample] { platform::prepare_font(t.font, t.size, sample); });
    } else if (text_or(field(entry, "type")) == "tui") {
        std::string nested = text_or(field(entry, "tui"));
        // A layout that includes itself stops here, since its path is in the set already. Children
        // of one document stay at its depth; a nested document counts one level more.
        if (!nested.empty() && _prepared.insert(nested).second)
            _prepare_steps.push_back([this, nested, depth] { prepare_document(nested, depth + 1); });
    }
    prepare_fonts(field(entry, "children"), depth);
}

tui_node_ptr mgr_tui::loadtui(const std::string& path, tui_handler onTUIEvent, const tui_options& options) {
    // The copy is what the loader writes into and the listeners share, so the caller's own options
    // stay as they were.
    return loadtui(path, std::move(onTUIEvent), std::make_shared<tui_options>(options));
}

tui_node_ptr mgr_tui::loadtui(const std::string& path, tui_handler onTUIEvent, tui_options_ptr options) {
    nlohmann::json* doc = cached_document(path);
    if (!doc) {
        _log.error("!!!error in load tui " + path + "  not exist");
        return nullptr;
    }
    auto ver = to_number(field(*doc, "ver"));
    // A document whose "ver" gives no number is treated like one below 3. The older loader finds
    // it again by path in the same cache.
    if (!ver || *ver < 3) {
        auto* older = _registry.is_known(older_loader_module)
                          ? dynamic_cast<tui_older_loader*>(_registry.require(older_loader_module).get())
                          : nullptr;
        if (!older) {
            _log.error("mgr_tui  " + path + ": a layout of the older form, and no loader for it");
            return nullptr;
        }
        return older->loadtui(path, std::move(onTUIEvent), std::move(options));
    }
    if (!options) options = std::make_shared<tui_options>();
    options->ver = *ver;
    // Listeners read the handler from the shared options at each event, so loading a second layout
    // with the same options object also changes the handler of the first.
    options->onTUIEvent = onTUIEvent ? std::move(onTUIEvent) : [](tui_event&) { return false; };
    (*doc)["filename"] = layout_name(path);

    tui_build build{*this, options};
    // The root's path goes on the stack first, so a nested entry that names it is caught as a
    // loop.
    build.open_layouts.push_back(path);
    auto root = build.build(*doc, nullptr);
    if (!root) return nullptr;
    root->sequences = field(*doc, "sequences");
    root->timelineautoplayloop = field(*doc, "timelineautoplayloop");
    if (options->auto_play) root->play_autoplay();
    // The build has already placed the root by its entry, so the position can be cleared only
    // afterwards.
    if (options->root_no_pos) root->obj()->x = root->obj()->y = 0;
    return root;
}

tui_node_ptr mgr_tui::newTUIObject(nlohmann::json& entry, tui_node* parent, const tui_options_ptr& options) {
    tui_build build{*this, options};
    return build.build(entry, parent);
}

std::shared_ptr<platform::group> mgr_tui::showTip(const std::string& text) {
    auto tip = _engine.stage()->make<platform::group>();
    tip->x = _engine.content_width() / 2;
    tip->y = _engine.content_height() / 2;
    auto square = tip->make<platform::rounded_rect>(300, 300, 12);
    square->fill = {0, 0, 0, 1};
    square->alpha = 0.8;
    label_params p;
    p.text = text;
    p.fontsize = 40;
    auto label = labels().newLabel(p);
    tip->insert(label);
    platform::transition_params fade;
    fade.time = 1500;
    fade.alpha = 0;
    // A tip that is gone before the 1500 ms are over locks to nothing, and the callback does
    // nothing.
    std::weak_ptr<platform::group> weak = tip;
    fade.on_complete = [weak] {
        if (auto t = weak.lock()) t->remove_self();
    };
    _engine.timers().to(tip, tip, fade);  // the tip's own fade: it goes with the tip
    return tip;
}

}  // namespace kx
