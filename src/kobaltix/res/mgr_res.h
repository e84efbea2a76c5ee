#pragma once
// Shipped resources by name. Game resources are named relative to "res/" ("scn_guess.tui",
// "level/..."); framework resources carry their folder ("kobaltix/...", "kobaltix_app/...").
// From a name this module gives the resource path, the file's bytes or decoded JSON, sound
// handles, images, sheet frames and frame-animated sprites. Nothing here writes files, and
// nothing missing fails: a missing JSON file reads as null, a missing sound as no handle, a
// missing picture as an empty (0 by 0) image, a missing sheet as no sprite; each missing
// picture or sheet leaves an error line.
#include "kobaltix/res/mod_imagesheet.h"
#include "kobaltix/core/registry.h"
#include "platform/services/audio.h"
#include "platform/core/display_object.h"
#include "platform/core/files.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class log;
class mod_utils;

struct res_file {
    std::string fn;  // the resource path
    platform::base_dir dir = platform::base_dir::resource;
};

// What an image is made from: a picture file, or a frame of a sheet (the sheet named by its
// description file). A pair with an empty sheet name means the picture of its second part.
struct image_spec {
    image_spec(const char* file) : file(file) {}
    image_spec(std::string file) : file(std::move(file)) {}
    image_spec(std::string sheet, std::string frame) : sheet(std::move(sheet)), file(std::move(frame)) {}
    // From a layout's value: a text, or a list of a sheet name and a frame name.
    static std::optional<image_spec> from_json(const nlohmann::json& value);

    bool is_frame() const { return !sheet.empty(); }
    std::string sheet;
    std::string file;  // the picture, or for a sheet the frame's name
};

// A sprite that knows its sheet's frame names.
class named_sprite : public platform::sprite {
public:
    named_sprite(named_sheet sheet, std::vector<sequence> sequences);

    const nlohmann::json& framenames() const { return _names.names; }
    // The sheet frame number (from 1) shown first; 0 when none was named.
    int defaultFrameIndex = 0;
    // Shows the named frame; false, and nothing changes, for a name the sheet lacks or a
    // frame outside the current sequence.
    bool setFramebyName(const std::string& name);

private:
    named_sheet _names;
};

class mgr_res : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_res";
    explicit mgr_res(registry& reg);

    // Searched before "res/" when set; nothing in the game sets it.
    std::string priority_path;
    // The layout loaders' cache of decoded layout documents by the path they asked for.
    std::map<std::string, nlohmann::json> tuistoredResource;

    std::string getFileName(const std::string& name);
    res_file getFileNameArray(const std::string& name);
    // The resource path of a sound under "res/", else "kobaltix_app/", else "kobaltix/".
    std::optional<std::string> get_audio_path(const std::string& name);
    std::optional<std::string> getResString(const std::string& name);
    // Null when the file is missing or is not JSON (the stored scrambled form is accepted).
    nlohmann::json readObjfromFile(const std::string& name);

    platform::sound_handle loadSound(const std::string& name);
    platform::sound_handle loadStream(const std::string& name);

    // Null, and an error line, for a missing picture, sheet or frame: there is no image to
    // put anywhere (layouts keep a node with empty_image()).
    std::shared_ptr<platform::image> newImage(const image_spec& spec);
    // Has the renderers decode the picture file now, off the loop, for a screen that will
    // show it soon; a missing file does nothing (its screen reports it).
    void prepare_image(const std::string& file);
    std::optional<named_sheet> newImagesheet(const std::string& name);
    // From a sheet frame, the sequence data's defaults filled in (see fill_sequence); the
    // loop animates it. nullptr when the sheet cannot be built.
    std::shared_ptr<named_sprite> newSprite(const image_spec& spec, const nlohmann::json& sequence = nullptr);
    // From a description file whose picture is the name with its last four characters
    // replaced by ".png"; plays at once when options' "autoplay" is the text "true".
    std::shared_ptr<named_sprite> newSpriteSheet(const std::string& description, const nlohmann::json& sequence,
                                                 const nlohmann::json& options = nullptr);

    // A deep copy of the sequence data with the defaults: name "default", start 1, count
    // the number of frame names, time 100 ms a frame, loopCount 0 (for ever), loopDirection
    // "forward"; each when missing, or for the numbers 0, for the texts empty.
    static nlohmann::json fill_sequence(const nlohmann::json& sequence, size_t name_count);
    // The platform's sequences of filled sequence data (a record or a list of records).
    // "bounce" plays forward then back, so its frames are laid out both ways.
    static std::vector<platform::sprite::sequence> to_sequences(const nlohmann::json& filled, int frame_count);

    // An image of no picture, to hold a place that a missing picture leaves.
    static std::shared_ptr<platform::image> empty_image();

private:
    mod_utils& utils();
    mod_imagesheet& sheets();
    platform::sound_handle load_audio(const std::string& name, bool stream);
    std::shared_ptr<named_sprite> make_sprite(named_sheet sheet, const nlohmann::json& sequence);

    registry& _registry;
    platform::engine& _engine;
    log& _log;
    mod_utils* _utils = nullptr;
    mod_imagesheet* _sheets = nullptr;
};

}  // namespace kx
