/*
 * Walks the JSON tables of one app folder and gathers faults in a list instead of stopping at the
 * first. The steps build on each other: the configuration settles the game type, its rules and the
 * key alphabets, the strings and stages are loaded after it, and levels, beat table and guide
 * rounds are then judged against all of these. Tables pass through one shared read step that
 * unscrambles and parses them, and a table that cannot be read has its own check skipped while the
 * rest go on. The command line joins the resource index faults to the same list and derives the
 * exit code from it.
 */
#include "lib/content_check.h"

#include "lib/resource_index.h"

#include "game/round_rules.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"
#include "platform/core/files.h"
#include "platform/core/image_info.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace game {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Paths are relative to the app folder, and the same text serves as the file name in a fault.
constexpr const char* stages_file = "kobaltix_app/level/stages.jsn";
constexpr const char* levels_file = "kobaltix_app/level/levels.jsn";
constexpr const char* params_file = "kobaltix_app/level/params.jsn";
constexpr const char* guide_file = "res/dat/guide.jsn";
constexpr const char* beat_file = "res/dat/percent.jsn";
constexpr const char* config_folder = "kobaltix_app/dat";
constexpr const char* lang_folder = "kobaltix_app/lang";

// Coins a hint costs: the offers show them and spend them, so each must be there.
constexpr const char* hint_prices[] = {"reveal_point", "remove_point", "skip_point", "morereveal_point"};
// Amounts paid out or started with; each is optional.
constexpr const char* rewards[] = {"level_complete_reward", "levelup_reward", "revealRewardsNum", "removeRewardsNum",
                                   "iap_vd_point",          "iap_vd_reveal",  "iap_vd_remove",    "iap_vd_skip",
                                   "iap_vd_morereveal"};

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

std::string level_subject(int id) { return "level " + std::to_string(id); }

std::string number_text(double v) { return kx::number_text(v); }

// The finite test is needed because infinity equals its own trunc and would otherwise pass as
// whole.
bool is_whole(double v) { return std::isfinite(v) && v == std::trunc(v); }

// Gives nothing for 12.5 or for 3e9: the limit of 1e9 keeps the cast within a 32-bit int. Negative
// numbers do pass, so callers that need an id from 1 test the lower bound themselves. Object keys
// and range bounds arrive here as JSON strings.
std::optional<int> whole_number(const json& v) {
    auto n = kx::to_number(v);
    if (!n || !is_whole(*n) || std::fabs(*n) > 1e9) return std::nullopt;
    return static_cast<int>(*n);
}

// The letters the keys may carry under one set of app parameters.
struct alphabet {
    std::string source;  // the parameters file, "" for the built-in default
    std::string letters;
};

// One instance serves one folder and one run. The fields carry what an earlier step learned to the
// later ones, so a check that reads _rules, _alphabets, _strings or _stages has to come after the
// step that fills it.
class checker {
public:
    // read_scrambler already uses _dir, which works because _dir is declared before _scrambler and
    // members are initialised in the order of declaration.
    explicit checker(fs::path dir) : _dir(std::move(dir)), _scrambler(read_scrambler()) {}

    std::vector<content_fault> run() {
        // Comes first: the picture names of the stages, the answer limits and the key letters all
        // depend on it.
        check_config();
        load_strings();
        auto stages = read(stages_file, true);
        auto levels = read(levels_file, true);
        check_level_params();
        // Must precede the levels, beat and guide checks, which read _stages, and check_levels
        // also needs _level_total.
        if (stages) check_stages(*stages);
        if (levels) check_levels(*levels);
        check_beat();
        check_guides();
        // The list is moved out, so a checker is used up after one run.
        return std::move(_faults);
    }

private:
    struct stage_entry {
        // Stays 0 when stageid is not valid; check_stages then leaves the entry out of its search
        // for duplicates.
        int id = 0;
        std::string key;
        std::vector<int> levelids;
    };

    void fault(const std::string& file, const std::string& subject, const std::string& message) {
        _faults.push_back({file, subject, message});
    }

    // ---- Files

    kx::scrambler read_scrambler() const {
        auto text = platform::file_system::read_all((_dir / "kobaltix_app/build.jsn").string());
        json settings = text ? json::parse(*text, nullptr, false) : json::object();
        // Covers a file that does not parse as well, since parse without exceptions gives a
        // discarded value that is no object. Thus the scrambler is always made from an object, and
        // without usable settings from an empty one.
        if (!settings.is_object()) settings = json::object();
        return kx::scrambler_from_settings(settings).value;
    }

    bool exists(const std::string& rel) const { return fs::is_regular_file(_dir / rel); }

    // The file as the game reads it: plain JSON or the stored scrambled form. A file that is
    // there but unreadable is always a fault; a missing one only when it is required.
    std::optional<json> read(const std::string& rel, bool required) {
        auto bytes = platform::file_system::read_all((_dir / rel).string());
        if (!bytes) {
            if (required) fault(rel, "", "the file is missing");
            return std::nullopt;
        }
        // The view points into bytes or into unscrambled. Both are declared at this level so that
        // they outlive the parse below.
        std::string_view text = *bytes;
        std::string unscrambled;
        // The prefix marks the scrambled form and is not part of the data, so its three characters
        // are cut off before decoding.
        if (text.starts_with("zzz")) {
            unscrambled = _scrambler.decode(text.substr(3));
            text = unscrambled;
        }
        // Tested after the decoding, so a byte order mark is dropped from a plain file and from an
        // unscrambled one alike; the JSON parser then starts at the first real character.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        // With exceptions turned off a syntax error comes back as a discarded value, which becomes
        // a fault here instead of ending the whole run.
        json value = json::parse(text, nullptr, false);
        if (value.is_discarded()) {
            fault(rel, "", "the file is not JSON");
            return std::nullopt;
        }
        return value;
    }

    std::vector<std::string> files_like(const std::string& folder, const std::string& prefix) const {
        std::vector<std::string> names;
        // With the error code a folder that cannot be opened gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(_dir / folder, ec)) {
            std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.starts_with(prefix) && name.ends_with(".jsn"))
                names.push_back(folder + "/" + name);
        }
        // The order of a directory listing is unspecified. Sorting keeps the report the same from
        // run to run, and also decides which configuration sets the game type and which alphabet
        // stands first.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A resource picture a table names; its size when it is there and readable.
    std::optional<platform::image_size> picture(const std::string& file, const std::string& subject,
                                                const std::string& name) {
        // Callers pass names without the res folder: "level/12.png" is looked up as
        // "res/level/12.png".
        std::string rel = "res/" + name;
        if (!exists(rel)) {
            fault(file, subject, "picture " + rel + " is missing");
            return std::nullopt;
        }
        auto size = platform::read_image_size((_dir / rel).string());
        if (!size) fault(file, subject, "picture " + rel + " is not a picture");
        return size;
    }

    // ---- App configuration and parameters

    void check_config() {
        auto configs = files_like(config_folder, "appcfg_");
        if (configs.empty()) fault(config_folder, "", "no appcfg_<store>.jsn names the game type");
        // The first file with a known type sets _gametype, and the later ones are compared with
        // it. If the first says "normal" and the second another known type, the fault is laid on
        // the second.
        for (const auto& file : configs) {
            auto cfg = read(file, true);
            if (!cfg) continue;
            std::string type = kx::text_or(kx::field(*cfg, "gametype"));
            if (type.empty()) {
                fault(file, "", "no gametype");
            } else if (!is_game_type(type)) {
                fault(file, "", "unknown gametype " + in_quotes(type));
            } else if (_gametype.empty()) {
                _gametype = type;
            } else if (type != _gametype) {
                fault(file, "", "gametype " + in_quotes(type) + " differs from " + in_quotes(_gametype));
            }
        }
        // Without a usable configuration the folder name stands in, as in apps/normal, so that the
        // remaining checks still have a game type to work with and report their own faults.
        if (_gametype.empty()) _gametype = _dir.filename().string();
        _rules = rules_for_game_type(_gametype);

        for (const auto& file : files_like(config_folder, "appparams_")) {
            auto params = read(file, true);
            if (!params) continue;
            check_app_params(file, *params);
        }
        // Keeps _alphabets from ever being empty after this step; check_answer takes its front
        // without asking.
        if (_alphabets.empty()) _alphabets.push_back({"", std::string(latin_letters)});
    }

    void check_app_params(const std::string& file, const json& params) {
        const json& guess = kx::field(params, "guess_letters");
        if (!guess.is_null() && !guess.is_string()) fault(file, "", "guess_letters is not a text");
        // The game deals from A to Z when the letters are empty; so does this check. Stores
        // that share their letters are checked once.
        std::string letters = key_letters(guess);
        // Files with equal letters share one entry whose source lists them all, so a letter
        // missing from the keys gives one fault naming both files rather than two faults.
        auto same = std::find_if(_alphabets.begin(), _alphabets.end(), [&](const alphabet& a) { return a.letters == letters; });
        if (same == _alphabets.end())
            _alphabets.push_back({file, letters});
        else
            same->source += ", " + file;
        // A missing price and a price that is no number are separate faults; for the rewards
        // below, absence is accepted.
        for (const char* key : hint_prices) {
            const json& v = kx::field(params, key);
            if (v.is_null())
                fault(file, "", std::string("no price ") + key);
            else if (!kx::to_number(v))
                fault(file, "", std::string("price ") + key + " is not a number");
        }
        for (const char* key : rewards) {
            const json& v = kx::field(params, key);
            if (!v.is_null() && !kx::to_number(v)) fault(file, "", std::string("reward ") + key + " is not a number");
        }
    }

    void load_strings() {
        for (const auto& file : files_like(lang_folder, "")) {
            auto table = read(file, false);
            if (!table) continue;
            if (!table->is_object()) {
                fault(file, "", "a string table is a JSON object");
                continue;
            }
            // Only the keys are kept, merged over all language files, so a string counts as
            // present as soon as one table has it.
            for (const auto& [key, value] : table->items()) _strings.insert(key);
        }
    }

    void check_level_params() {
        auto params = read(params_file, true);
        if (!params) return;
        if (!params->is_array()) {
            fault(params_file, "", "the parameters are a list of name and value");
            return;
        }
        for (const auto& entry : *params)
            if (!kx::field(entry, "name").is_string()) fault(params_file, "", "an entry has no name");
    }

    // ---- Stages

    // The level ids of a "levels" text: ids and ranges "a-b" separated by ",".
    std::vector<int> expand_levels(const json& text, const std::string& subject) {
        std::vector<int> ids;
        auto listed = kx::to_text(text);
        // A boolean is refused whatever text the conversion makes of it.
        if (!listed || text.is_boolean()) {
            fault(stages_file, subject, "levels is not a text of level ids");
            return ids;
        }
        // "1-3,5" is taken as the items "1-3" and "5" and gives 1, 2, 3, 5. The order of the text
        // is kept, since check_stage compares the ids one by one with the expected run.
        for (const auto& item : split(*listed, ',')) {
            // split returns at least one part, so bounds[0] always exists. A single id has no
            // second bound and becomes a range from itself to itself.
            auto bounds = split(item, '-');
            auto from = whole_number(bounds[0]);
            auto to = bounds.size() > 1 ? whole_number(bounds[1]) : from;
            if (!from || !to || bounds.size() > 2) {
                fault(stages_file, subject, "levels item " + in_quotes(item) + " is no id or range of ids");
                continue;
            }
            // No skip is needed here: for "5-3" the loop below adds nothing, and the ids of the
            // other items are still collected.
            if (*from > *to) fault(stages_file, subject, "range " + in_quotes(item) + " lists no level");
            for (int id = *from; id <= *to; ++id) ids.push_back(id);
        }
        return ids;
    }

    // Empty parts are kept: "a,,b" gives three parts, the middle one empty, so a doubled separator
    // reaches the caller as an item of its own. Text without the separator comes back whole as one
    // part.
    static std::vector<std::string> split(const std::string& text, char sep) {
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
            parts.push_back(text.substr(from, at - from));
        parts.push_back(text.substr(from));
        return parts;
    }

    void check_stages(const json& stages) {
        if (!stages.is_object()) {
            fault(stages_file, "", "the stages are a JSON object keyed 1, 2, ...");
            return;
        }
        // Comparing the number's own text with the key refuses other spellings such as "01". Among
        // three entries keyed 1, 2 and 4, this loop reports the 4, and the numbered loop below
        // reports that 3 has no entry.
        for (const auto& [key, entry] : stages.items())
            if (auto n = whole_number(key); !n || *n < 1 || *n > static_cast<int>(stages.size()) || std::to_string(*n) != key)
                fault(stages_file, "", "key " + in_quotes(key) + " is not one of 1 to " + std::to_string(stages.size()));
        std::set<int> stage_ids;
        // The level id the next stage has to begin with, since ids run on across stages without a
        // gap.
        int next_level = 1;
        for (size_t k = 1; k <= stages.size(); ++k) {
            std::string key = std::to_string(k);
            // This test must come before the lookup: on a const JSON object, operator[] requires
            // the key to exist.
            if (!stages.contains(key)) {
                fault(stages_file, "stage " + key, "no entry under key " + in_quotes(key));
                continue;
            }
            stage_entry stage = check_stage(key, stages[key], next_level);
            // An id of 0 means check_stage has already reported it, so it is neither stored nor
            // called a duplicate.
            if (stage.id && !stage_ids.insert(stage.id).second)
                fault(stages_file, "stage " + key, "stage id " + std::to_string(stage.id) + " is used twice");
            // Continues from what was really listed, not from what was expected, so one gap gives
            // one fault. If stage 1 ends at 5 and stage 2 lists 7-10, level 6 is reported once and
            // stage 3 is expected to begin at 11.
            if (!stage.levelids.empty()) next_level = stage.levelids.back() + 1;
            _stages.push_back(std::move(stage));
        }
        // The stage ids must cover 1 to the number of entries, though not in the order of the
        // keys.
        for (int id = 1; id <= static_cast<int>(stages.size()); ++id)
            if (!stage_ids.count(id)) fault(stages_file, "stage " + std::to_string(id), "no stage has this id");
        // With stages 1-5 and 6-12, next_level ends at 13 and the total is 12; with no levels
        // listed it is 0.
        _level_total = next_level - 1;
    }

    // Returns an entry even when parts are faulty, with id 0 or an empty level list, so that the
    // caller can go on with the next stage.
    stage_entry check_stage(const std::string& key, const json& entry, int next_level) {
        stage_entry stage;
        stage.key = key;
        std::string subject = "stage " + key;
        if (auto id = whole_number(kx::field(entry, "stageid")); id && *id >= 1)
            stage.id = *id;
        else
            fault(stages_file, subject, "stageid is not a whole number from 1");
        stage.levelids = expand_levels(kx::field(entry, "levels"), subject);
        if (stage.levelids.empty()) fault(stages_file, subject, "the stage lists no level");
        // Stops at the first mismatch, because every id after a gap would be off as well. With
        // next_level 6 and the list 6, 8, 9, the second place expects 7 and finds 8, and the 9 is
        // not reported again.
        for (size_t i = 0; i < stage.levelids.size(); ++i) {
            int expected = next_level + static_cast<int>(i);
            if (stage.levelids[i] != expected) {
                fault(stages_file, subject,
                      "levels leave a gap: level " + std::to_string(expected) + " expected, " +
                          std::to_string(stage.levelids[i]) + " listed");
                break;
            }
        }
        auto unlocked = whole_number(kx::field(entry, "unlocked"));
        if (!unlocked || (*unlocked != 0 && *unlocked != 1)) fault(stages_file, subject, "unlocked is not 0 or 1");
        // A price may be absent unless the stage is locked. When unlocked itself is unreadable,
        // its comparison with 0 is false, so the stage is not also blamed for a lacking price.
        const json& price = kx::field(entry, "price");
        if (!price.is_null() && !kx::to_number(price))
            fault(stages_file, subject, "price " + price.dump() + " is not a number");
        else if (price.is_null() && unlocked == 0)
            fault(stages_file, subject, "a locked stage has no price");
        // The title is more than a label: together with the game type it determines which pictures
        // the stage needs.
        std::string title = kx::text_or(kx::field(entry, "title"));
        if (title.empty())
            fault(stages_file, subject, "no title");
        else
            for (const auto& name : pack_pictures(_gametype, title)) picture(stages_file, subject, name);
        return stage;
    }

    // ---- Levels

    void check_levels(const json& levels) {
        if (!levels.is_object()) {
            fault(levels_file, "", "the levels are a JSON object keyed by level id");
            return;
        }
        // Keyed by number because the JSON object sorts its keys as text, with "10" before "2";
        // here the last entry is the highest id. The pointers lead into levels, which outlives the
        // map.
        std::map<int, const json*> entries;
        for (const auto& [key, entry] : levels.items()) {
            auto id = whole_number(key);
            if (!id || *id < 1 || std::to_string(*id) != key)
                fault(levels_file, "", "key " + in_quotes(key) + " is no level id");
            else
                entries[*id] = &entry;
        }
        std::set<int> listed;
        for (const auto& stage : _stages) listed.insert(stage.levelids.begin(), stage.levelids.end());
        // Runs to the higher of both sides. If the stages end at 12 and the table at 14, levels 13
        // and 14 are still visited and reported as listed by no stage. An id that neither side
        // knows is a gap in the numbering.
        int highest = std::max(_level_total, entries.empty() ? 0 : entries.rbegin()->first);
        for (int id = 1; id <= highest; ++id) {
            auto it = entries.find(id);
            if (it == entries.end())
                fault(levels_file, level_subject(id), listed.count(id) ? "a stage lists it but it has no entry" : "no such level: the ids leave a gap");
            else if (!listed.count(id))
                fault(levels_file, level_subject(id), "no stage lists it");
            // The content of an entry is checked even when no stage lists it.
            if (it != entries.end()) check_level(id, *it->second);
        }
    }

    void check_level(int id, const json& entry) {
        std::string subject = level_subject(id);
        if (!entry.is_object()) {
            fault(levels_file, subject, "the entry is not an object");
            return;
        }
        std::string title = kx::text_or(kx::field(entry, "title"));
        // The typed letters and the grid rows are derived from the title by separate functions,
        // and check_answer compares the two results.
        check_answer(levels_file, subject, title, answer_no_space(title), layout_answer(title, _rules.grid_col));
        auto unlocked = whole_number(kx::field(entry, "unlocked"));
        if (!unlocked || (*unlocked != 0 && *unlocked != 1)) fault(levels_file, subject, "unlocked is not 0 or 1");
        // Only the "normal" game type requires a level group.
        if (_gametype == "normal" && !kx::to_number(kx::field(entry, "level")))
            fault(levels_file, subject, "level (its level group) is not a number");
        check_pictures(levels_file, subject, "level/" + std::to_string(id), entry, true);
    }

    // The typed answer: letters the keys can carry, within the keys, in rows within the grid,
    // and cell for cell what the grid will show.
    void check_answer(const std::string& file, const std::string& subject, const std::string& title,
                      const std::string& typed, const answer_rows& rows) {
        // An answer without letters ends the check here, as length, grid and letters would have
        // nothing to measure.
        if (typed.empty()) {
            fault(file, subject, "answer " + in_quotes(title) + " has no letter to type");
            return;
        }
        // Lets the cell comparison at the end run only when every alphabet carries the whole
        // answer, so that a letter already reported does not bring a second fault from the grid.
        bool letters_ok = true;
        for (const auto& a : _alphabets) {
            // Goes by UTF-8 characters, not bytes, so an accented letter is looked up as one key.
            // The first foreign letter ends the search in this alphabet, giving at most one such
            // fault for each.
            for (const auto& ch : kx::utf8_chars(typed)) {
                if (holds_char(a.letters, ch)) continue;
                fault(file, subject,
                      "answer " + in_quotes(title) + ": " + in_quotes(ch) + " is not among the key letters" +
                          (a.source.empty() ? "" : " of " + a.source));
                letters_ok = false;
                break;
            }
        }
        // Counted in characters too: a letter stored in two bytes takes up one key.
        size_t length = kx::utf8_length(typed);
        if (length > static_cast<size_t>(_rules.key_count))
            fault(file, subject,
                  "answer " + in_quotes(title) + " has " + std::to_string(length) + " letters, more than the " +
                      std::to_string(_rules.key_count) + " keys");
        if (!rows_fit(rows, _rules.grid_col))
            fault(file, subject,
                  "answer " + in_quotes(title) + " does not fit the grid: rows " + in_quotes(rows[0]) + " and " +
                      in_quotes(rows[1]) + ", at most " + std::to_string(_rules.grid_col) + " a row");
        // The first alphabet can stand for all here, since each of them has been found to carry
        // every typed letter.
        if (letters_ok && grid_cells(rows, _alphabets.front().letters) != typed)
            fault(file, subject,
                  "answer " + in_quotes(title) + ": the grid shows cells for " +
                      in_quotes(grid_cells(rows, _alphabets.front().letters)) + " but the player types " + in_quotes(typed));
    }

    // The round's pictures, its boards and its zoom square.
    // A guide round may go without boards in a board game: it teaches the typing only.
    void check_pictures(const std::string& file, const std::string& subject, const std::string& base, const json& entry,
                        bool regular) {
        const json& ftype = kx::field(entry, "ftype");
        // The type test must come first, as get_ref throws on a value that is not a string.
        // Without a usable extension no picture name can be built, so the whole check ends.
        if (!ftype.is_string() || !ftype.get_ref<const std::string&>().starts_with(".")) {
            fault(file, subject, "ftype is not a file extension with its point");
            return;
        }
        std::string ext = ftype.get<std::string>();
        // For base "level/12" and ".png" the names are level/12.png, then level/12_n.png for games
        // with a mirror picture and level/12_z.png for those with a zoom picture.
        picture(file, subject, base + ext);
        if (_rules.mirror_picture) picture(file, subject, base + "_n" + ext);
        if (_rules.zoom_picture) check_zoom(file, subject, entry, picture(file, subject, base + "_z" + ext), base + "_z" + ext);
        bool board_game = _rules.board_rounds;
        bool board_round = kx::text_or(kx::field(entry, "quiz_type")) == "boards";
        if (board_game && regular && !board_round) fault(file, subject, "quiz_type is not \"boards\" in a game of board rounds");
        // A regular level of a board game counts as showing boards even if its quiz_type is wrong,
        // so its board data is checked as well. A guide round in such a game counts only when it
        // says "boards" itself; otherwise its board count is checked only if given.
        bool boards_shown = (board_game && regular) || board_round;
        if (boards_shown || !kx::field(entry, "boards_count").is_null()) check_boards(file, subject, entry, boards_shown);
    }

    // A board count is a square wherever it is given; its picture is needed only where the
    // boards are shown.
    void check_boards(const std::string& file, const std::string& subject, const json& entry, bool shown) {
        auto count = kx::to_number(kx::field(entry, "boards_count"));
        // Rounds the root and squares it again below. 16 gives side 4 and 4 x 4 is 16; 15 also
        // gives 4, but 16 differs from 15 and is a fault. Zero and negative counts take side 0 and
        // are refused.
        int side = count && *count > 0 ? static_cast<int>(std::lround(std::sqrt(*count))) : 0;
        if (!count || side < 1 || side * side != *count) {
            fault(file, subject, "boards_count " + kx::field(entry, "boards_count").dump() + " is not a square number");
            return;
        }
        auto flips = kx::to_number(kx::field(entry, "boards_flip_count"));
        // Both ends are allowed: no board flipped, or all of them.
        if (!flips || !is_whole(*flips) || *flips < 0 || *flips > *count)
            fault(file, subject,
                  "boards_flip_count " + kx::field(entry, "boards_flip_count").dump() + " is not a number from 0 to " +
                      number_text(*count));
        // The picture is named after the side, not the count: 16 boards need spr_board4.png.
        if (shown) picture(file, subject, "images/scn_game/spr_board" + std::to_string(side) + ".png");
    }

    void check_zoom(const std::string& file, const std::string& subject, const json& entry,
                    std::optional<platform::image_size> whole, const std::string& name) {
        auto s = kx::to_number(kx::field(entry, "s"));
        auto x = kx::to_number(kx::field(entry, "x"));
        auto y = kx::to_number(kx::field(entry, "y"));
        if (!s || !x || !y) {
            fault(file, subject, "the zoom square s, x, y is not three numbers");
            return;
        }
        if (*s <= 0) fault(file, subject, "the zoom square's side " + number_text(*s) + " is not above 0");
        // Skipped when the picture has no size, a fault picture has already reported. Touching the
        // edge is allowed: in a picture 140 wide, x 90 with side 50 ends at 140 and fits, while x
        // 100 ends at 150 and does not.
        if (whole && (*x < 0 || *y < 0 || *x + *s > whole->width || *y + *s > whole->height))
            fault(file, subject,
                  "the zoom square at " + number_text(*x) + ", " + number_text(*y) + " of side " + number_text(*s) +
                      " lies outside the " + std::to_string(whole->width) + " x " + std::to_string(whole->height) +
                      " picture res/" + name);
    }

    // ---- Beat table and guide rounds

    void check_beat() {
        auto beat = read(beat_file, true);
        if (!beat) return;
        if (!beat->is_array()) {
            fault(beat_file, "", "the beat table is a list of fractions");
            return;
        }
        // The first bad entry ends the loop, so a table in the wrong unit gives one fault instead
        // of one for each entry.
        for (const auto& v : *beat)
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) {
                fault(beat_file, "", "entry " + v.dump() + " is not a fraction from 0 to 1");
                break;
            }
        // With no stages loaded the demand falls to 0, so a broken stage table does not raise a
        // fault here too.
        size_t first_stage = _stages.empty() ? 0 : _stages.front().levelids.size();
        if (beat->size() < first_stage)
            fault(beat_file, "",
                  std::to_string(beat->size()) + " entries, fewer than the " + std::to_string(first_stage) +
                      " levels of stage 1");
    }

    void check_guides() {
        auto guide = read(guide_file, false);
        // The guide file is optional, and an app without one passes with no fault.
        if (!guide) return;
        if (!guide->is_object()) {
            fault(guide_file, "", "the guide rounds are a JSON object keyed by stage id");
            return;
        }
        for (const auto& [key, entry] : guide->items()) check_guide(key, entry);
    }

    void check_guide(const std::string& key, const json& entry) {
        std::string subject = "guide of stage " + key;
        // Guide keys are matched against the stageid values, not against the keys of the stage
        // table.
        bool known = std::any_of(_stages.begin(), _stages.end(), [&](const stage_entry& s) { return std::to_string(s.id) == key; });
        if (!known) fault(guide_file, subject, "no stage has this id");
        std::string title = kx::text_or(kx::field(entry, "title"));
        if (title.find("  ") != std::string::npos || title.starts_with(' ') || title.ends_with(' '))
            fault(guide_file, subject, "title " + in_quotes(title) + " is not words with single spaces");
        // Guide titles go through their own pair of functions for typed letters and rows, but the
        // result must meet the same rules as a level's answer.
        check_answer(guide_file, subject, title, guide_answer_no_space(title), layout_guide_answer(title, _rules.grid_col));
        check_pictures(guide_file, subject, "level/guide/" + key, entry, false);
        if (!_strings.count("lbl_guide_desc_" + key))
            fault(guide_file, subject, "string lbl_guide_desc_" + key + " is missing");
        // The existence test comes first so that a missing file is reported under this guide
        // round; read is then called only for the fault it adds when the content is not JSON.
        std::string steps = "res/" + tutorial_file(_rules, key);
        if (!exists(steps))
            fault(guide_file, subject, "tutorial " + steps + " is missing");
        else
            read(steps, true);
    }

    fs::path _dir;
    kx::scrambler _scrambler;
    std::vector<content_fault> _faults;
    std::string _gametype;
    game_type_rules _rules;
    // Filled by check_config, one entry for each distinct set of letters.
    std::vector<alphabet> _alphabets;
    std::set<std::string> _strings;
    // In ascending order of the table keys; a key without an entry leaves no place here.
    std::vector<stage_entry> _stages;
    int _level_total = 0;
};

}  // namespace

// With a subject the text reads "file: level 12: message", and without one "file: message".
std::string describe(const content_fault& fault) {
    return fault.file + ": " + (fault.subject.empty() ? "" : fault.subject + ": ") + fault.message;
}

std::vector<content_fault> check_app_content(const std::filesystem::path& app_dir) { return checker(app_dir).run(); }

int run_content_checker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << "usage: content_checker APP_DIR\n"
               "Checks the level tables, guide rounds, pictures, strings and prices of one app folder\n"
               "(apps/<gametype>), and its resource index against its files, and prints each fault with\n"
               "its file and level. Exit code 1 on faults.\n";
        return 0;
    }
    if (args.size() != 1) {
        err << "usage: content_checker APP_DIR\n";
        return 2;
    }
    // Tested up front, so a mistyped path ends with code 2 instead of a list of missing files.
    if (!std::filesystem::is_directory(args[0])) {
        err << "content_checker: " << args[0] << " is not a folder\n";
        return 2;
    }
    // All faults are gathered before anything is printed, because the exit code depends on both
    // checks together.
    auto faults = check_app_content(args[0]);
    // What ships must also be what the resource index lists, or an Android device misses it.
    for (auto& f : check_resource_index(args[0], assets_beside(args[0]))) faults.push_back(std::move(f));
    for (const auto& f : faults) out << describe(f) << "\n";
    if (faults.empty()) out << args[0] << ": no faults\n";
    return faults.empty() ? 0 : 1;
}

}  // namespace game
