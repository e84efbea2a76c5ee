// The data store's costs. A change rewrites its section's whole file at once, so the time
// of one `set` is the time of one save and grows with the section's size; and every table
// the game ships is read through the stored JSON form, which should cost no more than
// reading and parsing the same bytes directly.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "platform/services/engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using nlohmann::json;
using platform::base_dir;

// A fresh app over folders of its own, outside debug mode unless asked (so saves scramble).
struct bench_app {
    explicit bench_app(bool debug_mode) {
        auto base = std::filesystem::temp_directory_path() / "kx_bench_store";
        std::filesystem::create_directories(base);
        std::string tmpl = (base / "XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(root + "/res");
        platform::device_profile device;
        device.environment = debug_mode ? "simulator" : "device";
        device.platform = "iPhone OS";
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(),
                                                 platform::file_system({root + "/res"}, root + "/data"), device);
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        reg->get<kx::syscfg>().init();
        data = &reg->get<kx::mod_data>();
        utils = &reg->get<kx::mod_utils>();
    }
    ~bench_app() {
        reg.reset();
        eng.reset();
        std::filesystem::remove_all(root);
    }
    std::string root;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<kx::registry> reg;
    kx::mod_data* data = nullptr;
    kx::mod_utils* utils = nullptr;
};

// Keys like the game's own values: counters, flags, short texts and small per-stage tables.
json section_of(int64_t keys) {
    json values = json::object();
    for (int64_t i = 0; i < keys; ++i) {
        std::string key = "key_" + std::to_string(i);
        switch (i % 4) {
            case 0: values[key] = i; break;
            case 1: values[key] = i % 3 == 0; break;
            case 2: values[key] = "value text " + std::to_string(i); break;
            default: values[key] = {{"cur", i % 50}, {"clear", json::array({1, 2, 3})}}; break;
        }
    }
    return values;
}

// args: keys in the section, scrambled (1) or plain (0).
void bm_set_one_key(benchmark::State& state) {
    bench_app app(state.range(1) == 0);
    app.data->add_setting("app", "app.jsn", base_dir::documents, "");
    app.data->set_all("app", section_of(state.range(0)));
    auto bytes = std::filesystem::file_size(app.eng->files().path_for("app.jsn", base_dir::documents));
    int64_t n = 0;
    for (auto _ : state) app.data->set("app", "key_1", ++n);
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetLabel(state.range(1) ? "scrambled" : "plain");
}
BENCHMARK(bm_set_one_key)
    ->ArgsProduct({{10, 100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// About 1 MB of level records, as the game's shipped tables look.
json level_table() {
    json levels = json::array();
    for (int i = 1; i <= 6000; ++i) {
        levels.push_back({{"id", i},
                          {"stage", 1 + i / 40},
                          {"answer", "ANSWER" + std::to_string(i * 7919 % 100000)},
                          {"letters", "QWERTYUIOPASDFGHJKL"},
                          {"pics", {"pic_" + std::to_string(i) + "_a.jpg", "pic_" + std::to_string(i) + "_b.jpg"}},
                          {"hint", "A short hint for level " + std::to_string(i)},
                          {"reward", i % 5}});
    }
    return {{"version", 3}, {"levels", levels}};
}

struct table_files {
    bench_app app{false};
    size_t plain_bytes = 0;
    table_files() {
        json table = level_table();
        std::string plain = table.dump();
        plain_bytes = plain.size();
        auto res = app.root + "/res/";
        std::filesystem::create_directories(res + "dat");
        if (!platform::file_system::write_atomic(res + "dat/plain.jsn", plain) ||
            !platform::file_system::write_atomic(res + "dat/scrambled.jsn", app.utils->jsn_zzz_encode(table)))
            std::abort();
    }
};

table_files& tables() {
    static table_files files;
    return files;
}

void bm_read_table_direct(benchmark::State& state) {
    auto& t = tables();
    std::string path = t.app.root + "/res/dat/plain.jsn";
    for (auto _ : state) {
        auto bytes = platform::file_system::read_all(path);
        auto value = json::parse(*bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.plain_bytes));
}
BENCHMARK(bm_read_table_direct)->Unit(benchmark::kMillisecond)->UseRealTime();

void bm_read_table_stored(benchmark::State& state) {
    auto& t = tables();
    std::string name = state.range(0) ? "dat/scrambled.jsn" : "dat/plain.jsn";
    for (auto _ : state) {
        auto value = t.app.utils->read_file_jsnobj(name);
        if (!value.is_object()) state.SkipWithError("the table did not read");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.plain_bytes));
    state.SetLabel(state.range(0) ? "scrambled" : "plain");
}
BENCHMARK(bm_read_table_stored)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
