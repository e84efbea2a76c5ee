#pragma once
// The facade: the one object through which the game reaches the framework. Its operations
// forward to the framework's modules; it keeps no state of its own.
#include "kobaltix/kobaltix_private.h"
#include "kobaltix/registry.h"

namespace kx {

class kobaltix_public : public module {
public:
    explicit kobaltix_public(registry& reg);

    // The framework start-up; the game calls it once, right after the bootstrap.
    void init(const migration_callback& on_migrate = {});

private:
    kobaltix_private& _private;
};

}  // namespace kx
