/*
 * Decodes picture files on one worker thread, so that the loop finds the pixels ready. A request
 * puts a job in _jobs and its path in _queue; run() moves the job from queued through decoding to
 * done; the take calls and expire remove it. _mu guards all of this, and the worker gives it up
 * only while it waits or works on a file. A surface belongs to its job until a take hands it to
 * the caller or it is freed here. _bytes counts the surfaces of done jobs, pitch times height.
 */
#include "platform/sdl/sdl_picture_decoder.h"

#include <SDL2/SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace platform {

// Seconds are widened before the multiplication, so a 32-bit time_t cannot overflow: 2 s and 5 ns
// give 2000000005. On false both outputs are left as they were.
bool file_stamp(const std::string& path, int64_t& stamp, int64_t& bytes) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    bytes = st.st_size;
    return true;
}

picture_decoder::~picture_decoder() {
    {
        std::lock_guard lock(_mu);
        // Set under the lock, or the worker could test _stop, miss the notify and sleep for good.
        _stop = true;
    }
    _work.notify_all();
    // A decode under way is finished first; only after the join can no result still be written to
    // a job.
    if (_worker.joinable()) _worker.join();
    for (auto& [path, j] : _jobs)
        if (j.result.surface) SDL_FreeSurface(j.result.surface);
}

void picture_decoder::request(const std::string& path, uint64_t frame) {
    {
        std::lock_guard lock(_mu);
        if (_no_worker) return;
        auto [it, fresh] = _jobs.try_emplace(path);
        // Asking again only renews the age that expire() measures; the path is not queued twice.
        it->second.wanted = frame;
        if (!fresh) return;
        _queue.push_back(path);
        if (!_worker.joinable()) {
            // The decoder's own set-up is not safe to race: it is done here, on the loop thread, once.
            IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
            try {
                _worker = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                // With no worker a queued job would never finish. Emptying both makes take()
                // answer nothing, so the caller decodes for itself.
                _no_worker = true;
                _jobs.clear();
                _queue.clear();
                return;
            }
        }
    }
    _work.notify_one();
}

std::optional<picture_decoder::decoded> picture_decoder::take(const std::string& path) {
    std::unique_lock lock(_mu);
    auto it = _jobs.find(path);
    if (it == _jobs.end()) return std::nullopt;
    if (it->second.st == state::decoding) {
        // Waiting costs the loop no CPU, and the file is decoded once.
        _finished.wait(lock, [&] { return _jobs.at(path).st != state::decoding; });
        // The wait let go of the lock, and an insertion meanwhile could rehash the map and
        // invalidate the old iterator.
        it = _jobs.find(path);
    }
    decoded out = it->second.result;
    // Only done jobs were counted. A job still queued goes uncounted, and its path stays in _queue
    // for run() to skip.
    if (it->second.st == state::done) _bytes -= out.surface ? size_t(out.surface->pitch) * out.surface->h : 0;
    _jobs.erase(it);
    if (!out.surface) return std::nullopt;
    return out;
}

std::optional<std::pair<std::string, picture_decoder::decoded>> picture_decoder::take_waiting(uint64_t asked_before) {
    std::lock_guard lock(_mu);
    for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
        if (it->second.st != state::done || it->second.wanted >= asked_before) continue;
        std::pair<std::string, decoded> out{it->first, it->second.result};
        _jobs.erase(it);
        if (!out.second.surface) return std::nullopt;
        _bytes -= size_t(out.second.surface->pitch) * out.second.surface->h;
        return out;
    }
    return std::nullopt;
}

void picture_decoder::drop_done(std::unordered_map<std::string, job>::iterator it) {
    if (SDL_Surface* s = it->second.result.surface) {
        _bytes -= size_t(s->pitch) * s->h;
        SDL_FreeSurface(s);
    }
    _jobs.erase(it);
}

void picture_decoder::expire(uint64_t frame) {
    std::lock_guard lock(_mu);
    for (auto it = _jobs.begin(); it != _jobs.end();) {
        // Fetched first, because erasing invalidates the iterator to the erased job.
        auto next = std::next(it);
        // With _max_age 60, a picture wanted at frame 100 stays through frame 160 and goes at 161.
        if (it->second.st == state::done && frame - it->second.wanted > _max_age) drop_done(it);
        it = next;
    }
    while (_bytes > _byte_budget) {
        auto oldest = _jobs.end();
        for (auto it = _jobs.begin(); it != _jobs.end(); ++it)
            if (it->second.st == state::done && it->second.result.surface &&
                (oldest == _jobs.end() || it->second.wanted < oldest->second.wanted))
                oldest = it;
        if (oldest == _jobs.end()) break;
        drop_done(oldest);
    }
}

size_t picture_decoder::waiting_bytes() {
    std::lock_guard lock(_mu);
    return _bytes;
}

void picture_decoder::wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mu);
    _finished.wait_for(lock, limit, [&] {
        return std::none_of(_jobs.begin(), _jobs.end(), [](const auto& j) { return j.second.st != state::done; });
    });
}

// Takes over s and returns the one surface left to own: s itself, also when conversion fails, or a
// converted copy after freeing s.
SDL_Surface* picture_decoder::in_texture_format(SDL_Surface* s) const {
    // SDL_CreateTextureFromSurface's choice for a surface with no palette and no colour key: its
    // own format when the renderer takes it, else the first plain format that has alpha as it
    // has. The rarer surfaces are left for it to convert.
    if (!s || s->format->palette || SDL_HasColorKey(s) || _formats.empty()) return s;
    bool alpha = s->format->Amask != 0;
    if (std::find(_formats.begin(), _formats.end(), s->format->format) != _formats.end()) return s;
    // Stays the choice when no listed format matches in alpha.
    uint32_t want = _formats.front();
    for (uint32_t f : _formats)
        if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) == alpha) {
            want = f;
            break;
        }
    SDL_PixelFormat* fmt = SDL_AllocFormat(want);
    SDL_Surface* out = fmt ? SDL_ConvertSurface(s, fmt, 0) : nullptr;
    if (fmt) SDL_FreeFormat(fmt);
    if (!out) return s;
    SDL_FreeSurface(s);
    return out;
}

void picture_decoder::run() {
    std::unique_lock lock(_mu);
    for (;;) {
        _work.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        std::string path = std::move(_queue.front());
        _queue.pop_front();
        auto it = _jobs.find(path);
        // Passes over a job already taken, and the second entry of one taken and asked for again.
        if (it == _jobs.end() || it->second.st != state::queued) continue;
        it->second.st = state::decoding;
        lock.unlock();
        decoded d;
        if (file_stamp(path, d.file_stamp, d.file_bytes)) d.surface = in_texture_format(load_picture_file(path));
        lock.lock();
        // A job under way is neither taken nor expired, so it is still there.
        it = _jobs.find(path);
        // A failed decode is done too, with a null surface, so waiters wake and the file is not
        // retried while the job stays.
        it->second.result = d;
        it->second.st = state::done;
        if (d.surface) _bytes += size_t(d.surface->pitch) * d.surface->h;
        _finished.notify_all();
    }
}

}  // namespace platform
