#include "platform/services/sim_alert_view.h"

#include "platform/services/native_dialogs.h"
#include "platform/core/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr const char* regular_font = "Helvetica";
constexpr const char* bold_font = "Helvetica-Bold";
constexpr const char* ellipsis = "\xE2\x80\xA6";

const color ink{0.0f, 0.0f, 0.0f, 1.0f};
const color button_blue{0.0f, 0.48f, 1.0f, 1.0f};
const color rule_grey{0.78f, 0.78f, 0.8f, 1.0f};
const color panel_white{0.97f, 0.97f, 0.97f, 1.0f};

// Everything in content units, from the phone's points.
struct alert_metrics {
    double pt;
    double panel_w, corner, pad_x, pad_top, pad_bottom, gap;
    double title_size, message_size, label_size;
    double button_h, label_pad, rule, margin;
};

alert_metrics metrics_for(double w, double h) {
    double pt = std::min(w, h) / 320.0;
    alert_metrics m{};
    m.pt = pt;
    m.panel_w = std::min(270 * pt, w - 32 * pt);
    m.corner = 14 * pt;
    m.pad_x = 16 * pt;
    m.pad_top = 20 * pt;
    m.pad_bottom = 20 * pt;
    m.gap = 4 * pt;
    m.title_size = 17 * pt;
    m.message_size = 13 * pt;
    m.label_size = 17 * pt;
    m.button_h = 44 * pt;
    m.label_pad = 8 * pt;
    m.rule = std::max(1.0, 0.5 * pt);
    m.margin = 24 * pt;
    return m;
}

std::shared_ptr<text> make_text(const std::string& s, const char* font, double size, double box_w, color fill) {
    text_style st;
    st.font = font;
    st.size = size;
    st.box_width = box_w;
    st.align = text_align::center;
    auto t = std::make_shared<text>(s, st);
    t->fill = fill;
    return t;
}

void drop_last_char(std::string& s) {
    size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;  // continuation bytes
    s.resize(i > 0 ? i - 1 : 0);
}

// Keeps the first max_lines wrapped lines; the last one kept ends in an ellipsis. The kept
// lines are joined by line breaks, so they wrap exactly as before.
void cut_to_lines(text& t, size_t max_lines) {
    max_lines = std::max<size_t>(max_lines, 1);
    const auto& lines = t.metrics().lines;
    if (lines.size() <= max_lines) return;
    std::string head;
    for (size_t i = 0; i + 1 < max_lines; ++i) head += lines[i].text + "\n";
    std::string last = lines[max_lines - 1].text;
    for (;;) {
        while (!last.empty() && last.back() == ' ') last.pop_back();
        if (last.empty() || measure_text(last + ellipsis, t.style()).lines.size() == 1) break;
        drop_last_char(last);
    }
    t.set_text(head + last + ellipsis);
}

size_t lines_that_fit(double room, double line_height) {
    if (line_height <= 0) return 1;
    return static_cast<size_t>(std::max(1.0, std::floor(room / line_height)));
}

double height_of(const std::shared_ptr<text>& t) { return t ? t->metrics().height : 0; }
double line_height_of(const std::shared_ptr<text>& t) { return t ? t->metrics().line_height : 0; }

// Two short labels share a row, as phones do; anything else stacks.
bool side_by_side(const std::vector<std::string>& labels, const alert_metrics& m) {
    if (labels.size() != 2) return false;
    text_style st;
    st.font = regular_font;
    st.size = m.label_size;
    double room = m.panel_w / 2 - 2 * m.label_pad;
    return std::all_of(labels.begin(), labels.end(), [&](const std::string& l) {
        auto tm = measure_text(l, st);
        return tm.lines.size() == 1 && tm.width <= room;
    });
}

std::shared_ptr<rect> add_rule(group& panel, double w, double h, double x, double y) {
    auto r = panel.make<rect>(w, h);
    r->x = x;
    r->y = y;
    r->fill = rule_grey;
    return r;
}

std::shared_ptr<group> add_button(group& panel, int number, const std::string& label, double x, double y, double w,
                                  const alert_metrics& m) {
    auto b = panel.make<group>();
    b->id = alert_ids::button_prefix + std::to_string(number);
    b->is_button = true;
    b->x = x;
    b->y = y;
    auto box_r = b->make<rect>(w, m.button_h);
    box_r->id = alert_ids::button_box;
    box_r->fill = button_box_fill(false);
    auto t = make_text(label, regular_font, m.label_size, w - 2 * m.label_pad, button_blue);
    cut_to_lines(*t, 1);
    t->id = alert_ids::button_label;
    b->insert(t);
    return b;
}

// The title keeps up to three lines and leaves the message at least one; the message
// takes the rest of the room.
void fit_texts(const std::shared_ptr<text>& title, const std::shared_ptr<text>& message, double room) {
    if (title) {
        double title_room = room - line_height_of(message);
        cut_to_lines(*title, std::min<size_t>(3, lines_that_fit(title_room, line_height_of(title))));
    }
    if (message) cut_to_lines(*message, lines_that_fit(room - height_of(title), line_height_of(message)));
}

}  // namespace

color button_box_fill(bool pressed) { return pressed ? color{0.0f, 0.0f, 0.0f, 0.12f} : color{0.0f, 0.0f, 0.0f, 0.0f}; }

alert_view_parts build_alert_view(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons, double w, double h) {
    alert_metrics m = metrics_for(w, h);
    std::vector<std::string> labels(buttons.begin(),
                                    buttons.begin() + static_cast<long>(std::min(buttons.size(), native_dialogs::max_buttons)));
    alert_view_parts parts;
    parts.view = std::make_shared<group>();
    parts.view->id = alert_ids::view;

    parts.backdrop = parts.view->make<rect>(w, h);
    parts.backdrop->id = alert_ids::backdrop;
    parts.backdrop->x = w / 2;
    parts.backdrop->y = h / 2;
    parts.backdrop->fill = {0.0f, 0.0f, 0.0f, 0.4f};
    parts.backdrop->hit_testable = true;

    auto panel = parts.view->make<group>();
    panel->id = alert_ids::panel;
    panel->x = w / 2;
    panel->y = h / 2;

    double inner_w = m.panel_w - 2 * m.pad_x;
    auto title_t = title.empty() ? nullptr : make_text(title, bold_font, m.title_size, inner_w, ink);
    auto message_t = message.empty() ? nullptr : make_text(message, regular_font, m.message_size, inner_w, ink);
    bool side = side_by_side(labels, m);
    double rows = labels.empty() ? 0 : side ? 1 : static_cast<double>(labels.size());
    double buttons_h = rows * m.button_h;
    double gap = title_t && message_t ? m.gap : 0;
    fit_texts(title_t, message_t, h - 2 * m.margin - buttons_h - m.pad_top - m.pad_bottom - gap);

    double header_h = m.pad_top + height_of(title_t) + gap + height_of(message_t) + m.pad_bottom;
    double panel_h = header_h + buttons_h;
    double top = -panel_h / 2;

    auto panel_box = panel->make<rounded_rect>(m.panel_w, panel_h, m.corner);
    panel_box->id = alert_ids::panel_box;
    panel_box->fill = panel_white;
    if (title_t) {
        title_t->id = alert_ids::title;
        title_t->y = top + m.pad_top + height_of(title_t) / 2;
        panel->insert(title_t);
    }
    if (message_t) {
        message_t->id = alert_ids::message;
        message_t->y = top + m.pad_top + height_of(title_t) + gap + height_of(message_t) / 2;
        panel->insert(message_t);
    }

    double row_top = top + header_h;
    for (size_t i = 0; i < labels.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        if (side) {
            double x = (i == 0 ? -1 : 1) * m.panel_w / 4;
            parts.buttons.push_back(add_button(*panel, number, labels[i], x, row_top + m.button_h / 2, m.panel_w / 2, m));
        } else {
            double y = row_top + static_cast<double>(i) * m.button_h + m.button_h / 2;
            parts.buttons.push_back(add_button(*panel, number, labels[i], 0, y, m.panel_w, m));
        }
    }
    // Rules go over the buttons' boxes, so a pressed box does not hide them.
    for (double r = 0; r < rows; ++r) add_rule(*panel, m.panel_w, m.rule, 0, row_top + r * m.button_h + m.rule / 2);
    if (side) add_rule(*panel, m.rule, m.button_h, 0, row_top + m.button_h / 2);
    return parts;
}

std::shared_ptr<group> build_activity_indicator(double w, double h) {
    double pt = std::min(w, h) / 320.0;
    auto g = std::make_shared<group>();
    g->id = activity_indicator_id;
    g->x = w / 2;
    g->y = h / 2;
    auto hud = g->make<rounded_rect>(64 * pt, 64 * pt, 10 * pt);
    hud->fill = {0.0f, 0.0f, 0.0f, 0.6f};
    auto spinner = g->make<group>();
    spinner->id = activity_spinner_id;
    for (int k = 0; k < spinner_spokes; ++k) {
        double deg = 360.0 * k / spinner_spokes;
        double rad = deg * M_PI / 180.0;
        auto spoke = spinner->make<rounded_rect>(3 * pt, 9 * pt, 1.5 * pt);
        spoke->x = std::sin(rad) * 10 * pt;
        spoke->y = -std::cos(rad) * 10 * pt;
        spoke->rotation = deg;
        // The brightest spoke leads the clockwise turn; the others trail off.
        spoke->fill = {1.0f, 1.0f, 1.0f, static_cast<float>(0.15 + 0.85 * k / (spinner_spokes - 1))};
    }
    return g;
}

}  // namespace platform
