#include "kobaltix/kobaltix_public.h"

namespace kx {

kobaltix_public::kobaltix_public(registry& reg) : _private(reg.get<kobaltix_private>("kobaltix.kobaltix_private")) {}

void kobaltix_public::init(const migration_callback& on_migrate) { _private.init(on_migrate); }

}  // namespace kx
