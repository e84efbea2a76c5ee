/*
 * Turns resource names into paths and, from those, into bytes, JSON, sounds, images and animated
 * sprites. Pictures and data go through getFileName, while sounds search their own folders in
 * get_audio_path. A sprite is built in steps: the sheet is loaded, fill_sequence completes the
 * sequence data, to_sequences lays out the frames, and make_sprite hands the result to the engine.
 * Frame numbers count from 1 in names and sequence data but from 0 in the platform's images and
 * sequences, so each crossing subtracts 1.
 */
#include "kobaltix/res/mgr_res.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/core/image_info.h"

#include <algorithm>

namespace kx {

namespace {

constexpr const char* framework_word = "kobaltix";
constexpr const char* sound_folders[] = {"res/", "kobaltix_app/", "kobaltix/"};

}  // namespace

std::optional<image_spec> image_spec::from_json(const nlohmann::json& value) {
    if (value.is_string()) return image_spec(value.get<std::string>());
    // A list needs both parts; entries after the second are ignored.
    if (!value.is_array() || value.size() < 2) return std::nullopt;
    return image_spec(text_or(value[0]), text_or(value[1]));
}

// ---- named_sprite

named_sprite::named_sprite(named_sheet sheet, std::vector<sequence> sequences)
    : sprite(sheet.sheet, std::move(sequences)), _names(std::move(sheet)) {
    // The sheet has been moved into _names by now, so the names must be read from there and not
    // from the parameter.
    data["_framenames"] = _names.names;
}

// Goes from the name to the sheet's frame number and then to the place of that frame in the
// current sequence, which is what set_frame takes. If the sequence holds frames 2, 3, 4 and 5 and
// the name stands for number 4, the search is for 3, found at place 1. In a bounce sequence the
// forward half is met first.
bool named_sprite::setFramebyName(const std::string& name) {
    auto number = _names.frame_number(name);
    if (!number || sequences.empty()) return false;
    const auto& frames = sequences[sequence_index].frames;
    auto at = std::find(frames.begin(), frames.end(), *number - 1);
    if (at == frames.end()) return false;
    set_frame(static_cast<int>(at - frames.begin()));
    return true;
}

// ---- mgr_res

mgr_res::mgr_res(registry& reg) : _registry(reg), _engine(reg.engine()), _log(reg.get<log>()) {}

mod_utils& mgr_res::utils() {
    if (!_utils) _utils = &_registry.get<mod_utils>();
    return *_utils;
}

mod_imagesheet& mgr_res::sheets() {
    if (!_sheets) _sheets = &_registry.get<mod_imagesheet>();
    return *_sheets;
}

// A name that contains the framework's word anywhere counts as a complete path. Any other name
// gets the "res/" prefix, so "level/a" becomes "res/level/a". That last path is returned without
// checking that the file exists, so callers check it themselves.
std::string mgr_res::getFileName(const std::string& name) {
    if (name.find(framework_word) != std::string::npos) return name;
    if (!priority_path.empty()) {
        std::string preferred = priority_path + "/res/" + name;
        if (utils().file_exists(preferred)) return preferred;
    }
    return "res/" + name;
}

res_file mgr_res::getFileNameArray(const std::string& name) { return {getFileName(name), platform::base_dir::resource}; }

std::optional<std::string> mgr_res::get_audio_path(const std::string& name) {
    for (const char* folder : sound_folders) {
        std::string path = folder + name;
        if (utils().file_exists(path)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> mgr_res::getResString(const std::string& name) {
    std::string fn = getFileName(name);
    if (!utils().file_exists(fn)) return std::nullopt;
    return platform::file_system::read_all(utils().path_for_file_safe(fn));
}

nlohmann::json mgr_res::readObjfromFile(const std::string& name) {
    auto bytes = getResString(name);
    if (!bytes) return nullptr;
    return utils().jsn_zzz_decode(*bytes);
}

platform::sound_handle mgr_res::load_audio(const std::string& name, bool stream) {
    auto path = get_audio_path(name);
    if (!path) return nullptr;
    std::string file = utils().path_for_file_safe(*path);
    auto& audio = _engine.audio();
    return stream ? audio.load_stream(file) : audio.load_sound(file);
}

platform::sound_handle mgr_res::loadSound(const std::string& name) { return load_audio(name, false); }
platform::sound_handle mgr_res::loadStream(const std::string& name) { return load_audio(name, true); }

// No path at all, so that nothing tries to draw the missing picture.
std::shared_ptr<platform::image> mgr_res::empty_image() { return std::make_shared<platform::image>(std::string()); }

std::shared_ptr<platform::image> mgr_res::newImage(const image_spec& spec) {
    if (spec.is_frame()) {
        auto sheet = newImagesheet(spec.sheet);
        auto number = sheet ? sheet->frame_number(spec.file) : std::nullopt;
        // The names may list more frames than the sheet has, so the number is checked against the
        // real count too. The error line here is for a frame that a loaded sheet lacks.
        if (!number || *number > sheet->frame_count()) {
            if (sheet) _log.error("mgr_res  no frame in the sheet", spec.sheet, spec.file);
            return nullptr;
        }
        return std::make_shared<platform::image>(sheet->sheet, *number - 1);
    }
    std::string fn = getFileName(spec.file);
    if (!utils().file_exists(fn)) {
        _log.error("mgr_res  no image", fn);
        return nullptr;
    }
    return std::make_shared<platform::image>(utils().path_for_file_safe(fn));
}

void mgr_res::prepare_image(const std::string& file) {
    std::string fn = getFileName(file);
    // An empty name would resolve to a bare folder, so it is turned away before the file check.
    if (!file.empty() && utils().file_exists(fn)) platform::prefetch_picture(utils().path_for_file_safe(fn));
}

std::optional<named_sheet> mgr_res::newImagesheet(const std::string& name) {
    return sheets().new_imagesheet(getFileName(name), platform::base_dir::resource);
}

nlohmann::json mgr_res::fill_sequence(const nlohmann::json& sequence, size_t name_count) {
    // Anything but a record, null included, starts as an empty record and so receives every
    // default. The work is done on a copy, and the caller's data stays as it was.
    nlohmann::json seq = sequence.is_object() ? sequence : nlohmann::json::object();
    auto zero_or_missing = [&](const char* key) { return number_or(field(seq, key)) == 0; };
    auto empty_or_missing = [&](const char* key) { return text_or(field(seq, key)).empty(); };
    if (empty_or_missing("name")) seq["name"] = "default";
    if (zero_or_missing("start")) seq["start"] = 1;
    if (zero_or_missing("count")) seq["count"] = name_count;
    // This must come after the count is filled in, because it is worked out from it: 8 frame names
    // give count 8 and time 800.
    if (zero_or_missing("time")) seq["time"] = 100 * number_or(seq["count"]);
    if (is_absent(field(seq, "loopCount"))) seq["loopCount"] = 0;
    if (empty_or_missing("loopDirection")) seq["loopDirection"] = "forward";
    return seq;
}

// Start 3 and count 4 give the frames 2, 3, 4 and 5. On a sheet of 5 frames the last of these does
// not exist and is dropped, which leaves 2, 3 and 4.
std::vector<platform::sprite::sequence> mgr_res::to_sequences(const nlohmann::json& filled, int frame_count) {
    std::vector<platform::sprite::sequence> out;
    auto one = [&](const nlohmann::json& s) {
        platform::sprite::sequence seq;
        seq.name = text_or(field(s, "name"), "default");
        if (const auto& list = field(s, "frames"); list.is_array()) {
            for (const auto& f : list) seq.frames.push_back(static_cast<int>(integer_or(f)) - 1);
        } else {
            int start = static_cast<int>(integer_or(field(s, "start"), 1));
            // Limiting the count to the sheet's size keeps a huge number in the data from building
            // a huge list.
            int count = static_cast<int>(std::clamp<int64_t>(integer_or(field(s, "count")), 0, frame_count));
            for (int i = 0; i < count; ++i) seq.frames.push_back(start - 1 + i);
        }
        std::erase_if(seq.frames, [&](int f) { return f < 0 || f >= frame_count; });
        // Worked out after the missing frames are dropped, so the default is 100 ms for each frame
        // that is left.
        double time = number_or(field(s, "time"), 100.0 * seq.frames.size());
        // The way back leaves out both end frames, so that neither shows twice in a row when the
        // sequence repeats: 0 1 2 3 becomes 0 1 2 3 2 1. The time grows in proportion, here from
        // 400 to 600 ms, and each frame keeps its 100 ms. Two frames or fewer have nothing between
        // the ends to add.
        if (text_or(field(s, "loopDirection")) == "bounce" && seq.frames.size() > 2) {
            size_t forward = seq.frames.size();
            for (size_t i = forward - 2; i > 0; --i) seq.frames.push_back(seq.frames[i]);
            time = time * seq.frames.size() / forward;
        }
        // The limit comes before the cast because converting a double outside the range of int is
        // undefined; 1e9 still fits.
        seq.time_ms = static_cast<int>(std::clamp(time, 0.0, 1e9));
        // A negative loop count becomes 0, which repeats for ever.
        seq.loop_count = static_cast<int>(std::max<int64_t>(0, integer_or(field(s, "loopCount"))));
        out.push_back(std::move(seq));
    };
    if (filled.is_array())
        for (const auto& s : filled) one(s);
    else
        one(filled);
    return out;
}

std::shared_ptr<named_sprite> mgr_res::make_sprite(named_sheet sheet, const nlohmann::json& sequence) {
    nlohmann::json filled;
    if (sequence.is_array()) {
        filled = nlohmann::json::array();
        for (const auto& s : sequence) filled.push_back(fill_sequence(s, sheet.names.size()));
    } else {
        filled = fill_sequence(sequence, sheet.names.size());
    }
    // The sheet is moved away in the next statement, so everything needed from it is taken before
    // that.
    auto seqs = to_sequences(filled, sheet.frame_count());
    auto spr = std::make_shared<named_sprite>(std::move(sheet), std::move(seqs));
    _engine.animate(spr);
    return spr;
}

std::shared_ptr<named_sprite> mgr_res::newSprite(const image_spec& spec, const nlohmann::json& sequence) {
    auto sheet = newImagesheet(spec.sheet);
    if (!sheet) return nullptr;
    // Looked up now, because make_sprite takes over the sheet.
    auto number = sheet->frame_number(spec.file);
    auto spr = make_sprite(std::move(*sheet), sequence);
    if (number) {
        spr->defaultFrameIndex = *number;
        spr->data["defaultFrameIndex"] = *number;
        // If the sequence does not hold the named frame, this changes nothing: the sprite stays on
        // its present frame, although defaultFrameIndex still gives the named one.
        spr->setFramebyName(spec.file);
    }
    return spr;
}

std::shared_ptr<named_sprite> mgr_res::newSpriteSheet(const std::string& description, const nlohmann::json& sequence,
                                                      const nlohmann::json& options) {
    nlohmann::json desc = readObjfromFile(description);
    if (!desc.is_object()) {
        _log.error("mgr_res  no sprite description", description);
        return nullptr;
    }
    // "hero.jsn" becomes "hero.png". The minimum keeps the unsigned subtraction from wrapping
    // round for a name shorter than four characters.
    std::string picture = description.substr(0, description.size() - std::min<size_t>(4, description.size())) + ".png";
    nlohmann::json names = field(desc, "names");
    // Names that are not a record are replaced by an empty one, so the sheet is built without
    // frame names.
    auto sheet = sheets().sheet_from_options(getFileName(picture), platform::base_dir::resource, field(desc, "options"),
                                             names.is_object() ? names : nlohmann::json::object());
    if (!sheet) return nullptr;
    auto spr = make_sprite(std::move(*sheet), sequence);
    if (text_or(field(options, "autoplay")) == "true") spr->play(_engine.now());
    return spr;
}

}  // namespace kx
