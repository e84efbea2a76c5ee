#pragma once
// Picture files decoded ahead of their first draw, on a worker thread, so that a frame that
// shows a new picture does not decode it: image objects ask for their files while their scene
// is built, and the texture cache takes the pixels when it first draws them. What nobody takes
// is dropped after a while. The calls come from the loop thread; only decoding runs on the worker.
#include "platform/core/image_info.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// The file's modification time (ns) and size, which tell a file written again from the one
// decoded. False when there is no such file.
bool file_stamp(const std::string& path, int64_t& stamp, int64_t& bytes);

class picture_decoder {
public:
    struct decoded {
        SDL_Surface* surface = nullptr;  // the caller's to free
        int64_t file_stamp = 0, file_bytes = 0;  // the file as it was decoded
    };

    // texture_formats: the renderer's, in its order of preference; a picture is handed over in
    // the one SDL_CreateTextureFromSurface would convert it to, so that only a copy is left for
    // the loop. max_age: frames a decoded picture waits to be taken; byte_budget: what the
    // waiting ones may hold.
    picture_decoder(std::vector<uint32_t> texture_formats, uint64_t max_age, size_t byte_budget)
        : _formats(std::move(texture_formats)), _max_age(max_age), _byte_budget(byte_budget) {}
    ~picture_decoder();
    picture_decoder(const picture_decoder&) = delete;
    picture_decoder& operator=(const picture_decoder&) = delete;

    // Queues the file unless it is queued or decoded already; `frame` is when it was last wanted.
    void request(const std::string& path, uint64_t frame);
    // The decoded file when it was asked for, once a decode under way has finished. Nothing when
    // it was not asked for, is still waiting its turn (taken off the queue: the caller decodes
    // it now) or could not be decoded.
    std::optional<decoded> take(const std::string& path);
    // One decoded picture last asked for before frame `asked_before` and not taken since,
    // taken, with its path; nothing when there is none.
    std::optional<std::pair<std::string, decoded>> take_waiting(uint64_t asked_before);
    // Drops what waited longer than max_age frames, then the longest waiting over the budget.
    void expire(uint64_t frame);
    size_t waiting_bytes();
    // Waits, at most `limit`, until nothing asked for is still waiting or being decoded.
    void wait_idle(std::chrono::milliseconds limit);

private:
    enum class state { queued, decoding, done };
    struct job {
        state st = state::queued;
        uint64_t wanted = 0;
        decoded result;
    };
    void run();
    SDL_Surface* in_texture_format(SDL_Surface* s) const;
    void drop_done(std::unordered_map<std::string, job>::iterator it);

    const std::vector<uint32_t> _formats;
    const uint64_t _max_age;
    const size_t _byte_budget;
    std::mutex _mu;
    std::condition_variable _work, _finished;
    std::unordered_map<std::string, job> _jobs;
    std::deque<std::string> _queue;  // may hold paths whose job is gone: the worker passes them over
    size_t _bytes = 0;               // of the decoded pictures waiting
    bool _stop = false;
    bool _no_worker = false;  // the thread could not be started: nothing is decoded ahead
    std::thread _worker;      // started with the first request
};

}  // namespace platform
