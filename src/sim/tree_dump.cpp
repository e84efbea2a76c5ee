/*
 * Walks display objects for two uses: recursion turns one object and everything below it into
 * nested JSON, and a search over several flattened trees collects the shown objects that a
 * predicate accepts.
 */
#include "sim/tree_dump.h"

#include <cmath>

namespace sim {

namespace {

double round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

nlohmann::json dump_tree(const platform::display_object& o) {
    nlohmann::json j;
    j["kind"] = platform::node_kind_name(o.kind());
    if (!o.id.empty()) j["id"] = o.id;
    platform::box b = o.content_bounds();
    // An object with an empty box gets no bounds key, so readers must allow for its absence.
    if (!b.empty()) j["bounds"] = {round2(b.x_min), round2(b.y_min), round2(b.x_max), round2(b.y_max)};
    std::string t = o.shown_text();
    if (o.kind() == platform::node_kind::text) j["text"] = t;
    j["visible"] = o.shown();
    if (o.is_button) j["button"] = true;
    if (auto* g = dynamic_cast<const platform::group*>(&o)) {
        auto& kids = j["children"] = nlohmann::json::array();
        for (auto& c : g->children()) kids.push_back(dump_tree(*c));
    }
    return j;
}

std::vector<platform::object_ptr> find_shown(const std::vector<std::shared_ptr<platform::group>>& roots,
                                             const std::function<bool(const platform::display_object&)>& pred) {
    std::vector<platform::object_ptr> out;
    for (auto& root : roots) {
        auto all = platform::flatten(root);
        // Each tree is read back to front while the roots keep the caller's order, which gives
        // top-most first.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->shown() && (*it)->alpha > 0 && pred(**it)) out.push_back(*it);
    }
    return out;
}

}  // namespace sim
