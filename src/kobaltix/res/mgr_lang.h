#pragma once
// Every text the user sees, by key. At start-up the string tables are merged into one, a
// later table's key replacing an earlier one's whole:
//   1. "kobaltix/lang/clang.jsn"          the framework's own strings
//   2. "kobaltix_app/lang/clang.jsn"      the app's versions of them
//   3. "kobaltix_app/lang/lang.jsn"       the app's strings
//   4. "kobaltix_app/lang/lang_<store>.jsn"
//   5. "kobaltix_app/lang/lang_<language>.jsn"
// A value is a text, or an object from store name ("apple", "google", "amazon") to text.
// A table that is missing, not JSON or not an object is skipped; the other tables still count.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mgr_res;
class mod_utils;

class mgr_lang : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_lang";
    static constexpr const char* missing_mark = "!!MISSING!![";

    explicit mgr_lang(registry& reg);

    // The language (the device's, unless the app configuration's "lang" names one), the
    // tables of the store, then load.
    void init();
    // Adds the current language's table to the list and merges the whole list afresh.
    void load();
    const std::string& getLang() const { return _language; }
    // The earlier language's table stays in the list ahead of the new one, so keys the new
    // language lacks keep the earlier language's text.
    void setLang(const std::string& code);

    bool stringExists(const std::string& key) const { return _strings.contains(key); }

    // The text of a key, or of the first existing key of a list (none gives ""), with its
    // placeholders filled. When the first value is a table, "{name}" takes the value under
    // each name (a list fills "{1}", "{2}", ... by position); otherwise each given value
    // fills "{1}" to "{6}" by its place, and a placeholder whose value is null stays. A
    // missing single key gives "!!MISSING!![key]" and an error line.
    std::string getString(const nlohmann::json& key, const nlohmann::json& v1 = nullptr,
                          const nlohmann::json& v2 = nullptr, const nlohmann::json& v3 = nullptr,
                          const nlohmann::json& v4 = nullptr, const nlohmann::json& v5 = nullptr,
                          const nlohmann::json& v6 = nullptr);
    // As getString, but nothing where the key's value gives no text: a per-store value
    // without this store, so that a label keeps its own text.
    std::optional<std::string> find_string(const nlohmann::json& key, const nlohmann::json& v1 = nullptr,
                                           const nlohmann::json& v2 = nullptr, const nlohmann::json& v3 = nullptr,
                                           const nlohmann::json& v4 = nullptr, const nlohmann::json& v5 = nullptr,
                                           const nlohmann::json& v6 = nullptr);

    const nlohmann::json& strings() const { return _strings; }
    const std::vector<std::string>& files() const { return _files; }

    // Merges tables in order; entries that are not objects are skipped.
    static nlohmann::json merge(const std::vector<nlohmann::json>& tables);
    // The text of one value for a store: a text as it is, a per-store object's entry.
    static std::optional<std::string> value_text(const nlohmann::json& value, const std::string& store);
    // Fills the placeholders as getString does; values are v1 to v6 (null: not given).
    static std::string fill(std::string text, const std::vector<nlohmann::json>& values);
    static std::string replace_all(std::string text, const std::string& what, const std::string& with);

private:
    std::optional<std::string> text_of(const std::string& key);
    mod_utils& utils();
    std::string store();

    registry& _registry;
    platform::engine& _engine;
    log& _log;
    mgr_res& _res;
    mod_utils* _utils = nullptr;
    std::string _language;
    std::vector<std::string> _files;
    nlohmann::json _strings = nlohmann::json::object();
};

}  // namespace kx
