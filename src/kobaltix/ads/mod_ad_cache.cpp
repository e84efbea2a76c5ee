/*
 * Finds ad pictures by name in the shipped folder, in the cache folder or on the server, and turns
 * them into display objects. load_image gives back an image at once when a good file is there,
 * otherwise an empty group that fill completes after a download. fetch joins requests for one name
 * into a single download; finish has store check and write the answer, then passes the one result
 * to each waiter. A failed result makes fill try again on a timer, while no_picture ends the
 * attempt. Names go through is_usable_name before they become part of a path or an address.
 */
#include "kobaltix/ads/mod_ad_cache.h"

#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "platform/core/image_info.h"
#include "platform/core/lifetime.h"
#include "platform/services/engine.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kx {

namespace {

// stored means the file is in the cache. failed means it could not be fetched or written, so a
// later try may work. no_picture means the name is unusable or the server's answer is not a
// picture, so the same request would gain nothing.
enum class fetch_result { stored, failed, no_picture };

// What a picture object can be made from: a file the platform reads a picture size from
// (an error page the server sent with its picture's name gives none).
bool is_picture_file(const std::string& path) {
    auto size = platform::read_image_size(path);
    return size && size->width > 0 && size->height > 0;
}

bool is_file(const std::string& path) {
    // A directory also passes the exists test, so it is ruled out separately.
    return !path.empty() && platform::file_system::exists(path) && !platform::file_system::is_directory(path);
}

}  // namespace

struct mod_ad_cache::impl {
    impl(mod_ad_cache& owner, registry& reg)
        : self(owner), eng(reg.engine()), utils(reg.get<mod_utils>()), ads(reg.get<mod_ads_data>()),
          lg(reg.get<log>()) {}
    ~impl() {
        for (auto& [img, d] : downloads) eng.http().cancel(d.handle);
        for (platform::timer_id t : timers) eng.timers().cancel(t);
    }

    struct download {
        platform::http_handle handle = 0;
        // Callers that asked for this picture while it was on its way; they are told in the order
        // they came.
        std::vector<std::function<void(fetch_result)>> waiting;
    };

    void fetch(const std::string& img, std::function<void(fetch_result)> done);
    void finish(const std::string& img, const platform::http_response& res);
    fetch_result store(const std::string& img, const platform::http_response& res);
    // Downloads the picture into the placeholder, again every second while it fails and
    // the placeholder is on screen.
    void fill(const std::weak_ptr<platform::group>& holder, const std::string& img,
              const std::shared_ptr<std::function<void()>>& ready);
    void run_ready(const std::shared_ptr<std::function<void()>>& ready);
    // A one-shot timer dropped with its owner and with this module.
    void after(int64_t ms, std::weak_ptr<const void> owner, std::function<void()> fn);

    mod_ad_cache& self;
    platform::engine& eng;
    mod_utils& utils;
    mod_ads_data& ads;
    log& lg;
    // Keyed by picture name. An entry lives from the request until finish, and its presence is
    // what makes fetch join a download instead of starting another.
    std::map<std::string, download> downloads;
    // Timers that have not run yet, kept so that the destructor can cancel them.
    std::set<platform::timer_id> timers;
    // Guards the timers and the downloads' replies.
    platform::lifetime life;
};

mod_ad_cache::mod_ad_cache(registry& reg) : _impl(std::make_unique<impl>(*this, reg)) {}
mod_ad_cache::~mod_ad_cache() = default;

// A usable name stays inside its folder and names a file in it. "a/" is refused for its last
// character; for "a/." the slash is at 1, the last part is "." and the name is refused too, since
// both stand for the folder itself.
bool mod_ad_cache::is_usable_name(const std::string& img) {
    if (img.empty() || img.back() == '/' || !platform::is_inside_name(img)) return false;
    size_t slash = img.rfind('/');
    std::string last = slash == std::string::npos ? img : img.substr(slash + 1);
    return last != ".";
}

std::string mod_ad_cache::get_cache_image_pathfull(const std::string& img) const {
    // An unusable name gives an empty path, which callers have to test for before they write, as
    // store does.
    if (!is_usable_name(img)) return {};
    return _impl->eng.files().path_for(cached_folder + img, platform::base_dir::temporary);
}

std::string mod_ad_cache::get_kobaltix_app_image_pathfull(const std::string& img) const {
    if (!is_usable_name(img)) return {};
    return _impl->utils.path_for_file_safe(shipped_folder + img, platform::base_dir::resource);
}

// Tells only that a file is there, not that it holds a picture; load_image checks that for cached
// files.
bool mod_ad_cache::cache_image_exists(const std::string& img) const {
    if (!is_usable_name(img)) return false;
    return _impl->utils.file_exists(shipped_folder + img, platform::base_dir::resource) ||
           is_file(get_cache_image_pathfull(img));
}

std::optional<mod_ad_cache::image_place> mod_ad_cache::get_cache_image_patharray(const std::string& img) const {
    if (!is_usable_name(img)) return std::nullopt;
    // The shipped copy wins over a downloaded one of the same name. Without it the cache place is
    // returned unchecked, so load_image asks cache_image_exists first.
    if (_impl->utils.file_exists(shipped_folder + img, platform::base_dir::resource))
        return image_place{shipped_folder + img, platform::base_dir::resource};
    return image_place{cached_folder + img, platform::base_dir::temporary};
}

// Never returns null: the caller gets an image, a placeholder still to be filled or, for an
// unusable name, an empty group. In the last case ready is not called.
platform::object_ptr mod_ad_cache::load_image(const std::string& img, double x, double y, double, double,
                                              std::function<void()> ready) {
    // Shared because the same callback is handed on through each retry of fill until a download
    // succeeds.
    auto shared_ready = ready ? std::make_shared<std::function<void()>>(std::move(ready)) : nullptr;
    if (!is_usable_name(img)) {
        _impl->lg.error("mod_ad_cache: picture name leaves its folder, nothing fetched", img);
        auto empty = std::make_shared<platform::group>();
        empty->x = x;
        empty->y = y;
        return empty;
    }
    if (cache_image_exists(img)) {
        image_place place = *get_cache_image_patharray(img);
        std::string path = _impl->utils.path_for_file_safe(place.name, place.dir);
        // A cached file that is no picture (cut short by an older run, say) is fetched anew.
        if (place.dir == platform::base_dir::temporary && !is_picture_file(path)) {
            _impl->lg.error("mod_ad_cache: cached file is no picture, fetched again", img);
            platform::file_system::remove(path);
        } else {
            auto picture = std::make_shared<platform::image>(path);
            picture->x = x;
            picture->y = y;
            // ready is put off although the picture is here, so the caller has the returned object
            // first. ads_screen_sko, for one, inserts it and arms its time-out before on_ready
            // runs. With the picture as owner, the call lapses once the picture is gone.
            if (shared_ready) _impl->after(ready_delay_ms, picture, [this, shared_ready] { _impl->run_ready(shared_ready); });
            return picture;
        }
    }
    auto holder = std::make_shared<platform::group>();
    holder->x = x;
    holder->y = y;
    // fill holds the group only weakly, so a placeholder the caller drops is not kept alive by its
    // download.
    _impl->fill(holder, img, shared_ready);
    return holder;
}

void mod_ad_cache::cache_ad_image(const std::string& img, std::function<void(bool)> done) {
    // Both kinds of failure reach done as false, and nothing is retried here; that is left to the
    // caller.
    _impl->fetch(img, [this, done = std::move(done)](fetch_result r) {
        _impl->utils.safe_call("mod_ad_cache.cache_ad_image", {}, done, r == fetch_result::stored);
    });
}

void mod_ad_cache::impl::after(int64_t ms, std::weak_ptr<const void> owner, std::function<void()> fn) {
    // The callback has to know its own timer's id, which exists only once the timer is made. The
    // shared box is captured first and filled by the assignment.
    auto id = std::make_shared<platform::timer_id>(0);
    *id = eng.timers().after(owner, ms, life.guard([this, id, fn = std::move(fn)] {
        // Forgotten before fn runs, as fn may arm a new timer through this same method.
        timers.erase(*id);
        fn();
    }));
    timers.insert(*id);
}

void mod_ad_cache::impl::run_ready(const std::shared_ptr<std::function<void()>>& ready) {
    if (ready) utils.safe_call("mod_ad_cache.callback", {}, *ready);
}

void mod_ad_cache::impl::fill(const std::weak_ptr<platform::group>& holder, const std::string& img,
                              const std::shared_ptr<std::function<void()>>& ready) {
    fetch(img, [this, holder, img, ready](fetch_result r) {
        auto group = holder.lock();
        // The parent is not tested here: without a base address fetch answers while load_image is
        // still running, before the caller could insert the group. The retry below runs later and
        // does require a parent.
        if (!group || group->removed()) return;
        if (r == fetch_result::no_picture) return;  // logged; asking again would fetch the same file
        if (r == fetch_result::failed) {
            after(retry_ms, holder, [this, holder, img, ready] {
                auto g = holder.lock();
                // Taken off the screen meanwhile: nobody waits for the picture any more.
                if (!g || g->removed() || !g->parent()) return;
                fill(holder, img, ready);
            });
            return;
        }
        // The picture gets no position of its own; the group already carries the x and y given to
        // load_image.
        auto picture = std::make_shared<platform::image>(self.get_cache_image_pathfull(img));
        group->insert(picture);
        // Comes after the insert, so the callback finds the picture in place.
        run_ready(ready);
    });
}

void mod_ad_cache::impl::fetch(const std::string& img, std::function<void(fetch_result)> done) {
    if (!is_usable_name(img)) {
        lg.error("mod_ad_cache: picture name leaves its folder, nothing fetched", img);
        done(fetch_result::no_picture);
        return;
    }
    if (auto it = downloads.find(img); it != downloads.end()) {
        // Two placeholders with the same picture cost one request; the second waits for the first
        // one's answer.
        it->second.waiting.push_back(std::move(done));
        return;
    }
    std::string base = ads.img_base();
    if (base.empty()) {
        // No address to fetch from (no ad data yet): a failure like a network one.
        done(fetch_result::failed);
        return;
    }
    platform::http_request req;
    req.method = "GET";
    req.url = base + img;
    req.timeout_ms = download_timeout_ms;
    req.max_body_bytes = max_picture_bytes;
    download& d = downloads[img];
    d.waiting.push_back(std::move(done));
    d.handle = eng.http().request(std::move(req),
                                  life.guard([this, img](const platform::http_response& res) { finish(img, res); }));
}

void mod_ad_cache::impl::finish(const std::string& img, const platform::http_response& res) {
    auto it = downloads.find(img);
    if (it == downloads.end()) return;
    std::vector<std::function<void(fetch_result)>> waiting = std::move(it->second.waiting);
    // The entry goes before any waiter is called. A waiter may fetch the same name again, and with
    // the entry still there it would join a download that is already over and never hear back.
    downloads.erase(it);
    fetch_result r = store(img, res);
    for (auto& w : waiting) utils.scall(w, r);
}

fetch_result mod_ad_cache::impl::store(const std::string& img, const platform::http_response& res) {
    if (!res.is_succeed()) {
        lg.debug("mod_ad_cache: download failed", img, static_cast<int64_t>(res.status), res.error);
        return fetch_result::failed;
    }
    // The name was checked before the request; the path is checked again where it is
    // written, so nothing lands outside the temporary directory whatever the name held.
    std::string path = self.get_cache_image_pathfull(img);
    // The steps depend on their order: an empty path stops everything, the folders must exist
    // before the file, and a write that fails counts as failed, which allows a retry.
    if (path.empty() || !mod_utils::forcemkfiledir(path) || !platform::file_system::write_atomic(path, res.body)) {
        lg.error("mod_ad_cache: could not store the picture", img);
        return fetch_result::failed;
    }
    // A successful status says nothing about the content, so the stored file itself is read before
    // waiters are told it can be shown.
    if (!is_picture_file(path)) {
        lg.error("filename:" + img + "  download error");
        // Gone from the cache, so a later use asks the server again.
        platform::file_system::remove(path);
        return fetch_result::no_picture;
    }
    return fetch_result::stored;
}

}  // namespace kx
