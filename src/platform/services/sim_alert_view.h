#pragma once
// What the desktop simulator draws for the native dialogs: the look of a phone's system
// alert and activity indicator, built from plain display objects. Behaviour (presses, the
// back key, spinning) is added by sim_native_dialogs.
//
// Sizes follow a phone's points: one point is the shorter content side / 320, so the
// dialogs look the same on every content size.
#include "platform/core/display_object.h"

#include <string>
#include <vector>

namespace platform {

// Node ids of a drawn alert; a button's id ends in its number from 1.
namespace alert_ids {
inline constexpr const char* view = "native_alert";
inline constexpr const char* backdrop = "native_alert_backdrop";
inline constexpr const char* panel = "native_alert_panel";
inline constexpr const char* panel_box = "native_alert_panel_box";
inline constexpr const char* title = "native_alert_title";
inline constexpr const char* message = "native_alert_message";
inline constexpr const char* button_prefix = "native_alert_button_";
inline constexpr const char* button_box = "native_alert_button_box";
inline constexpr const char* button_label = "native_alert_button_label";
}  // namespace alert_ids

inline constexpr const char* activity_indicator_id = "native_activity_indicator";
inline constexpr const char* activity_spinner_id = "native_activity_spinner";
// The spinner turns one spoke a step.
inline constexpr int spinner_spokes = 12;

struct alert_view_parts {
    std::shared_ptr<group> view;                  // full content, at the origin
    std::shared_ptr<rect> backdrop;               // dims and swallows everything beneath
    std::vector<std::shared_ptr<group>> buttons;  // in button order; is_button set
};

// The alert for a content area of w by h. At most three buttons; texts too long for the
// space are cut and end in an ellipsis, so the panel always fits the content area.
alert_view_parts build_alert_view(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons, double w, double h);

// The indicator, centred in a content area of w by h; its spinner is the child with
// activity_spinner_id.
std::shared_ptr<group> build_activity_indicator(double w, double h);

// Colour of a button's box while the finger is on it, and at rest.
color button_box_fill(bool pressed);

}  // namespace platform
