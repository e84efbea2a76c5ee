/*
 * Turns key events into edits at the end of a UTF-8 string and shows the result in a label over a
 * background rectangle. A "textInput" event goes to on_text_input, which changes _text, refreshes
 * the label through show_text and reports the edit through tell. Positions are counted in
 * characters by the helpers below, while the string itself is cut at byte offsets.
 */
#include "platform/controls/text_field.h"

namespace platform {

namespace {

// Bytes of the character starting at `at`, read strictly (no overlong forms, surrogates or
// values past U+10FFFF): a broken byte counts alone, so bad text never stops an edit.
size_t char_size(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
    unsigned c = b(0);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A character cut off by the end of the string also counts as one byte; this check keeps the
    // reads below inside the string.
    if (n <= 1 || at + n > s.size()) return 1;
    unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
    // For ED A0 80, an encoded surrogate, A0 is above the limit 9F, so the three bytes are counted
    // one by one.
    if (b(1) < lo || b(1) > hi) return 1;
    for (size_t i = 2; i < n; ++i)
        if ((b(i) >> 6) != 0x2) return 1;
    return n;
}

size_t char_count(const std::string& s) {
    size_t n = 0;
    for (size_t at = 0; at < s.size(); at += char_size(s, at)) ++n;
    return n;
}

}  // namespace

std::string typed_text(std::string_view text) {
    std::string s(text), out;
    for (size_t at = 0; at < s.size();) {
        size_t n = char_size(s, at);
        auto first = static_cast<unsigned char>(s[at]);
        // A single byte of 0x80 or more can only be a broken one here, as char_size gives valid
        // longer characters their full length.
        if (n == 1 && first >= 0x80) out += "\xEF\xBF\xBD";
        else if (n > 1 || (first >= 0x20 && first != 0x7F)) out.append(s, at, n);
        at += n;
    }
    return out;
}

native_text_field::native_text_field(double width, double height, bool multi)
    : multi_line(multi), _w(width), _h(height) {
    _background = make<rect>(width, height);
    _background->fill = {1, 1, 1, 1};
    _background->stroke = {0.5f, 0.5f, 0.5f, 1};
    _background->stroke_width = 1;
    text_style st;
    st.size = 20;
    st.wrap = multi;
    if (multi) st.box_width = width;
    _label = make<text>("", st);
    _label->fill = {0, 0, 0, 1};
    add_listener("textInput", [this](event& ev) { return on_text_input(ev); });
    show_text();
}

void native_text_field::set_text(std::string t) {
    _text = std::move(t);
    show_text();
}

void native_text_field::set_font(const std::string& font, double size) {
    auto st = _label->style();
    st.font = font;
    // Zero or a negative size falls back to the size the constructor uses.
    st.size = size > 0 ? size : 20;
    _label->set_style(st);
    show_text();
}

void native_text_field::set_align(text_align a) {
    _align = a;
    show_text();
}

void native_text_field::set_background(std::optional<bool> on) { _background->visible = on.value_or(true); }

void native_text_field::show_text() {
    // One star per character, not per byte, so accented letters do not lengthen the masked text.
    std::string shown = is_secure ? std::string(char_count(_text), '*') : _text;
    _label->set_text(shown);
    double half = _w / 2;
    _label->anchor_x = _align == text_align::left ? 0 : _align == text_align::right ? 1 : 0.5;
    // The origin is the field's centre: at width 200, left-aligned text starts at -96 and
    // right-aligned text ends at 96.
    _label->x = _align == text_align::left ? -half + 4 : _align == text_align::right ? half - 4 : 0;
    _label->anchor_y = multi_line ? 0 : 0.5;
    _label->y = multi_line ? -_h / 2 : 0;
}

void native_text_field::set_focus(input_router& input, bool on) {
    // Turning focus off on a field that lacks it does nothing, so it cannot take the keyboard from
    // another field.
    if (on == has_focus(input)) return;
    if (on) {
        input.set_keyboard_focus(this);
        tell("began");
    } else {
        input.set_keyboard_focus(nullptr);
        tell("ended");
    }
}

bool native_text_field::on_text_input(event& ev) {
    std::string key = ev.data.value("key", "");
    if (key == "return" && !multi_line) {
        tell("submitted", {{"text", _text}});
        return true;
    }
    // The key is still consumed, though nothing changes.
    if (!editable) return true;
    // typed_text drops line feeds, so the one for a return key in a box is added here.
    std::string added = key == "return" ? "\n" : typed_text(ev.data.value("text", ""));
    size_t start = char_count(_text);
    if (key == "backspace") {
        if (_text.empty()) return true;
        size_t last = 0;
        // UTF-8 is walked from the front to find where the last character starts. For "aé", three
        // bytes, that is offset 1, leaving "a" and a start position of 1.
        for (size_t at = 0; at < _text.size(); at += char_size(_text, at)) last = at;
        _text.erase(last);
        start = char_count(_text);
    } else if (added.empty()) {
        return true;
    } else {
        _text += added;
    }
    show_text();
    tell("editing", {{"text", _text}, {"startPosition", start}, {"newCharacters", added}});
    return true;
}

void native_text_field::tell(const std::string& phase, nlohmann::json data) {
    event ev;
    ev.name = "userInput";
    ev.phase = phase;
    ev.target = this;
    ev.data = std::move(data);
    ev.data["phase"] = phase;
    dispatch(ev);
}

}  // namespace platform
