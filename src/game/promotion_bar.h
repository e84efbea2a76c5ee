#pragma once
// The ads' promotion bar over a scrolling pack list. The pack screens hear of it through the
// framework event "kad" of type "xbar"; the list then gives up the bar's height and a margin
// at its bottom, once, and is rebuilt with its headers that much lower.
#include "kobaltix/core/values.h"
#include "platform/core/event.h"
#include "platform/controls/scroll_view.h"

#include <functional>

namespace game {

class promotion_bar_room {
public:
    // True when the event was the bar's; `rebuild` is given the extra room.
    bool on_event(const platform::event& ev, platform::scroll_view* view, const std::function<void(double)>& rebuild) {
        if (ev.phase != "kad" || ev.data.value("type", "") != "xbar") return false;
        if (!view || _made) return true;
        double grow = kx::number_or(ev.data.value("height", nlohmann::json(0))) + 50;
        view->set_size(view->view_width(), view->view_height() - grow);
        rebuild(grow);
        view->set_scroll_size(view->scroll_width(), view->scroll_height() + grow);
        _made = true;
        return true;
    }

private:
    bool _made = false;
};

}  // namespace game
