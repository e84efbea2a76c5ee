#pragma once
// What the framework's event broadcast needs of the popup manager: every open popup gets
// the event, oldest first. The manager bound as "mgr_popup" answers it when it can.
#include "platform/core/event.h"

namespace kx {

class popup_broadcast {
public:
    virtual ~popup_broadcast() = default;
    virtual void dispatch_to_all_popups(platform::event& ev) = 0;
};

}  // namespace kx
