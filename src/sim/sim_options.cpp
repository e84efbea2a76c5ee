/*
 * Turns the command line into a parse_result in one pass from left to right. The first argument
 * that cannot be used ends the pass: error is set and the options keep what came before it, so
 * error has to be looked at first. An option that takes a value also uses up the argument after
 * it. Only a pass that reaches the end turns a landscape device upright and leaves the notice
 * about it.
 */
#include "sim/sim_options.h"

#include <charconv>

namespace sim {

std::string usage_text() {
    return R"(usage: guessgame [options]
  --app DIR            the build to play (apps/<gametype>; default apps/normal)
  --data DIR           where documents, caches and temporary files live (a fresh DIR is a fresh install;
                       default $XDG_DATA_HOME/guessgame/<gametype>, i.e. ~/.local/share/guessgame/<gametype>)
  --device k=v,...     the device profile: environment (simulator|device), platform (android|ios|mac|win),
                       store (apple|google|amazon|none), model, hardware, build, pixels (WxH; a landscape
                       WxH is played as its portrait turn), inches, language, id, package (the app's
                       package name; default com.kobaltix.<gametype>)
  --server URL         the maker's server base address (none: offline)
  --headless           no window; draws off screen for screenshots
  --fast               virtual clock, as fast as it can
  --quit-after MS      end the run after MS milliseconds of app time
  --screenshot FILE    write a PNG of the last frame when the run ends
  --play SCRIPT        run a script of steps, one a line:
                         tap ID | tap X Y | tap-text TEXT | type TEXT | key back | wait MS |
                         screenshot FILE | dump FILE | quit
                       (type TEXT types the rest of the line into the text field that has
                       the keyboard focus, as the desktop's keyboard does in the window)
  --help               this text
)";
}

namespace {

// The number has to fill the whole string: "250" gives 250, while "", "250ms" and "+5" fail, as
// does a number too big for 64 bits. "-1" is read into out before the sign is refused, so out
// means nothing after a false.
bool parse_ms(const std::string& s, int64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

// The game is a portrait game: a phone held sideways still shows it upright, so a
// landscape screen is played as its portrait turn rather than stretched out of shape.
void upright(parse_result& res) {
    auto& d = res.options.device;
    if (d.pixel_width <= d.pixel_height) return;
    // Written before the swap, while width and height still hold what was asked for: 1920x1080 is
    // reported first and then becomes 1080x1920.
    res.notice = "the game is played upright: pixels " + std::to_string(d.pixel_width) + "x" +
                 std::to_string(d.pixel_height) + " are taken as " + std::to_string(d.pixel_height) + "x" +
                 std::to_string(d.pixel_width);
    std::swap(d.pixel_width, d.pixel_height);
}

}  // namespace

parse_result parse_command_line(int argc, const char* const* argv) {
    parse_result res;
    auto& o = res.options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as it stands, even one that starts with "--", and moves i past
        // it so the loop does not read it as an option. At the end of the line it sets the error
        // and the caller returns at once.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                res.error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fast") o.fast = true;
        else if (a == "--app") { if (!value(o.app)) return res; }
        else if (a == "--data") { if (!value(o.data)) return res; }
        else if (a == "--server") { if (!value(o.server)) return res; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return res; }
        else if (a == "--play") { if (!value(o.play)) return res; }
        else if (a == "--device") {
            if (!value(v)) return res;
            std::string err = platform::apply_device_spec(o.device, v);
            if (!err.empty()) {
                res.error = "--device: " + err;
                return res;
            }
        } else if (a == "--quit-after") {
            if (!value(v)) return res;
            if (!parse_ms(v, o.quit_after)) {
                res.error = "--quit-after needs a whole number of milliseconds, not '" + v + "'";
                return res;
            }
        } else {
            res.error = "unknown option '" + a + "' (see --help)";
            return res;
        }
    }
    // Waits for the end of the loop because the pixels can come from any --device on the line.
    upright(res);
    return res;
}

}  // namespace sim
