#pragma once
// An HTTP client for tests: keeps every request until the test answers it.
#include "platform/services/http.h"

#include <vector>

namespace platform {

class fake_http_client : public http_client {
public:
    struct pending {
        http_handle handle;
        http_request req;
        http_completion done;
    };
    http_handle request(http_request req, http_completion done) override;
    bool cancel(http_handle handle) override;
    // Answers the oldest open request now; false when none is open.
    bool answer(const http_response& res);
    const std::vector<pending>& open() const { return _open; }
    const std::vector<http_request>& sent() const { return _sent; }

private:
    http_handle _next = 1;
    std::vector<pending> _open;
    std::vector<http_request> _sent;
};

}  // namespace platform
