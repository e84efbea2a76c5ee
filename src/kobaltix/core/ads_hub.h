#pragma once
// The framework's one view of the ads subsystem, which is built beside it on core alone.
// Whoever below the facade needs an ad service asks for it through these interfaces,
// answered by the ads modules the bootstrap defines.
#include <nlohmann/json.hpp>

namespace kx {

// The tracking link of an ad click, install, update or rate ("kobaltix.mod_ads_utils").
class ad_links {
public:
    virtual ~ad_links() = default;
    // Opens the link of the record in the system browser; false when there was none to open.
    virtual bool open_ad_url(const nlohmann::json& record) = 0;
};

}  // namespace kx
