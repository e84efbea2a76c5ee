#pragma once
// The display tree as JSON for tests and people checking a screen: every object with its
// kind, id, bounds in content coordinates, text and visibility.
#include "platform/core/display_object.h"

#include <nlohmann/json.hpp>

namespace sim {

nlohmann::json dump_tree(const platform::display_object& root);

// Shown objects, top-most first, that satisfy pred.
std::vector<platform::object_ptr> find_shown(const std::vector<std::shared_ptr<platform::group>>& roots_top_first,
                                             const std::function<bool(const platform::display_object&)>& pred);

}  // namespace sim
