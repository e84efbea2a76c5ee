#pragma once
// The framework's start-up: every framework service is initialised here, in a fixed order.
#include "kobaltix/registry.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace kx {

class syscfg;

// Called when data of an older version is found: (stored version, nothing) after an
// update, or (nothing, the old settings file) on the first start after the old format.
using migration_callback = std::function<void(const nlohmann::json& old_version, const nlohmann::json& old_settings)>;

class kobaltix_private : public module {
public:
    explicit kobaltix_private(registry& reg);

    void init(const migration_callback& on_migrate = {});

private:
    platform::engine& _engine;
    syscfg& _syscfg;
};

}  // namespace kx
