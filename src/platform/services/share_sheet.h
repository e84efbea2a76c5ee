#pragma once
// The phone's share popup for a social service and its mail composer. The desktop has
// neither: no service is available and there is no mail account, unless a test playing a
// device says otherwise. Every request is kept, and the open popup's answer is given by
// finish(), as the device's popup would when the user sends or cancels.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Gets the popup's result action: "sent", "cancelled", or whatever the platform reports.
using share_listener = std::function<void(const std::string& action)>;

struct share_request {
    std::string service;  // "" lets the system offer every installed app
    std::string message;
    std::string image_path;  // "" for none
    std::string url;         // the one link; "" for none
};

struct mail_request {
    std::string subject, body;
    std::string attachment_path;  // "" for none
};

class share_sheet {
public:
    // Whether the platform's popup can be shown for the service.
    bool can_share(const std::string& service) const;
    bool can_mail() const { return _mail_account; }

    // False, and nothing shown, when the service is not available.
    bool share(share_request request, share_listener listener);
    // False, and nothing shown, without a mail account.
    bool mail(mail_request request, share_listener listener);

    // ---- The device's side
    void set_available(const std::string& service, bool on) { _available[service] = on; }
    // Every service the platform has not been told about.
    void set_available_by_default(bool on) { _default_available = on; }
    void set_mail_account(bool on) { _mail_account = on; }
    // The open popup or composer closes with the action; false when none is open.
    bool finish(const std::string& action);

    const std::vector<share_request>& shares() const { return _shares; }
    const std::vector<mail_request>& mails() const { return _mails; }
    bool is_open() const { return static_cast<bool>(_open); }

private:
    std::map<std::string, bool> _available;
    bool _default_available = false;
    bool _mail_account = false;
    std::vector<share_request> _shares;
    std::vector<mail_request> _mails;
    share_listener _open;
};

}  // namespace platform
