/*
 * Runs HTTP requests through libcurl on one worker thread, one at a time in the order they were
 * queued, and hands each answer back through the poster given at construction. A request is
 * entered in the live table and the queue; the worker takes it, performs it with the lock released
 * and posts a completion that holds the job. The queue is guarded by the mutex, while cancelling
 * goes through an atomic flag in the job, read before, during and after the transfer. The first
 * request starts the worker, and destruction stops and joins it.
 */
#include "platform/services/http.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Shared by the worker, the loop and the posted completion, so none outlives the others' data.
struct job {
    http_handle handle;
    http_request req;
    http_completion done;
    std::atomic<bool> cancelled{false};
};
using job_ptr = std::shared_ptr<job>;

void global_init_once() {
    // curl's global setup has to be done before the worker uses curl; several clients share this
    // single call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The answer so far and how long it may grow.
struct body_sink {
    std::string* body;
    int64_t limit;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<body_sink*>(user);
    size_t n = size * count;
    // Handing back less than was given makes curl abort the transfer.
    if (sink->limit > 0 && static_cast<int64_t>(sink->body->size() + n) > sink->limit) return 0;
    sink->body->append(data, n);
    return n;
}

}  // namespace

struct curl_http_client::impl {
    loop_poster post;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<job_ptr> queue;
    std::map<http_handle, job_ptr> live;  // loop thread only
    http_handle next = 1;
    std::atomic<bool> stopping{false};
    std::thread worker;

    // A non-zero answer makes curl abort the transfer: the request was dropped or we close.
    static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* self = static_cast<std::pair<impl*, job*>*>(user);
        return self->first->stopping || self->second->cancelled ? 1 : 0;
    }

    http_response perform(job& j) {
        http_response res;
        CURL* curl = curl_easy_init();
        if (!curl) {
            res.error = "curl_easy_init failed";
            return res;
        }
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : j.req.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
        // curl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
        headers = curl_slist_append(headers, "Expect:");
        std::pair<impl*, job*> progress_user{this, &j};
        curl_easy_setopt(curl, CURLOPT_URL, j.req.url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, j.req.method.c_str());
        if (j.req.method == "POST" || !j.req.body.empty()) {
            // curl keeps this pointer without copying the bytes, so the body must stay untouched
            // in the job until the transfer ends. The explicit size lets it contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, j.req.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(j.req.body.size()));
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(j.req.timeout_ms));
        // Keeps curl from using signals for its timeouts, which is unsuitable off the main thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
        body_sink sink{&res.body, j.req.max_body_bytes};
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        // Without this curl never calls the progress function, and a running transfer could not be
        // cancelled.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress_user);
        CURLcode rc = curl_easy_perform(curl);
        // This means the transfer worked, not that the server agreed: a 404 arrives here too, with
        // its status and body. A failed transfer gives status 0, an error text and no partial
        // body.
        if (rc == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &res.status);
        } else {
            res.error = rc == CURLE_WRITE_ERROR && j.req.max_body_bytes > 0
                            ? "the answer is longer than " + std::to_string(j.req.max_body_bytes) + " bytes"
                            : curl_easy_strerror(rc);
            res.status = 0;
            res.body.clear();
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return res;
    }

    void run() {
        for (;;) {
            job_ptr j;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) return;
                j = queue.front();
                queue.pop_front();
            }
            // Cancelling leaves the job in the queue, so it is discarded here, before any
            // connection is made.
            if (j->cancelled) continue;
            http_response res = perform(*j);
            if (stopping) return;
            // The completion holds only the job: it may run after this client is gone.
            post([j, res = std::move(res)] {
                // Catches a cancel made after the transfer ended but before this ran, and keeps
                // the callback from running twice.
                if (j->cancelled.exchange(true)) return;
                if (j->done) j->done(res);
            });
        }
    }
};

curl_http_client::curl_http_client(loop_poster post) : _impl(std::make_unique<impl>()) {
    _impl->post = std::move(post);
}

curl_http_client::~curl_http_client() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
        // Completions already posted then return early and never reach their raw pointer to this
        // impl.
        for (auto& [h, j] : _impl->live) j->cancelled = true;
    }
    _impl->wake.notify_all();
    if (_impl->worker.joinable()) _impl->worker.join();
}

http_handle curl_http_client::request(http_request req, http_completion done) {
    global_init_once();
    auto j = std::make_shared<job>();
    j->handle = _impl->next++;
    j->req = std::move(req);
    // The finished request leaves the table of live ones when its completion runs.
    j->done = [this_impl = _impl.get(), h = j->handle, done = std::move(done)](const http_response& res) {
        // Erased before the caller's callback, so cancelling this handle from inside it answers
        // false, and the impl is not touched afterwards.
        this_impl->live.erase(h);
        if (done) done(res);
    };
    _impl->live[j->handle] = j;
    {
        std::lock_guard lock(_impl->mutex);
        _impl->queue.push_back(j);
        if (!_impl->worker.joinable()) _impl->worker = std::thread([impl = _impl.get()] { impl->run(); });
    }
    _impl->wake.notify_one();
    return j->handle;
}

bool curl_http_client::cancel(http_handle handle) {
    auto it = _impl->live.find(handle);
    if (it == _impl->live.end()) return false;
    it->second->cancelled = true;
    _impl->live.erase(it);
    return true;
}

}  // namespace platform
