/*
 * Queues requests until the test answers the oldest or cancels one by handle; the log of sent
 * requests keeps both.
 */
#include "support/http_fake.h"

#include <algorithm>

namespace platform {

http_handle fake_http_client::request(http_request req, http_completion done) {
    _sent.push_back(req);
    _open.push_back({_next, std::move(req), std::move(done)});
    return _next++;
}

bool fake_http_client::cancel(http_handle handle) {
    auto it = std::find_if(_open.begin(), _open.end(), [&](const pending& p) { return p.handle == handle; });
    if (it == _open.end()) return false;
    _open.erase(it);
    return true;
}

bool fake_http_client::answer(const http_response& res) {
    if (_open.empty()) return false;
    pending p = std::move(_open.front());
    // Removed before the callback runs, which may itself send a request and change the list.
    _open.erase(_open.begin());
    if (p.done) p.done(res);
    return true;
}

}  // namespace platform
