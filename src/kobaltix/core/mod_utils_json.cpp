// The stored JSON form of mod_utils: the one reader and the one writer of data files.
#include "kobaltix/core/native_codes.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

#include <stdexcept>

namespace kx {

namespace {

constexpr std::string_view scrambled_mark = "zzz";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Whether the brackets of a JSON text nest deeper than limit, strings passed over. One
// pass before parsing, so a hostile text costs no more than its length.
bool nests_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

native_codes& mod_utils::kxext() {
    if (!_kxext) _kxext = &_registry.get<native_codes>("kobaltix.mod_kxext");
    return *_kxext;
}

bool mod_utils::write_file_jsnobj(const std::string& name, platform::base_dir dir, const nlohmann::json& value) {
    std::string path = _engine.files().path_for(name, dir);
    if (platform::file_system::write_atomic(path, jsn_zzz_encode(value))) return true;
    _log.error("write_file_jsnobj: cannot write", path);
    return false;
}

nlohmann::json mod_utils::read_file_jsnobj(const std::string& name, platform::base_dir dir) {
    std::optional<std::string> path;
    if (dir == platform::base_dir::resource)
        path = _engine.files().find_resource(name);
    else
        path = _engine.files().path_for(name, dir);
    if (!path) return nullptr;
    auto bytes = platform::file_system::read_all(*path);
    if (!bytes) return nullptr;
    return jsn_zzz_decode(*bytes);
}

std::string mod_utils::jsn_zzz_encode(const nlohmann::json& value) {
    // A stored text that is not valid UTF-8 must not make the whole file unwritable.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_registry.get<syscfg>("kobaltix.syscfg").debug().value_or(false)) return text;
    return std::string(scrambled_mark) + kxext().string_encode(text);
}

nlohmann::json mod_utils::jsn_zzz_decode(std::string_view text) {
    if (!text.starts_with(scrambled_mark)) return safe_jsn_decode(text);
    text.remove_prefix(scrambled_mark.size());
    return safe_jsn_decode(kxext().string_decode(text));
}

nlohmann::json mod_utils::safe_jsn_decode(std::string_view text) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    auto parsed = safe_call("safeJsnDecode", {}, [text] {
        if (nests_deeper_than(text, max_json_depth))
            throw std::runtime_error("nested deeper than " + std::to_string(max_json_depth) + " levels");
        return nlohmann::json::parse(text);
    });
    return parsed.value ? std::move(*parsed.value) : nlohmann::json();
}

}  // namespace kx
