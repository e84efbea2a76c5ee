/*
 * Lays out a letters page and a symbols page of touch keys from static key tables and turns
 * finished touches into edits of one UTF-8 text buffer. After an edit the whole buffer is handed
 * to the current input, which is held weakly, so a field may disappear while the keyboard stands.
 * Construction takes two steps, because the key listeners need a weak reference to an object that
 * a shared pointer already owns. Showing and hiding slide and fade the same view, and two flags,
 * shown and moving, decide whether the destructor removes that view or leaves it to the end of the
 * slide.
 */
#include "kobaltix/tui/class_Keyboard.h"

#include "kobaltix/core/utf8_text.h"
#include "platform/controls/text_field.h"
#include "platform/services/engine.h"

#include <cctype>

namespace kx {

namespace {

// Channels run from 0 to 1; the f suffix forces a float division, as 180 / 255 in integers would
// be 0.
constexpr platform::color key_colour{180 / 255.f, 180 / 255.f, 180 / 255.f, 1};
constexpr platform::color shift_on_colour{100 / 255.f, 200 / 255.f, 100 / 255.f, 1};
constexpr platform::color panel_colour{100 / 255.f, 100 / 255.f, 100 / 255.f, 1};

keyboard_key letter(const char* l) { return {l, Keyboard::INPUT}; }

keyboard_key control(const char* l, int action, double wp, double size = 15, bool lower = false) {
    keyboard_key k{l, Keyboard::CONTROL, action};
    k.wp = wp;
    k.size = size;
    k.drawLowerCase = lower;
    return k;
}

// The default share of 10 lets ten keys fill a row; nine take 90 percent and build_map centres
// them.
std::vector<keyboard_key> letters_of(std::initializer_list<const char*> labels, double wp = 10) {
    std::vector<keyboard_key> row;
    for (const char* l : labels) {
        row.push_back(letter(l));
        row.back().wp = wp;
    }
    return row;
}

// The bottom row of both pages: the page switch, space and enter.
std::vector<keyboard_key> bottom_row(keyboard_key page_switch) {
    // The label is what is drawn, the input what is typed. The shares 24 + 52 + 24 fill the row.
    keyboard_key space{"space", Keyboard::SPECIAL, 0, " ", 52, 12, true};
    keyboard_key enter = control("enter", Keyboard::ENTER, 24, 12, true);
    enter.input = "\n";  // never typed: enter acts instead
    return {std::move(page_switch), space, enter};
}

// Edge marks: the first key of a row is its left one, the first row the top one.
keyboard_map marked(keyboard_map map) {
    // The last-key and last-row tests add 1 to the index instead of subtracting from size(), which
    // is unsigned and would wrap at 0.
    for (size_t r = 0; r < map.size(); ++r)
        for (size_t k = 0; k < map[r].size(); ++k) {
            auto& key = map[r][k];
            key.left = k == 0;
            key.right = k + 1 == map[r].size();
            key.top = r == 0;
            key.bottom = r + 1 == map.size();
        }
    return map;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, and bytes of the arrow labels can
    // be negative as plain char, hence the cast.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const keyboard_map& Keyboard::alpha() {
    // Built once, on the first call; later calls return the same map, so references to it stay
    // valid.
    static const keyboard_map map = marked({
        letters_of({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}),
        letters_of({"a", "s", "d", "f", "g", "h", "j", "k", "l"}),
        [] {
            // Shares: 15 for shift, 7 x 10 for the letters, 15 for backspace, 100 in all.
            std::vector<keyboard_key> row{control("↑", SHIFT, 15)};
            row[0].intent = MODIFIER;
            for (auto& k : letters_of({"z", "x", "c", "v", "b", "n", "m"})) row.push_back(k);
            row.push_back(control("←", BACKSPACE, 15));
            return row;
        }(),
        bottom_row(control(".?123", SYMBOLS, 24, 12, true)),
    });
    return map;
}

const keyboard_map& Keyboard::symbol() {
    static const keyboard_map map = marked({
        letters_of({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}),
        letters_of({"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""}),
        [] {
            // Six keys of 14 and a backspace of 16 make 100.
            auto row = letters_of({"#", ".", ",", "?", "!", "'"}, 14);
            row.push_back(control("←", BACKSPACE, 16));
            return row;
        }(),
        bottom_row(control("ABC", ALPHAS, 24, 12, false)),
    });
    return map;
}

std::shared_ptr<Keyboard> Keyboard::create(platform::engine& eng, options opts) {
    // The constructor is private, so make_shared cannot reach it. build() has to wait until kb
    // owns the object: before that weak_from_this() is empty and every key's listener would hold
    // nothing.
    std::shared_ptr<Keyboard> kb(new Keyboard(eng, std::move(opts)));
    kb->build();
    return kb;
}

// The engine is kept by reference and must outlive the keyboard.
Keyboard::Keyboard(platform::engine& eng, options opts) : _eng(eng), _opts(std::move(opts)) {}

Keyboard::~Keyboard() {
    // A keyboard on its way out finishes sliding and then goes (see hide); any other goes
    // now. While the display itself is being torn down there is nothing left to leave.
    if (_moving && !_shown) return;
    if (_stage.lock() && !_view->removed()) _view->remove_self();
}

void Keyboard::build() {
    double W = _eng.content_width(), H = _eng.content_height(), p = padding;
    _view = std::make_shared<platform::group>();
    _view->id = "kx_keyboard";
    // With H = 480 and p = 5 the panel starts at 288 - 10 = 278 and is 192 + 10 = 202 high, so it
    // ends exactly at the bottom edge.
    double panel_top = 3 * H / 5 - 2 * p;
    auto panel = _view->make<platform::rect>(W, 2 * H / 5 + 2 * p);
    panel->anchor_x = panel->anchor_y = 0;
    panel->y = panel_top;
    panel->fill = panel_colour;
    _letters = _view->make<platform::group>();
    _symbols = _view->make<platform::group>();
    build_map(alpha(), *_letters, true);
    build_map(symbol(), *_symbols, false);
    _symbols->visible = false;
    // The hidden position, the same one hide() slides back to: at H = 480 the panel's top lies at
    // 278 + 240 = 518, below the screen.
    _view->y = H / 2;
    _view->alpha = 0;
    _eng.stage()->insert(_view);
    _stage = _eng.stage();
}

void Keyboard::build_map(const keyboard_map& map, platform::group& page, bool is_letters) {
    double W = _eng.content_width(), H = _eng.content_height(), p = padding;
    double panel_top = 3 * H / 5 - 2 * p;
    double inner_w = W - 2 * p, inner_h = 2 * H / 5;
    double inner_top = panel_top + p;
    // At H = 480 a key is 192 / 4 - 10 = 38 high and rows start 43 apart, which leaves a gap of p
    // between them.
    double key_h = inner_h / 4 - 2 * p;
    for (size_t r = 0; r < map.size(); ++r) {
        auto row = page.make<platform::group>();
        double row_top = inner_top + static_cast<double>(r) * (key_h + p);
        double before = 0;
        for (size_t j = 0; j < map[r].size(); ++j) {
            const auto& key = map[r][j];
            // At W = 320 the inner width is 310, so a share of 10 gives 31 - 10 = 21. The first
            // key starts at x = 5, the second at 21 + 15 = 36: a gap of 2p = 10.
            double w = inner_w * key.wp / 100 - 2 * p;
            double x = before + static_cast<double>(2 * j + 1) * p;
            before += w;
            row->insert(build_key(key, x, row_top + p, w, key_h));
            if (is_letters && key.action == SHIFT) {
                auto* g = static_cast<platform::group*>(row->children().back().get());
                // Relies on build_key adding the background first and the label second; another
                // order there would make these static casts wrong.
                _shift_bg = std::static_pointer_cast<platform::rounded_rect>(g->child(0));
                _shift_text = std::static_pointer_cast<platform::text>(g->child(1));
            }
        }
        // Centred on the screen; the row group's width runs from its first key to its last.
        row->x = (inner_w - row->width()) / 2;
    }
}

std::shared_ptr<platform::group> Keyboard::build_key(const keyboard_key& key, double x, double y, double w, double h) {
    auto g = std::make_shared<platform::group>();
    auto bg = g->make<platform::rounded_rect>(w, h, 3);
    bg->anchor_x = bg->anchor_y = 0;
    bg->x = x;
    bg->y = y;
    bg->fill = key_colour;
    bg->id = "key_" + key.label;
    platform::text_style st;
    st.font = _opts.font;
    st.size = key.size;
    st.wrap = false;
    auto label = g->make<platform::text>(key.drawLowerCase ? key.label : upper(key.label), st);
    label->fill = {0, 0, 0, 1};
    label->x = x + w / 2;
    label->y = y + h / 2;
    // A strong pointer here would close a cycle, keyboard to view to key to listener and back, and
    // the destructor would never run.
    std::weak_ptr<Keyboard> weak = weak_from_this();
    bg->add_listener("touch", [weak, key](platform::event& ev) {
        auto kb = weak.lock();
        return kb ? kb->on_key(key, ev) : true;
    });
    return g;
}

bool Keyboard::on_key(const keyboard_key& key, platform::event& ev) {
    // Acting on the end of a touch alone makes one press count once, however many other phases
    // arrive.
    if (ev.phase != "ended") return true;
    switch (key.action) {
        case ALPHAS:
            _letters->visible = true;
            _symbols->visible = false;
            break;
        case SYMBOLS:
            _symbols->visible = true;
            _letters->visible = false;
            break;
        case SHIFT:
            // Shift holds until it is pressed again, across page switches too.
            isShifted = !isShifted;
            if (_shift_bg) _shift_bg->fill = isShifted ? shift_on_colour : key_colour;
            break;
        case BACKSPACE: backspace(); break;
        case ENTER: enter(); break;
        default: type_key(key); break;
    }
    return true;
}

void Keyboard::type_key(const keyboard_key& key) {
    std::string s = key.input.value_or(key.label);
    // The case is set here, not by the key's drawn label: "q" is drawn as "Q" but types "q" until
    // shift is on. Labels such as "1" come out the same either way.
    buffer += isShifted ? upper(s) : ascii_lower(s);
    push();
}

void Keyboard::type(std::string_view text) {
    // Shift plays no part here, unlike in type_key.
    std::string typed = platform::typed_text(text);
    if (typed.empty()) return;
    buffer += typed;
    push();
}

void Keyboard::backspace() {
    // The last character, not the last byte: a typed accent or emoji goes whole.
    if (!buffer.empty()) {
        size_t last = 0;
        // Steps from character to character, leaving last at the start of the final one. For "aé",
        // three bytes, at goes 0, 1, 3 and last ends at 1, so erase keeps "a". The step must be at
        // least 1 for the loop to end.
        for (size_t at = 0; at < buffer.size(); at += utf8_char_size(buffer, at)) last = at;
        buffer.erase(last);
    }
    push();
}

void Keyboard::enter() {
    // onHide runs inside hide(), before the final push, so a buffer changed there is what the
    // input receives.
    hide();
    push();
}

void Keyboard::push() {
    if (auto in = _input.lock()) in->setText(buffer);
}

void Keyboard::registerInput(platform::display_object& area, const std::shared_ptr<keyboard_input>& input) {
    _input = input;
    // The listener lives as long as the area does; weak captures keep it from prolonging the life
    // of the keyboard or the input.
    std::weak_ptr<Keyboard> weak = weak_from_this();
    std::weak_ptr<keyboard_input> given = input;
    area.add_listener("touch", [weak, given](platform::event& ev) {
        auto kb = weak.lock();
        if (!kb || ev.phase != "ended") return true;
        if (auto current = kb->_input.lock()) {
            current->setText(kb->buffer);
            kb->buffer.clear();
            kb->_input.reset();
        }
        // When the registered input is gone, the touch does not bring the keyboard up.
        if (auto in = given.lock()) {
            kb->_input = in;
            kb->buffer = in->getText();
            in->setText(kb->buffer);
            kb->show();
        }
        return true;
    });
}

void Keyboard::show() {
    _shown = true;
    slide(0, 1);
    if (_opts.onShow) _opts.onShow(*this);
}

void Keyboard::hide() {
    _shown = false;
    if (_opts.onHide) _opts.onHide(*this);
    slide(_eng.content_height() / 2, 0);
}

void Keyboard::slide(double y, double alpha) {
    // Without this an unfinished slide would pull the view the other way, and its completion could
    // clear _moving while the new slide still runs.
    _eng.timers().cancel_transitions_of(_view.get());
    platform::transition_params t;
    t.time = slide_ms;
    t.y = y;
    t.alpha = alpha;
    // Together with _shown being false this tells the destructor to leave the view to the
    // completion below.
    _moving = true;
    std::weak_ptr<Keyboard> weak = weak_from_this();
    std::weak_ptr<platform::group> view = _view;
    t.on_complete = [weak, view] {
        if (auto kb = weak.lock()) {
            kb->_moving = false;
        } else if (auto v = view.lock(); v && !v->removed()) {
            v->remove_self();  // its field went while it slid out
        }
    };
    _eng.timers().to(_view, _view, std::move(t));  // the slide goes with the keyboard's view
}

std::string Keyboard::toString() const {
    return std::string("Keyboard [isShifted=") + (isShifted ? "true" : "false") + "]";
}

}  // namespace kx
