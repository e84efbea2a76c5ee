// Level tables at scale: a generated game of N levels in N / 20 stages, loaded cold through the
// real start-up, then get_level_info for every level. Reported by N, so the growth shows.
#include "game/main.h"
#include "game/mgr_game.h"
#include "kobaltix/core/registry.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* words[] = {"APPLE", "HOUSE", "GUITAR", "CAR", "TREE", "CAT", "BOOK", "CLOCK", "HAT", "FISH"};

// A resource folder holding the tables for `levels` levels, 20 to a stage.
fs::path make_tables(int levels) {
    fs::path root = fs::temp_directory_path() / ("kx_bench_levels_" + std::to_string(levels));
    fs::create_directories(root / "kobaltix_app/level");
    nlohmann::json stages = nlohmann::json::object(), table = nlohmann::json::object();
    // Integer division: 1000 levels make 50 stages, and stage 2 covers "21-40". The count must be
    // a multiple of 20, or the last levels belong to no stage.
    for (int s = 1; s <= levels / 20; ++s)
        stages[std::to_string(s)] = {{"stageid", s},
                                     {"levels", std::to_string((s - 1) * 20 + 1) + "-" + std::to_string(s * 20)},
                                     {"unlocked", s == 1 ? 1 : 0},
                                     {"title", "Stage " + std::to_string(s)},
                                     {"price", 0}};
    // Level 1 gets words[1], "HOUSE", and level 10 gets "APPLE"; the titles repeat every ten
    // levels. The level field counts tens, so levels 1 to 10 have 1 and level 11 has 2.
    for (int l = 1; l <= levels; ++l)
        table[std::to_string(l)] = {{"unlocked", l == 1 ? 1 : 0}, {"title", words[l % 10]}, {"ftype", ".png"},
                                    {"level", (l - 1) / 10 + 1}};
    std::ofstream(root / "kobaltix_app/level/stages.jsn") << stages.dump();
    std::ofstream(root / "kobaltix_app/level/levels.jsn") << table.dump();
    std::ofstream(root / "kobaltix_app/level/params.jsn") << "[]";
    return root;
}

struct world {
    fs::path data = fs::temp_directory_path() / "kx_bench_levels_data";
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;
    explicit world(const fs::path& tables) {
        // Starting on an empty data folder keeps anything a former run saved from changing the
        // start.
        fs::remove_all(data);
        std::string src = KX_SOURCE_DIR;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({tables.string(), src + "/apps/normal", src + "/assets"}, data.string()),
            platform::device_profile{});
        app = std::make_unique<game::main_app>(*eng);
    }
};

void bm_cold_start_with_tables(benchmark::State& state) {
    auto tables = make_tables(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The tables are written once before the loop, and the engine and app are built with the
        // timer stopped, so only start() is measured.
        world w(tables);
        state.ResumeTiming();
        w.app->start();
        state.PauseTiming();
        // The app was built on the engine, so it goes first. Doing this by hand keeps it out of
        // the figure: when w leaves scope after ResumeTiming, its two pointers are empty.
        w.app.reset();
        w.eng.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(bm_cold_start_with_tables)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void bm_level_info_for_every_level(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    world w(make_tables(n));
    w.app->start();
    auto& game = w.app->modules().get<game::mgr_game>(game::mgr_game::module_name);
    for (auto _ : state)
        for (int id = 1; id <= n; ++id) benchmark::DoNotOptimize(game.get_level_info(id));
    // One iteration asks for all n levels, so a time that grows in step with n means a constant
    // cost per call. Complexity() fits the growth curve over the sizes given below.
    state.SetComplexityN(n);
}
BENCHMARK(bm_level_info_for_every_level)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
