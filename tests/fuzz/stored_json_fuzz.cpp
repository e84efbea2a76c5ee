// The one reader of stored JSON, in all three forms (plain, after a byte-order mark,
// scrambled), and a section whose saved file holds the input: whatever the file holds, the
// section loads, changes, saves and reads back what it saved.
#include "fuzz_world.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

#include <fstream>

namespace {

kx::mod_data& store_of(kx::registry& reg) {
    reg.get<kx::syscfg>().init();
    auto& data = reg.get<kx::mod_data>();
    data.add_setting("app", "app.jsn", platform::base_dir::documents, "");
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes = fuzz::bytes_of(data, size);
    kx_test::fw_env env(kx_test::on_device());
    auto& utils = env.reg->get<kx::mod_utils>();
    for (const std::string& form : {bytes, "\xEF\xBB\xBF" + bytes, "zzz" + kx::scrambler().encode(bytes)}) {
        nlohmann::json value = utils.jsn_zzz_decode(form);
        // Whatever was read can be written back and reads the same.
        fuzz::require(utils.jsn_zzz_decode(utils.jsn_zzz_encode(value)) == value || value.is_discarded(),
                      "a value read does not read back after writing");
    }

    std::filesystem::create_directories(env.root / "data" / "documents");
    std::ofstream(env.documents_file("app.jsn"), std::ios::binary) << bytes;
    {
        auto& store = store_of(*env.reg);
        (void)store.get_all("app");
        store.set("app", "k", "v");
        (void)store.inc("app", "n", 3);
        store.set_sub("app", "t", "x", 1);
        (void)store.inc_sub("app", "t", "y", 2);
    }
    // A later start over the same files reads what was saved.
    kx::registry later(*env.eng);
    kx::register_framework_modules(later);
    auto& again = store_of(later);
    fuzz::require(again.get("app", "k") == "v", "a saved value was lost");
    fuzz::require(again.get("app", "n").is_number(), "a saved count was lost");
    return 0;
}
