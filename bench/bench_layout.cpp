// What a screen pays for its view. Every screen loads one layout in its create step: the
// first time the file is read and decoded (cold: a fresh framework, nothing cached), every
// later time the cached document is only built into a fresh tree. The layout here is made
// at start-up, larger than any the game ships: the same number of nodes of every kind,
// with a nested layout, scroll content, pictures, sheets and sequences. Beside it, the
// same tree from the older form, and one frame of a sequence moving all its nodes.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/tui/c_timeline.h"
#include "kobaltix/tui/mgr_tui.h"
#include "platform/services/engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// ---- The resources, written once for the whole run

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void write_png(const fs::path& path, int w, int h) {
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 120, 80, 200, 255));
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
}

// A sheet of `n` frames of w x h in a row, named f1 ... fn.
void write_sheet(const fs::path& dir, const std::string& name, int w, int h, int n) {
    write_png(dir / (name + ".png"), w * n, h);
    json frames = json::array(), names = json::object();
    for (int i = 0; i < n; ++i) {
        frames.push_back({{"x", i * w}, {"y", 0}, {"width", w}, {"height", h}});
        // Names hold one-based frame numbers while the array counts from zero, so "f1" maps to 1
        // and stands for frames[0].
        names["f" + std::to_string(i + 1)] = i + 1;
    }
    write_file(dir / (name + ".jsn"), json{{"options", {{"frames", frames}}}, {"names", names}}.dump());
}

json entry(const std::string& type, const std::string& id, json fields) {
    fields["type"] = type;
    fields["id"] = id;
    return fields;
}

// The outer key "1" is the sequenceId that big_layout declares for "spin", so the two must change
// together. Each of the three properties has two keyframes, at times 0 and 1, and
// bm_sequence_frame counts on there being three.
json spin_tracks() {
    json linear = {{"type", 1}};
    auto k = [&](double t, json v) { return json{{"time", t}, {"value", std::move(v)}, {"easing", linear}}; };
    return {{"1",
             {{"position", {{"keyframes", {k(0, {0, 0, 1}), k(1, {200, 300, 1})}}}},
              {"rotation", {{"keyframes", {k(0, 0), k(1, 360)}}}},
              {"opacity", {{"keyframes", {k(0, 255), k(1, 0)}}}}}}};
}

// `per_kind` nodes of every kind, each kind in a group of its own; each node with tracks
// (moving, turning, fading) in one sequence when `animated`.
json big_layout(int per_kind, bool animated = true) {
    auto n = [](const std::string& kind, int i) { return kind + "_" + std::to_string(i); };
    json at = {{"pos", {10, 10, 1}}, {"anchor", {0, 1}}};
    auto with = [&](json fields) {
        fields.update(at);
        // Only the outer node of each item passes through here, so inner children such as
        // group_dot, clip_fill and badge have no tracks. Without animated the tracks are left out,
        // but the document still lists its sequence.
        if (animated) fields["animatedProperties"] = spin_tracks();
        return fields;
    };
    json kinds = json::array();
    // Wraps per_kind nodes in a group named "all_" plus the kind. as_older finds the container and
    // emitter groups by exactly these ids, so renaming them changes what it drops.
    auto section = [&](const std::string& kind, auto make) {
        json children = json::array();
        for (int i = 0; i < per_kind; ++i) children.push_back(make(i));
        kinds.push_back(entry("group", "all_" + kind, {{"boxsize", {100, 100, 1}}, {"children", children}}));
    };
    section("group", [&](int i) {
        return entry("group", n("group", i), with({{"boxsize", {50, 20, 1}},
                                                  {"children", {entry("rect", n("group_dot", i), {{"boxsize", {4, 4, 0}}})}}}));
    });
    section("container", [&](int i) {
        return entry("container", n("container", i), with({{"boxsize", {60, 40, 0}},
                                                          {"children", {entry("rect", n("clip_fill", i), {{"boxsize", {90, 90, 0}}})}}}));
    });
    section("rect", [&](int i) { return entry("rect", n("rect", i), with({{"boxsize", {40, 20, 0}}, {"color", {200, 40, 40}}})); });
    section("animation", [&](int i) {
        return entry("animation", n("animation", i), with({{"image", {"walk.jsn", "f1"}}, {"s_autoplay", 1}, {"s_time", 400}}));
    });
    section("sprite", [&](int i) { return entry("sprite", n("sprite", i), with({{"image", "pic.png"}})); });
    section("spritegroup", [&](int i) {
        return entry("sprite", n("spritegroup", i), with({{"image", "pic.png"},
                                                          {"children", {entry("sprite", n("badge", i), {{"image", {"ui.jsn", "f2"}}})}}}));
    });
    section("scale9sprite", [&](int i) {
        return entry("scale9sprite", n("panel", i),
                     with({{"image", {"", "panel.png"}}, {"imagesize", {30, 30}}, {"boxsize", {90, 60, 0}}}));
    });
    section("button", [&](int i) {
        switch (i % 3) {
            case 0: return entry("button", n("button", i), with({{"imagedefault", {"", "btn.png"}}, {"imageover", {"", "btn_over.png"}}}));
            case 1: return entry("button", n("button", i), with({{"imagedefault", {"ui.jsn", "f1"}}, {"imageover", {"ui.jsn", "f2"}}}));
            default:
                return entry("button", n("button", i),
                             with({{"label", "Play"}, {"fontsize", {24}}, {"textOnly", true}, {"labelcolorf", {{1, 1, 1, 1}, {1, 0, 0, 1}}}}));
        }
    });
    section("label", [&](int i) {
        return entry("label", n("label", i), with({{"text", "Score " + std::to_string(i)}, {"boxsize", {160, 30}}, {"fontsize", 22}}));
    });
    section("labelbmf", [&](int i) { return entry("labelbmf", n("labelbmf", i), with({{"font", "fonts/score.fnt"}, {"text", "12345"}})); });
    section("tui", [&](int i) { return entry("tui", n("nested", i), with({{"tui", "inner.tui"}, {"boxsize", {200, 100, 0}}})); });
    section("scrollview", [&](int i) {
        return entry("scrollview", n("scroll", i), with({{"tui", "list.tui"}, {"boxsize", {300, 200, 0}}, {"direction", 1}}));
    });
    section("emitter", [&](int i) {
        return entry("emitter", n("emitter", i), with({{"emitter_params", {{"textureFileName", "spark.png"}, {"rate", 5}}}}));
    });
    // With per_kind 10 the document holds 174 entries: the root, 13 section groups, 130 nodes made
    // by the sections and 30 inner children. The contents of inner.tui and list.tui are not among
    // them.
    json doc = entry("group", "root", {{"ver", 3}, {"boxsize", {100, 100, 1}}, {"children", kinds}});
    doc["sequences"] = {{{"name", "spin"}, {"sequenceId", 1}}};
    return doc;
}

// The older form of the same layout: no version, and none of the kinds it lacks.
json as_older(json entry) {
    // Works on its own copy, since entry comes by value, and calls itself for each child it keeps.
    // Erasing an absent key does nothing, so these lines serve the nodes below the root too. The
    // animatedProperties of the nodes stay.
    entry.erase("ver");
    entry.erase("sequences");
    if (auto it = entry.find("children"); it != entry.end() && it->is_array()) {
        json kept = json::array();
        for (auto& child : *it) {
            std::string kind = child.value("type", "");
            std::string id = child.value("id", "");
            // The section wrappers have type "group", so the type test alone would leave two empty
            // groups behind; the id test removes them whole. With per_kind 10, 142 of the 174
            // entries remain.
            if (kind == "container" || kind == "emitter" || id == "all_container" || id == "all_emitter") continue;
            json older = as_older(child);
            if (kind == "animation")  // the older form cuts a plain picture into frames
                older.update({{"image", {"", "walk.png"}}, {"s_width", 20}, {"s_height", 20}, {"s_numFrames", 4}});
            if (kind == "sprite" && older["image"].is_array()) older["image"] = "pic.png";
            // Only a non-empty first element names a sheet; {"", "btn.png"} is a plain picture
            // already. On a text button operator[] adds a null imagedefault, which fails is_array
            // and is then replaced by the label case below.
            if (kind == "button" && older["imagedefault"].is_array() && !older["imagedefault"][0].get<std::string>().empty())
                older.update({{"imagedefault", {"", "btn.png"}}, {"imageover", {"", "btn_over.png"}}});
            if (kind == "button" && older.contains("label")) older["imagedefault"] = {"", "btn.png"};
            kept.push_back(std::move(older));
        }
        *it = std::move(kept);
    }
    return entry;
}

struct resources {
    fs::path root;
    explicit resources(int per_kind) {
        root = fs::temp_directory_path() / ("kx_bench_layout_" + std::to_string(::getpid()) + "_" + std::to_string(per_kind));
        // The file system in app is given the outer res folder, while the files lie in the inner
        // one; the paths handed to report repeat both levels.
        fs::path res = root / "res" / "res";
        write_png(res / "pic.png", 80, 40);
        write_png(res / "panel.png", 30, 30);
        write_png(res / "btn.png", 120, 50);
        write_png(res / "btn_over.png", 120, 50);
        write_png(res / "spark.png", 8, 8);
        write_png(res / "walk.png", 80, 20);
        write_sheet(res, "walk", 20, 20, 4);
        write_sheet(res, "ui", 40, 40, 2);
        write_file(res / "fonts" / "score.fnt", "info face=\"score\" size=32\n");
        json dot = entry("rect", "dot", {{"boxsize", {10, 10, 0}}, {"pos", {5, 5, 1}}});
        write_file(res / "inner.tui",
                   entry("group", "root", {{"ver", 3}, {"boxsize", {100, 100, 1}},
                                           {"children", {dot, entry("label", "caption", {{"text", "inner"}, {"boxsize", {80, 20}}})}}})
                       .dump());
        // Ten rows, 40 high and 40 apart, fill the 400 of the content box exactly, twice the 200
        // height of the scrollview that shows it.
        json rows = json::array();
        for (int i = 0; i < 10; ++i)
            rows.push_back(entry("rect", "row_" + std::to_string(i), {{"boxsize", {300, 40, 0}}, {"pos", {0, 40 * i, 1}}, {"anchor", {0, 1}}}));
        write_file(res / "list.tui", entry("group", "rows", {{"ver", 3}, {"boxsize", {300, 400, 0}}, {"children", rows}}).dump());
        json doc = big_layout(per_kind);
        write_file(res / "big.tui", doc.dump());
        write_file(res / "big_older.tui", as_older(doc).dump());
        write_file(res / "big_still.tui", big_layout(per_kind, false).dump());
        fs::create_directories(root / "data" / "documents");
    }
    ~resources() {
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

resources& resources_for(int per_kind) {
    // The library may call a bench function several times while it settles the iteration count, so
    // the files are written once per size and shared. The map is static, so the folders are
    // deleted at normal exit.
    static std::map<int, std::unique_ptr<resources>> made;
    auto& r = made[per_kind];
    if (!r) r = std::make_unique<resources>(per_kind);
    return *r;
}

// A fresh framework over the resources: its layout cache is empty.
struct app {
    // tui is a plain pointer into what reg holds, and reg was built on *eng, so the destructor
    // lets go of the registry first and the engine after it.
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<kx::registry> reg;
    kx::mgr_tui* tui = nullptr;
    explicit app(const resources& r) {
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(),
                                                 platform::file_system({(r.root / "res").string()}, (r.root / "data").string()),
                                                 platform::device_profile{});
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        tui = &reg->get<kx::mgr_tui>();
    }
    ~app() {
        reg.reset();
        eng.reset();
    }
};

size_t count_nodes(const kx::tui_node& n) {
    size_t count = 1;
    for (const auto& c : n.children()) count += count_nodes(*c);
    return count;
}

void report(benchmark::State& state, const kx::tui_node_ptr& root, const fs::path& file) {
    if (!root) {
        state.SkipWithError("the layout did not load");
        return;
    }
    state.counters["nodes"] = static_cast<double>(count_nodes(*root));
    state.counters["file_kB"] = static_cast<double>(fs::file_size(file)) / 1024;
}

void bm_layout_cold(benchmark::State& state) {
    auto& res = resources_for(static_cast<int>(state.range(0)));
    kx::tui_node_ptr last;
    for (auto _ : state) {
        state.PauseTiming();
        last.reset();
        // The whole app is built anew in each iteration, as a second load in the same one would
        // find the cached document.
        auto fresh = std::make_unique<app>(res);
        // In a running app the modules a load uses exist already; only the layout is new.
        fresh->tui->utils();
        fresh->tui->res();
        fresh->tui->sheets();
        fresh->tui->lang();
        fresh->tui->labels();
        fresh->tui->audio();
        state.ResumeTiming();
        auto root = fresh->tui->loadtui("big.tui");
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        if (!root) state.SkipWithError("the layout did not load");
        else report(state, root, res.root / "res" / "res" / "big.tui");
        // The tree is released while its framework still exists, and both go with the timer
        // stopped so that teardown is not counted.
        root.reset();
        fresh.reset();
        // The library expects a running timer when the loop takes its next step, so the iteration
        // must end with this call.
        state.ResumeTiming();
    }
}
// The arguments are per_kind, so 10 and 40 give 130 and 520 section nodes. Real time is used so
// that waiting for the file counts too.
BENCHMARK(bm_layout_cold)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void bm_layout_cached(benchmark::State& state, const char* name) {
    auto& res = resources_for(static_cast<int>(state.range(0)));
    app a(res);
    auto first = a.tui->loadtui(name);  // fills the cache
    // If the layout is missing, report marks the bench as failed, and a loop over a state skipped
    // beforehand runs no iteration.
    report(state, first, res.root / "res" / "res" / name);
    first.reset();
    for (auto _ : state) {
        auto root = a.tui->loadtui(name);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        a.eng->frame();  // as in a running app: the loop lets go of the removed sprites and emitters
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(bm_layout_cached, current, "big.tui")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
// big_still.tui has the same nodes as big.tui but no tracks, so the difference between the two
// times is the price of the tracks.
BENCHMARK_CAPTURE(bm_layout_cached, without_sequences, "big_still.tui")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
// The older file has two kinds fewer, so its time should be read together with its nodes counter,
// not set directly against the current one.
BENCHMARK_CAPTURE(bm_layout_cached, older, "big_older.tui")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of a sequence that moves, turns and fades every node it has tracks for.
void bm_sequence_frame(benchmark::State& state) {
    auto& res = resources_for(static_cast<int>(state.range(0)));
    app a(res);
    auto root = a.tui->loadtui("big.tui");
    if (!root) {
        state.SkipWithError("the layout did not load");
        return;
    }
    a.eng->stage()->insert(root->display());
    root->play("spin", 0);
    // The cast gives null both for a missing timeline and for one of another type, so the check
    // below covers these as well as a sequence that is not playing.
    auto* t = dynamic_cast<kx::timeline*>(root->_timeline.get());
    if (!t || !t->is_playing()) {
        state.SkipWithError("the sequence did not start");
        return;
    }
    int64_t now = 0;
    for (auto _ : state) {
        // The timeline gets times made up here, 33, 66, 99 and so on, and enterFrame is called
        // directly, so the engine's clock and the rest of its frame stay out of the figure.
        now += 33;
        t->enterFrame(now);
    }
    state.counters["animated_objects"] = static_cast<double>(t->object_count());
    // spin_tracks gives every animated node position, rotation and opacity, hence the factor 3:
    // 130 objects would make 390 tracks. Adding a property there means changing it here.
    state.counters["tracks"] = static_cast<double>(t->object_count() * 3);
}
BENCHMARK(bm_sequence_frame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

// The dummy drivers are set before any bench builds an engine; the last argument 0 keeps a value
// already set in the environment.
int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
