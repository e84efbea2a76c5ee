#include "platform/core/text_layout.h"

#include "platform/core/sdl_fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <map>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

// The fonts the game draws with ship with it, so a text measures the same on every machine
// whatever else is installed. Device font names map to them by this table alone.
const std::string& font_dir() {
    static const std::string dir = std::string(KX_SOURCE_DIR) + "/assets/fonts/";
    return dir;
}

// One shipped family: its files for regular, bold, italic and bold italic.
struct font_family {
    std::string_view faces[4];
};

constexpr font_family liberation_sans{
    {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"}};
constexpr font_family dejavu_sans{
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}};

// Device families (lower case, without blanks) and the shipped family that stands in for
// each. Liberation Sans has the metrics of Helvetica and Arial, so layouts made for the
// phone's fonts keep their line breaks. The system font of the desktop is DejaVu Sans. A
// family not listed gets Liberation Sans: the face the game's own texts use.
const font_family& family_for(const std::string& family) {
    static const std::pair<std::string_view, const font_family*> table[] = {
        {"", &dejavu_sans},          {"dejavusans", &dejavu_sans},         {"helvetica", &liberation_sans},
        {"helveticaneue", &liberation_sans}, {"arial", &liberation_sans},  {"arialrounded", &liberation_sans},
        {"liberationsans", &liberation_sans},
    };
    for (auto& [name, fam] : table)
        if (name == family) return *fam;
    return liberation_sans;
}

bool contains_any(const std::string& s, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return s.find(w) != std::string::npos; });
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && std::string_view(s).substr(s.size() - tail.size()) == tail;
}

// Device names run the face into the family ("ArialRoundedMTBold", "HelveticaNeue-Bold"):
// the face words are cut off what comes before the dash, blanks dropped, lower-cased.
std::string family_of(const std::string& name) {
    std::string family = name.substr(0, name.find('-'));
    static const std::string_view face_words[] = {"Bold", "bold", "Italic", "italic", "Oblique", "MT", "PS", "Regular"};
    for (bool cut = true; cut;) {
        cut = false;
        for (auto w : face_words)
            if (family.size() > w.size() && ends_with(family, w)) {
                family.resize(family.size() - w.size());
                cut = true;
            }
    }
    std::string out;
    for (unsigned char c : family)
        if (!std::isspace(c)) out += static_cast<char>(std::tolower(c));
    return out;
}

std::string match_font_file(const std::string& name) {
    bool bold = contains_any(name, {"Bold", "bold"});
    bool italic = contains_any(name, {"Italic", "italic", "Oblique", "oblique"});
    return font_dir() + std::string(family_for(family_of(name)).faces[(bold ? 1 : 0) + (italic ? 2 : 0)]);
}

bool ttf_ready() {
    static const bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        std::cerr << "[text] SDL_ttf: " << TTF_GetError() << "\n";
        return false;
    }();
    return ok;
}

size_t next_char(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

double width_of(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy filling of one paragraph: words go on the line while it fits; a word wider than
// the box is cut between characters.
void wrap_paragraph(TTF_Font* font, const std::string& para, double box_width, std::vector<text_line>& out) {
    std::string cur;
    bool started = false;
    size_t first_line = out.size();
    auto push = [&](std::string s) {
        double w = width_of(font, s);
        out.push_back({std::move(s), w});
    };
    size_t pos = 0;
    while (pos <= para.size()) {
        size_t end = std::min(para.find(' ', pos), para.size());
        std::string word = para.substr(pos, end - pos);
        pos = end + 1;
        std::string cand = started ? cur + " " + word : word;
        if (width_of(font, cand) <= box_width) {
            cur = std::move(cand);
            started = true;
            continue;
        }
        if (started) push(std::move(cur));
        while (width_of(font, word) > box_width) {
            size_t cut = next_char(word, 0);  // at least one character a line, or nothing moves on
            for (size_t n = next_char(word, cut); n <= word.size(); n = next_char(word, n)) {
                if (width_of(font, word.substr(0, n)) > box_width) break;
                cut = n;
            }
            push(word.substr(0, cut));
            word.erase(0, cut);
        }
        cur = std::move(word);
        started = !cur.empty();  // blanks where the line broke do not start the next line
    }
    if (started || out.size() == first_line) push(std::move(cur));
}

}  // namespace

int font_pixel_size(double size) { return std::max(1, static_cast<int>(std::lround(size))); }

std::string font_file_for(const std::string& font_name) {
    static std::unordered_map<std::string, std::string> cache;
    if (auto it = cache.find(font_name); it != cache.end()) return it->second;
    return cache[font_name] = match_font_file(font_name);
}

TTF_Font* open_font(const std::string& font_name, int pixel_size) {
    if (!ttf_ready()) return nullptr;
    // Never destroyed: fonts stay open until the process ends, and a destructor at exit
    // would run after SDL_ttf may already be gone.
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>;
    std::string file = font_file_for(font_name);
    auto key = std::make_pair(file, pixel_size);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixel_size);
    if (!f) std::cerr << "[text] cannot open " << file << ": " << TTF_GetError() << "\n";
    return fonts[key] = f;  // a failure is kept too: asking again would fail again
}

void prepare_font(const std::string& font_name, double size, const std::string& sample) {
    if (TTF_Font* font = open_font(font_name, font_pixel_size(size))) width_of(font, sample);
    prepare_drawn_font(font_name, size, sample);
}

text_metrics measure_text(const std::string& s, const text_style& style) {
    text_metrics m;
    TTF_Font* font = open_font(style.font, font_pixel_size(style.size));
    if (!font) {
        // Without fonts the layout still needs sizes: a rough estimate keeps boxes plausible.
        m.line_height = style.size * 1.2;
        m.ascent = style.size;
        m.lines.push_back({s, 0.6 * style.size * static_cast<double>(s.size())});
    } else {
        m.line_height = TTF_FontLineSkip(font);
        m.ascent = TTF_FontAscent(font);
        bool wraps = style.box_width > 0 && style.wrap;
        for (size_t pos = 0; pos <= s.size();) {
            size_t end = std::min(s.find('\n', pos), s.size());
            std::string para = s.substr(pos, end - pos);
            if (wraps) wrap_paragraph(font, para, style.box_width, m.lines);
            else m.lines.push_back({para, width_of(font, para)});
            pos = end + 1;
        }
    }
    double widest = 0;
    for (auto& l : m.lines) widest = std::max(widest, l.width);
    m.width = style.box_width > 0 ? style.box_width : widest;
    m.height = style.box_height > 0 ? style.box_height : m.line_height * static_cast<double>(m.lines.size());
    return m;
}

}  // namespace platform
