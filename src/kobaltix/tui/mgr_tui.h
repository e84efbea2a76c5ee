#pragma once
// The layout loader: turns a layout file (".tui", JSON in the stored form) into a tree of
// display nodes with their operations (tui_node.h). Every screen and dialog loads its view
// this way, finds its controls by id and handles all their events in one handler.
//
// Decoded documents are cached for the run in the resource manager, by the path exactly
// as it was asked for: two loads read the file once and build two independent trees.
// Files of the older form (no "ver", or below 3) go to the older loader.
//
// Node kinds, one builder each (tui_build.cpp): group, container, rect, animation, sprite,
// scale9sprite, button, label, labelbmf, inputtext, tui, scrollview, emitter. An entry of
// any other kind builds nothing, and the rest of the tree is built. Errors name the file
// and the node.
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include "platform/controls/scroll_view.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx {

class log;
class mgr_audio;
class mgr_lang;
class mgr_res;
class mod_imagesheet;
class mod_utils;
class ui_label;
class ui_text;

// The loader of the older layout form, a module of its own.
class tui_older_loader {
public:
    virtual ~tui_older_loader() = default;
    virtual tui_node_ptr loadtui(const std::string& path, tui_handler onTUIEvent, tui_options_ptr options) = 0;
};

class mgr_tui : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_tui";
    static constexpr int64_t default_protectedms = 1500;
    static constexpr const char* older_loader_module = "kobaltix.mgr_tui_0";
    // The wait before each step of preparing a layout: the next frame's timers run it.
    static constexpr int64_t prepare_step_ms = 1;

    explicit mgr_tui(registry& reg);
    ~mgr_tui() override;

    void init() {}

    // The root of the layout at the path, not yet inserted anywhere; nothing when the file
    // is missing. Game layouts go by bare file name, framework layouts by the path that
    // get_kobaltix_tui_path gives. The loader writes `ver` and `onTUIEvent` into the options.
    tui_node_ptr loadtui(const std::string& path, tui_handler onTUIEvent = {}, tui_options_ptr options = nullptr);
    tui_node_ptr loadtui(const std::string& path, tui_handler onTUIEvent, const tui_options& options);

    // The node of one entry with its children, under a parent node (none for a root);
    // nothing for an entry of a kind the loader does not know.
    tui_node_ptr newTUIObject(nlohmann::json& entry, tui_node* parent, const tui_options_ptr& options);

    // A message over a dark square in the middle of the screen that fades out by itself.
    std::shared_ptr<platform::group> showTip(const std::string& text);

    // Makes the first load of the layout cheap, in the frames before it: its document and
    // those it nests are read and decoded, and the fonts of its labels are opened, measured
    // and drawn once at their sizes, a step a frame so that no frame pays much of it. A
    // screen asks for the layouts it may open next. Asking again, or for a layout that is
    // missing, costs nothing more.
    void prepare(const std::string& path);

    // The cached document of a path, read on first use; nullptr when it cannot be read
    // (nothing is cached then, so the next load reads again).
    nlohmann::json* cached_document(const std::string& path);
    // "dlg/pop_complete.tui" gives "pop_complete": the last part less its extension.
    static std::string layout_name(const std::string& path);

    static constexpr const char* timeline_module = "kobaltix.c_timeline";
    // Makes the timelines that layout sequences play on; when none is set, the timeline
    // class of the framework makes them.
    tui_timeline_maker timeline_maker;
    std::shared_ptr<tui_timeline> new_timeline();

    // When set, builds the scroll views of layouts in place of the display tree's own.
    std::function<std::shared_ptr<platform::scroll_view>(platform::scroll_view_options)> alt_scroll_widget;

    tui_layout::extent screen_size() const;

    // This manager, held weakly: it locks to nothing once the manager is gone.
    std::weak_ptr<mgr_tui> weak() { return _life.weak(this); }
    registry& reg() { return _registry; }
    platform::engine& engine() { return _engine; }
    log& logger() { return _log; }
    mod_utils& utils();
    mgr_res& res();
    mod_imagesheet& sheets();
    mgr_lang& lang();
    ui_label& labels();
    ui_text& text_fields();
    // Nothing when this build has no audio manager.
    mgr_audio* audio();

private:
    void prepare_document(const std::string& path, size_t depth);
    void prepare_fonts(const nlohmann::json& entry, size_t depth);
    void run_prepare_step();

    registry& _registry;
    platform::engine& _engine;
    log& _log;
    // Nodes hold the manager through it: a node outliving the framework finds no loader.
    platform::lifetime _life;
    std::deque<std::function<void()>> _prepare_steps;
    std::set<std::string> _prepared;  // layouts and fonts asked for, each once
    bool _prepare_running = false;
};

}  // namespace kx
