#pragma once
// A started framework for the banner and full-screen slots: app parameters and ad data
// written by the test (with their pictures shipped in the app), native dialogs and the
// browser played by the fake, every kad notice of the bus written down.
#include "kobaltix/ads/mod_ad_banner.h"
#include "kobaltix/ads/mod_ad_screen.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "platform/sdl/png_file.h"
#include "platform/services/engine.h"
#include "kobaltix/services/mod_kxext.h"
#include "support/fake_kxext.h"
#include "support/fake_native_dialogs.h"
#include "support/http_fake.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kx_test {

struct ad_slot_world {
    using json = nlohmann::json;

    // A house record of the list: its picture ships with the app at its own size.
    static json house(const std::string& method, json adid, const std::string& aid, int w, int h, json extra = json::object()) {
        json r = {{"adid", adid}, {"aid", aid}, {"ad_method", method}, {"priority", 1},
                  {"img", method + "_" + aid + ".png"}, {"width", w}, {"height", h},
                  {"begin_date", "0000-00-00 00:00:00"}, {"end_date", "0000-00-00 00:00:00"}};
        r.update(extra);
        return r;
    }

    // params: the app parameters; ads: the shipped ad data. content: the screen's size.
    // With ext, the native extension is that fake and the device is the one given.
    ad_slot_world(const json& params, const json& ads, platform::engine_config content = {},
                  std::shared_ptr<test::fake_kxext> ext = nullptr, platform::device_profile device = {}) {
        app.write("kobaltix_app/dat/appparams_google.jsn", params.dump());
        app.write("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "1.0", "aid": "777", "target_name": "Guess the Picture"})");
        app.write("kobaltix_app/ads/ads_google_mobile.jsn", ads.dump());
        for (const char* list : {"banner", "screen", "more", "xbar", "embed", "complete"})
            for (const auto& r : ads.value(list, json::array()))
                if (r.contains("img") && r.value("width", 0) > 0)
                    write_picture("kobaltix_app/ads/images/" + r["img"].get<std::string>(), r["width"], r["height"]);
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(1700000000),
            platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, data.path()),
            device, content);
        auto f = std::make_unique<platform::fake_native_dialogs>();
        fake = f.get();
        fake->set_time_source([this] { return eng->now(); });
        eng->set_dialogs(std::move(f));
        eng->settings["server"] = "http://ads.test";
        // Requests wait for the test, which never answers: nothing leaves the machine.
        eng->set_http(std::make_unique<platform::fake_http_client>());
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        if (ext) reg->define(kx::mod_kxext::plugin_name, [ext](kx::registry&) { return ext; });
        testing::internal::CaptureStdout();
        facade = kx::bootstrap(*reg);
        facade->init();
        // The start-up prints the tables it loaded; the test's own failures must still show.
        testing::internal::GetCapturedStdout();
        eng->runtime().add_listener("kobaltixEvent", [this](platform::event& ev) {
            if (ev.phase == "kad") kads.push_back(ev.data);
            return false;
        });
        testing::internal::CaptureStderr();
    }
    ~ad_slot_world() {
        testing::internal::GetCapturedStderr();
        facade.reset();
        reg.reset();
    }

    void write_picture(const std::string& name, int w, int h) {
        std::vector<uint32_t> px(static_cast<size_t>(w * h), 0xff3366cc);
        std::string path = app / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(platform::write_png(path, w, h, px.data(), w * 4));
    }

    kx::mod_ad_banner& banner() { return reg->get<kx::mod_ad_banner>(); }
    kx::mod_ad_screen& screen() { return reg->get<kx::mod_ad_screen>(); }
    kx::mod_data& store() { return reg->get<kx::mod_data>(); }
    platform::display_object* find(const std::string& id) { return eng->stage()->find(id); }
    // The analytics lines of the simulator, in order.
    std::string analytics() const {
        std::ifstream in(data.path() + "/documents/debug_log_event.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void tap(const platform::display_object& o) {
        platform::box b = o.content_bounds();
        eng->input().tap((b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2, eng->now());
    }
    // The hidden-banner notices since the last call.
    int take_hidden_notices() {
        int n = 0;
        for (const auto& k : kads)
            if (k.value("type", "") == "banner_show" && k.value("is_visible", true) == false) ++n;
        kads.clear();
        return n;
    }

    test::temp_dir app, data;
    std::unique_ptr<platform::engine> eng;
    platform::fake_native_dialogs* fake = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> facade;
    std::vector<json> kads;
};

}  // namespace kx_test
