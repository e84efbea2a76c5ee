// Rate and task records as the maker's server sends them, over a real HTTP reply on
// loopback: records of a wrong shape are left out, and what remains is offered, with the
// missing-key text where the build lacks its strings.
#include "fw_env.h"
#include "kobaltix/ads/mod_ad_rate.h"
#include "kobaltix/ads/mod_ad_task.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/services/mod_api.h"
#include "support/fake_native_dialogs.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

TEST(ad_tasks_served, a_served_list_is_offered_without_its_bad_records_and_nothing_stored_is_lost) {
    kx_test::fw_env env;
    auto dialogs = std::make_unique<platform::fake_native_dialogs>();
    auto* alerts = dialogs.get();
    env.eng->set_dialogs(std::move(dialogs));
    test::loopback_server server;
    json reward = {{"reward_name", "coins"}, {"reward_var", "point"}};
    json tasks = json::array({
        json{{"adid", 1}, {"ad_method", "tvg"}, {"priority", 9}, {"reward_name", "coins"}, {"reward_var", "point"},
             {"reward_count", "lots"}},
        json{{"adid", 2}, {"priority", 8}, {"reward_name", "coins"}, {"reward_var", "point"}, {"reward_count", 4}},
        json{{"adid", 3}, {"ad_method", "tvg"}, {"priority", 7}, {"reward_name", "coins"}, {"reward_var", "point"},
             {"reward_count", -4}},
        json{{"adid", 4}, {"ad_method", "tvg"}, {"priority", 1}, {"reward_name", "coins"}, {"reward_var", "point"},
             {"reward_count", 4}},
    });
    json rate = json::array({json{{"adid", 9}, {"ad_method", "rrw"}, {"priority", 1}, {"msg", "not an alert"}}});
    server.reply(200, json{{"ads", {{"task", tasks}, {"rate", rate}}}}.dump());
    env.eng->settings["server"] = server.base();
    env.eng->settings["signing_text"] = "t3stK3y!";
    env.write_resource("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "2.0", "aid": 7, "target_name": "Quiz"})");
    env.write_resource("kobaltix_app/dat/appparams_google.jsn", R"({"ar_levelend": 1, "at_buyfree": 1})");
    auto kobaltix = kx::bootstrap(*env.reg);
    kobaltix->init();
    auto& api = env.reg->get<kx::mod_api>();
    api.request_send();
    ASSERT_TRUE(test::run_frames_until(*env.eng, [&] { return !api.is_sending() && !env.reg->get<kx::mod_data>().get("ads", "task").is_null(); }));

    auto& slot = env.reg->get<kx::mod_ad_task>();
    auto offered = slot.get_task_data();
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->size(), 1u);
    EXPECT_EQ((*offered)[0]["adid"], 4);
    EXPECT_EQ(env.reg->get<kx::mod_data>().get("ads", "task").size(), 4u) << "nothing stored is lost";

    // The rate record without an alert shows nothing and stops nothing.
    auto& rate_slot = env.reg->get<kx::mod_ad_rate>();
    ASSERT_TRUE(rate_slot.prepare_rate(nullptr, "levelend", {}));
    rate_slot.show(nullptr, "levelend", {});
    env.eng->advance(200);
    EXPECT_TRUE(alerts->shown().empty());

    platform::group scene;
    kobaltix->ad_task_show(kx::ad_scene(scene), "reveal", "buyfree");
    env.eng->advance(200);
    ASSERT_EQ(alerts->shown().size(), 1u);
    // This build ships no task strings: the alert shows the missing key, and says so in the log.
    EXPECT_EQ(alerts->top()->title, "!!MISSING!![task_tvg_title_pl]");
    std::string log = kx_test::fw_env::slurp(env.documents_file("error.log"));
    EXPECT_NE(log.find("task_tvg_title_pl"), std::string::npos);
    // Three bad records, the list read once above and once by the show: each logged twice.
    EXPECT_EQ(kx_test::fw_env::count_of(log, "a task record of a wrong shape"), 6u);
}

}  // namespace
