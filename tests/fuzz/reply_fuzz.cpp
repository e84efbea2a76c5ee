// A server reply, as the wire brings it: decoded by the one reader and applied by the reply
// handler with everything it applies (installed apps, ad data, parameters, actions, the
// update offer), the dialogs it queues answered; then the next start reads every section
// again. Nothing may crash, and the coins may never go below 0 or past their ceiling.
#include "fuzz_world.h"
#include "kobaltix/facade/kobaltix_private.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "support/fake_native_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes = fuzz::bytes_of(data, size);
    kx_test::fw_env env(kx_test::on_device());
    auto dialogs = std::make_unique<platform::fake_native_dialogs>();
    auto* fake = dialogs.get();
    env.eng->set_dialogs(std::move(dialogs));
    env.write_resource("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "2.0", "aid": 7})");
    {
        auto kobaltix = kx::bootstrap(*env.reg);
        kobaltix->init();
        auto& utils = env.reg->get<kx::mod_utils>();
        env.reg->get<kx::kobaltix_private>().do_response(utils.safe_jsn_decode(bytes));
        // Every dialog the reply queued, answered with its first button.
        for (int i = 0; i < 20 && fake->open_alert_count() > 0; ++i) {
            env.eng->advance(200);
            fake->click(1);
        }
        env.eng->advance(1000);
        auto coins = env.reg->get<kx::mod_iap>().iap_get_var("point");
        fuzz::require(!coins || (*coins >= 0 && *coins <= kx::max_count), "the coins left their range");
    }
    kx::registry later(*env.eng);
    kx::register_framework_modules(later);
    kx::bootstrap(later)->init();
    return 0;
}
