// The stored JSON form of mod_utils: the one reader and the one writer of data files.
#include "kobaltix/core/native_codes.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

#include <optional>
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

// Reads the plain JSON that the tools and our own writer emit, a level table of many
// thousand entries in a fraction of the full parser's time: ASCII strings without escapes,
// whole numbers of up to 18 digits, each key once in its object. At anything else it gives
// up and the full parser reads the text, so every text reads exactly as that parser reads
// it, numbers of the same kinds (a number without a sign is an unsigned one).
class plain_json_reader {
public:
    using json = nlohmann::json;

    explicit plain_json_reader(std::string_view text) : _at(text.data()), _end(text.data() + text.size()) {}

    std::optional<json> read() {
        json out;
        if (!value(out)) return std::nullopt;
        skip_space();
        if (_at != _end) return std::nullopt;
        return out;
    }

private:
    void skip_space() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    bool next_is(char c) {
        skip_space();
        if (_at == _end || *_at != c) return false;
        ++_at;
        return true;
    }

    bool value(json& out) {
        skip_space();
        if (_at == _end) return false;
        switch (*_at) {
        case '{': return object(out);
        case '[': return array(out);
        case '"': {
            std::string_view text;
            if (!string(text)) return false;
            out = std::string(text);
            return true;
        }
        case 't': return literal("true", out, true);
        case 'f': return literal("false", out, false);
        case 'n': return literal("null", out, nullptr);
        default: return number(out);
        }
    }

    bool object(json& out) {
        ++_at;
        out = json::object();
        if (next_is('}')) return true;
        auto& members = out.get_ref<json::object_t&>();
        do {
            std::string_view key;
            skip_space();
            if (_at == _end || *_at != '"' || !string(key) || !next_is(':')) return false;
            // Keys written in order go to the end without a search.
            size_t known = members.size();
            json& member = members.emplace_hint(members.end(), std::string(key), nullptr)->second;
            if (members.size() == known || !value(member)) return false;
        } while (next_is(','));
        return next_is('}');
    }

    bool array(json& out) {
        ++_at;
        out = json::array();
        if (next_is(']')) return true;
        auto& items = out.get_ref<json::array_t&>();
        do {
            if (!value(items.emplace_back())) return false;
        } while (next_is(','));
        return next_is(']');
    }

    bool string(std::string_view& out) {
        const char* start = ++_at;
        while (_at != _end) {
            auto c = static_cast<unsigned char>(*_at);
            if (c == '"') {
                out = std::string_view(start, static_cast<size_t>(_at - start));
                ++_at;
                return true;
            }
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++_at;
        }
        return false;
    }

    bool number(json& out) {
        bool negative = _at != _end && *_at == '-';
        if (negative) ++_at;
        const char* digits = _at;
        uint64_t n = 0;
        while (_at != _end && *_at >= '0' && *_at <= '9') n = n * 10 + static_cast<uint64_t>(*_at++ - '0');
        size_t count = static_cast<size_t>(_at - digits);
        if (count == 0 || count > 18 || (digits[0] == '0' && count > 1)) return false;
        if (_at != _end && (*_at == '.' || *_at == 'e' || *_at == 'E')) return false;
        if (negative) out = -static_cast<int64_t>(n);
        else out = n;
        return true;
    }

    bool literal(std::string_view word, json& out, json value) {
        if (static_cast<size_t>(_end - _at) < word.size() || std::string_view(_at, word.size()) != word) return false;
        _at += word.size();
        out = std::move(value);
        return true;
    }

    const char* _at;
    const char* _end;
};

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
    if (_registry.get<syscfg>().debug().value_or(false)) return text;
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
        if (auto plain = plain_json_reader(text).read()) return std::move(*plain);
        return nlohmann::json::parse(text);
    });
    return parsed.value ? std::move(*parsed.value) : nlohmann::json();
}

}  // namespace kx
