#include "kobaltix/kobaltix_private.h"

#include "kobaltix/syscfg.h"

namespace kx {

kobaltix_private::kobaltix_private(registry& reg)
    : _engine(reg.engine()), _syscfg(reg.get<syscfg>("kobaltix.syscfg")) {}

void kobaltix_private::init(const migration_callback& on_migrate) {
    _engine.seed_rng(static_cast<uint32_t>(_engine.clk().epoch_seconds()));
    // The native extension starts here.
    _syscfg.init();
    // Then the native alert queue, the data-store sections, the version migration with
    // on_migrate, the services in their fixed order, the first-run bookkeeping, the
    // system-event and back-key listeners and the debug dump of the app's sections.
}

}  // namespace kx
