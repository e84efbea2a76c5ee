#include "platform/services/share_sheet.h"

#include <utility>

namespace platform {

bool share_sheet::can_share(const std::string& service) const {
    auto it = _available.find(service);
    return it != _available.end() ? it->second : _default_available;
}

bool share_sheet::share(share_request request, share_listener listener) {
    if (!can_share(request.service)) return false;
    _shares.push_back(std::move(request));
    _open = std::move(listener);
    return true;
}

bool share_sheet::mail(mail_request request, share_listener listener) {
    if (!_mail_account) return false;
    _mails.push_back(std::move(request));
    _open = std::move(listener);
    return true;
}

bool share_sheet::finish(const std::string& action) {
    if (!_open) return false;
    // Taken first: the listener may open the next popup.
    auto listener = std::exchange(_open, nullptr);
    listener(action);
    return true;
}

}  // namespace platform
