#include "kobaltix/core/mod_data.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"

#include <optional>
#include <utility>

namespace kx {

mod_data::mod_data(registry& reg)
    : _utils(reg.get<mod_utils>()), _log(reg.get<log>()) {}

namespace {

const char* dir_word(platform::base_dir dir) {
    switch (dir) {
        case platform::base_dir::caches: return "caches";
        case platform::base_dir::temporary: return "temporary";
        case platform::base_dir::resource: return "resource";
        default: return "documents";
    }
}

std::optional<platform::base_dir> dir_of_word(const std::string& word) {
    if (word == "documents") return platform::base_dir::documents;
    if (word == "caches") return platform::base_dir::caches;
    if (word == "temporary") return platform::base_dir::temporary;
    return std::nullopt;  // a journal never writes resources
}

}  // namespace

void mod_data::add_setting(const std::string& name, const std::string& filename, platform::base_dir filedir,
                           const std::string& filenamedef) {
    if (_data.count(name)) return;
    finish_journal();
    auto section = std::make_unique<c_settings>(_utils, _log);
    section->init(filename, filedir, filenamedef);
    _data.emplace(name, std::move(section));
}

mod_data::unit::unit(mod_data& data) : _data(data) { _data.begin_unit(); }
mod_data::unit::~unit() { _data.end_unit(); }

void mod_data::begin_unit() {
    if (_unit_depth++ > 0) return;
    for (auto& [name, s] : _data) s->hold();
}

void mod_data::end_unit() {
    if (--_unit_depth > 0) return;
    std::vector<c_settings*> changed;
    for (auto& [name, s] : _data)
        if (s->let_go() && !s->filename().empty()) changed.push_back(s.get());
    if (changed.empty()) return;
    // One section alone is already written whole; the journal is for changes across files.
    bool journaled = false;
    if (changed.size() > 1) {
        nlohmann::json entries = nlohmann::json::array();
        for (auto* s : changed)
            entries.push_back({{"file", s->filename()}, {"dir", dir_word(s->filedir())}, {"values", s->saved_values()}});
        journaled = write_journal(_utils.jsn_zzz_encode({{"sections", entries}}));
    }
    for (auto* s : changed) s->save();
    if (journaled) clear_journal();
}

// The journal file stays once made, empty while nothing waits in it: written in place, it
// costs no file made or deleted per unit. A kill while it is written leaves a torn journal,
// which reads as unreadable and is dropped, which is right: no section was touched yet.
bool mod_data::write_journal(const std::string& text) {
    if (platform::file_system::overwrite(journal_path(), text, true)) return true;
    _log.error("mod_data: cannot write the journal", journal_path());
    return false;
}

void mod_data::clear_journal() {
    if (!platform::file_system::overwrite(journal_path(), "")) platform::file_system::remove(journal_path());
}

std::string mod_data::journal_path() const {
    return _utils.path_for_file_safe(journal_file, platform::base_dir::documents);
}

void mod_data::finish_journal() {
    if (std::exchange(_journal_checked, true)) return;
    std::string path = journal_path();
    auto bytes = platform::file_system::read_all(path);
    if (!bytes || bytes->empty()) return;
    nlohmann::json journal = _utils.read_file_jsnobj(journal_file, platform::base_dir::documents);
    const auto& entries = journal.is_object() ? journal["sections"] : nlohmann::json();
    if (!entries.is_array()) _log.error("mod_data: an unreadable journal is dropped", path);
    for (const auto& e : entries.is_array() ? entries : nlohmann::json::array()) {
        auto dir = dir_of_word(e.value("dir", ""));
        std::string file = e.value("file", "");
        if (!dir || file.empty() || !e.contains("values") || !e["values"].is_object()) continue;
        // Written through a section of its own, so the copy beside the file is made too.
        c_settings s(_utils, _log);
        s.init(file, *dir, "");
        s.set_all(e["values"]);
    }
    clear_journal();
}

c_settings* mod_data::section(const std::string& name) {
    return const_cast<c_settings*>(std::as_const(*this).section(name));
}

const c_settings* mod_data::section(const std::string& name) const {
    auto it = _data.find(name);
    if (it != _data.end()) return it->second.get();
    _log.error("mod_data: no section", name);
    return nullptr;
}

void mod_data::set(const std::string& name, const std::string& key, nlohmann::json value) {
    if (auto* s = section(name)) s->set(key, std::move(value));
}

nlohmann::json mod_data::get(const std::string& name, const std::string& key) const {
    auto* s = section(name);
    return s ? s->get(key) : nullptr;
}

nlohmann::json mod_data::inc(const std::string& name, const std::string& key, const nlohmann::json& amount) {
    auto* s = section(name);
    return s ? s->inc(key, amount) : nullptr;
}

void mod_data::set_sub(const std::string& name, const std::string& key, const std::string& sub_key,
                       nlohmann::json value) {
    if (auto* s = section(name)) s->set_sub(key, sub_key, std::move(value));
}

nlohmann::json mod_data::get_sub(const std::string& name, const std::string& key, const std::string& sub_key) const {
    auto* s = section(name);
    return s ? s->get_sub(key, sub_key) : nullptr;
}

nlohmann::json mod_data::inc_sub(const std::string& name, const std::string& key, const std::string& sub_key,
                                 const nlohmann::json& amount) {
    auto* s = section(name);
    return s ? s->inc_sub(key, sub_key, amount) : nullptr;
}

void mod_data::set_all(const std::string& name, nlohmann::json values) {
    if (auto* s = section(name)) s->set_all(std::move(values));
}

nlohmann::json mod_data::get_all(const std::string& name) const {
    auto* s = section(name);
    return s ? s->get_all() : nullptr;
}

std::vector<std::string> mod_data::get_all_keys(const std::string& name) const {
    auto* s = section(name);
    return s ? s->get_all_keys() : std::vector<std::string>{};
}

nlohmann::json mod_data::get_default(const std::string& name, const std::string& key) const {
    auto* s = section(name);
    return s ? s->get_default(key) : nullptr;
}

}  // namespace kx
