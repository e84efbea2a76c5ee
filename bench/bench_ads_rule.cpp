// The cost of asking the ads' scheduling rule. Every evaluation that reaches a place's
// counter stores it at once, and a store rewrites the whole "sys" file, so one question
// costs about one save of that section; banners ask at every screen, so this is the
// figure to watch. For contrast, an evaluation that is answered before the counter.
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/facade/bootstrap.h"
#include "platform/services/engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using nlohmann::json;
using platform::base_dir;

// A fresh app on a device (so saves scramble), with the sections the rule reads.
struct rule_app {
    explicit rule_app(int64_t sys_keys) {
        auto base = std::filesystem::temp_directory_path() / "kx_bench_ads_rule";
        std::filesystem::create_directories(base);
        std::string tmpl = (base / "XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(root + "/res");
        platform::device_profile device;
        device.environment = "device";
        device.platform = "iPhone OS";
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(),
                                                 platform::file_system({root + "/res"}, root + "/data"), device);
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        reg->get<kx::syscfg>().init();
        auto& data = reg->get<kx::mod_data>();
        data.add_setting("sys", "sys.jsn", base_dir::caches, "");
        data.add_setting("appparams", "appparams.jsn", base_dir::caches, "");
        data.add_setting("ads", "ads.jsn", base_dir::caches, "");
        // Counters, stamps and flags, as a played install's sys section holds them.
        json sys = json::object();
        for (int64_t i = 0; i < sys_keys; ++i)
            sys["key_" + std::to_string(i)] = i % 2 ? json(i) : json("text " + std::to_string(i));
        sys["playseconds"] = 4000;
        data.set_all("sys", sys);
        data.set("appparams", "ab_until", 300);
        data.set("appparams", "as_levelend", 2);
        data.set("appparams", "ar_until", 100000);
        utils = &reg->get<kx::mod_ads_utils>();
    }
    ~rule_app() {
        reg.reset();
        eng.reset();
        std::filesystem::remove_all(root);
    }
    std::string root;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<kx::registry> reg;
    kx::mod_ads_utils* utils = nullptr;
};

// arg: keys in the sys section besides the rule's own.
void bm_rule_counted(benchmark::State& state) {
    rule_app app(state.range(0));
    int64_t shown = 0;
    for (auto _ : state) shown += app.utils->ad_tag_should_show("as", "levelend");
    if (shown == 0) state.SkipWithError("the rule never passed");
    state.SetLabel("stores its counter");
}
BENCHMARK(bm_rule_counted)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void bm_rule_before_the_counter(benchmark::State& state) {
    rule_app app(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(app.utils->ad_tag_should_show("ar", "levelend"));
    state.SetLabel("play time too short, nothing stored");
}
BENCHMARK(bm_rule_before_the_counter)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
