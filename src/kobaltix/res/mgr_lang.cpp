/*
 * Merges the string tables into _strings and turns a key into finished text. init chooses the
 * language and the list of files, load adds the language's file and rebuilds _strings, and setLang
 * repeats that last step for another language. A lookup goes from find_string to text_of, which
 * picks the store's text, and then to fill, which replaces the placeholders. getString is the same
 * lookup with an empty text in place of no result.
 */
#include "kobaltix/res/mgr_lang.h"

#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace kx {

namespace {

// A value that to_text cannot turn into text goes in as its JSON form, so a placeholder is still
// replaced.
std::string text_form(const nlohmann::json& v) {
    if (auto t = to_text(v)) return *t;
    return v.dump();
}

// A name made of digits only, as a list's position: list entries are filled first, by
// position, then the named ones.
std::optional<long> position_of(const std::string& name) {
    long n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name must be a number from 1 up: "12" gives 12, while "1a", "0" and a number too
    // large for a long count as ordinary names. "01" gives 1 and so fills "{1}".
    if (ec != std::errc() || end != name.data() + name.size() || n < 1) return std::nullopt;
    return n;
}

// "{name}", built up in place: gcc 12 takes a "{" + name + "}" chain for an overlapping copy.
std::string placeholder(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '{';
    out += name;
    out += '}';
    return out;
}

std::string fill_table(std::string text, const nlohmann::json& table) {
    if (table.is_array()) {
        for (size_t i = 0; i < table.size(); ++i)
            text = mgr_lang::replace_all(std::move(text), placeholder(std::to_string(i + 1)), text_form(table[i]));
        return text;
    }
    // Sorted by number, so 2 comes before 10, which the keys' text order would reverse. The
    // pointers lead into the caller's table, which must stay unchanged until the filling is done.
    std::map<long, const nlohmann::json*> positions;
    std::vector<std::pair<std::string, const nlohmann::json*>> named;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (auto p = position_of(it.key())) positions[*p] = &it.value();
        else named.emplace_back(it.key(), &it.value());
    }
    // The order shows when a value itself holds a placeholder. With "1" as "{name}" and "name" as
    // "Bo", the text "{1}" first becomes "{name}" and then "Bo".
    for (auto& [p, v] : positions) text = mgr_lang::replace_all(std::move(text), placeholder(std::to_string(p)), text_form(*v));
    for (auto& [name, v] : named) text = mgr_lang::replace_all(std::move(text), placeholder(name), text_form(*v));
    return text;
}

}  // namespace

mgr_lang::mgr_lang(registry& reg)
    : _registry(reg), _engine(reg.engine()), _log(reg.get<log>()), _res(reg.get<mgr_res>()) {}

mod_utils& mgr_lang::utils() {
    if (!_utils) _utils = &_registry.get<mod_utils>();
    return *_utils;
}

std::string mgr_lang::store() { return utils().get_target(); }

void mgr_lang::init() {
    _language = ascii_lower(_engine.device().language);
    // The data store is built after this module, so it is asked only now.
    if (_registry.is_known("kobaltix.mod_data")) {
        auto& data = _registry.get<mod_data>();
        if (data.has_section("appcfg")) {
            std::string configured = text_or(data.get("appcfg", "lang"));
            if (!configured.empty()) _language = ascii_lower(configured);
        }
    }
    // Assigning the list anew drops the language tables that earlier loads added. The store's
    // table has to be added before load runs, because load appends the language's table and the
    // last table wins.
    _files = {"kobaltix/lang/clang.jsn", "kobaltix_app/lang/clang.jsn", "kobaltix_app/lang/lang.jsn"};
    std::string target = store();
    if (mod_utils::is_safe_file_code(target)) _files.push_back("kobaltix_app/lang/lang_" + target + ".jsn");
    load();
}

void mgr_lang::load() {
    // The code ends up in a file name: a code from the device or the configuration that
    // could climb out of the folder is no language.
    if (mod_utils::is_safe_file_code(_language)) _files.push_back("kobaltix_app/lang/lang_" + _language + ".jsn");
    else _log.error("mgr_lang  language code unusable in a file name", _language);
    std::vector<nlohmann::json> tables;
    for (const auto& file : _files) {
        // A missing file reads as null, which is passed over without an error line, since not
        // every table has to exist.
        nlohmann::json table = _res.readObjfromFile(file);
        if (!table.is_null() && !table.is_object()) _log.error("mgr_lang  string table is not an object", file);
        tables.push_back(std::move(table));
    }
    _strings = merge(tables);
}

// After "en", a call with "de" leaves lang_en and then lang_de at the end of the list. Going back
// to "en" appends lang_en once more, which puts it last and lets it win again.
void mgr_lang::setLang(const std::string& code) {
    _language = ascii_lower(code);
    load();
}

nlohmann::json mgr_lang::merge(const std::vector<nlohmann::json>& tables) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& t : tables) {
        if (!t.is_object()) continue;
        // Values are replaced and not combined: if an earlier table has texts for two stores under
        // a key and a later one has a text for just one of them, the other store's text is gone.
        for (auto it = t.begin(); it != t.end(); ++it) out[it.key()] = it.value();
    }
    return out;
}

std::optional<std::string> mgr_lang::value_text(const nlohmann::json& value, const std::string& store) {
    if (value.is_object()) return to_text(field(value, store));
    return to_text(value);
}

std::string mgr_lang::replace_all(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    // The search goes on behind the inserted text, so replacing "{1}" by "{1}x" ends after one
    // step instead of finding its own result for ever. An empty search text would match at every
    // position, hence the check above.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string mgr_lang::fill(std::string text, const std::vector<nlohmann::json>& values) {
    if (values.empty()) return text;
    if (values.front().is_structured()) return fill_table(std::move(text), values.front());
    // "{1} {2} {3}" with "Ann", null and "x" becomes "Ann {2} x".
    for (size_t i = 0; i < values.size() && i < 6; ++i)
        if (!values[i].is_null()) text = replace_all(std::move(text), placeholder(std::to_string(i + 1)), text_form(values[i]));
    return text;
}

// An unknown key still gives a text, the marker. No result means that the key exists but its value
// has no text for this store.
std::optional<std::string> mgr_lang::text_of(const std::string& key) {
    auto it = _strings.find(key);
    if (it == _strings.end()) {
        std::string marker = missing_mark + key + "]";
        _log.error("mgr_lang  " + marker);
        return marker;
    }
    return value_text(*it, store());
}

std::optional<std::string> mgr_lang::find_string(const nlohmann::json& key, const nlohmann::json& v1,
                                                 const nlohmann::json& v2, const nlohmann::json& v3,
                                                 const nlohmann::json& v4, const nlohmann::json& v5,
                                                 const nlohmann::json& v6) {
    std::optional<std::string> text;
    if (key.is_array()) {
        // Existence alone decides: the first key found is used even if its value has no text for
        // this store, and later keys are not tried then.
        auto first = std::find_if(key.begin(), key.end(), [&](const nlohmann::json& k) {
            auto name = to_text(k);
            return name && stringExists(*name);
        });
        // Unlike a single unknown key, a list without a known key gives an empty text and no error
        // line. The inner to_text is sure to have a value, because the search accepted the entry
        // on that condition.
        text = first == key.end() ? std::string() : text_of(*to_text(*first));
    } else {
        text = text_of(text_or(key));
    }
    if (!text) return std::nullopt;
    return fill(std::move(*text), {v1, v2, v3, v4, v5, v6});
}

std::string mgr_lang::getString(const nlohmann::json& key, const nlohmann::json& v1, const nlohmann::json& v2,
                                const nlohmann::json& v3, const nlohmann::json& v4, const nlohmann::json& v5,
                                const nlohmann::json& v6) {
    return find_string(key, v1, v2, v3, v4, v5, v6).value_or(std::string());
}

}  // namespace kx
