#include "kobaltix/services/mod_facebook.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/core/files.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <filesystem>

namespace kx {

namespace {

const std::vector<std::string> permissions = {"public_profile", "user_friends", "email"};
constexpr const char* friend_fields = "id,name,first_name,middle_name,last_name";
constexpr const char* request_fields = "id,application,to,from,data,message,action_type,object,created_time";

bool all_of(const std::string& s, bool (*ok)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), ok); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return c >= 'a' && c <= 'z'; }
// App-request ids are "<request>_<user>".
bool is_request_char(char c) { return is_digit(c) || c == '_'; }

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += (out.empty() ? "" : ",") + s;
    return out;
}

std::string name_part(const nlohmann::json& record, const char* key) { return text_or(field(record, key)); }

}  // namespace

mod_facebook::mod_facebook(registry& reg)
    : _reg(reg), _data(reg.get<mod_data>()), _utils(reg.get<mod_utils>()), _log(reg.get<log>()) {}

mod_facebook::~mod_facebook() {
    for (auto handle : _downloads) _reg.engine().http().cancel(handle);
}

// ---- Stored values

std::optional<std::string> mod_facebook::user_id_text(const nlohmann::json& id) {
    std::optional<std::string> text;
    if (id.is_string()) text = id.get<std::string>();
    else if (id.is_number_unsigned() || id.is_number_integer()) text = to_text(id);
    if (!text || !all_of(*text, is_digit)) return std::nullopt;
    return text;
}

nlohmann::json mod_facebook::read_me(const nlohmann::json& stored) {
    if (!stored.is_object() || !user_id_text(field(stored, "id"))) return nullptr;
    return stored;
}

nlohmann::json mod_facebook::read_friends(const nlohmann::json& stored) {
    if (!stored.is_object() || !field(stored, "data").is_array()) return nullptr;
    // Only records with a usable id are friends; the rest of the list is dropped, not the list.
    nlohmann::json out = stored;
    out["data"] = nlohmann::json::array();
    for (const auto& f : stored["data"])
        if (f.is_object() && user_id_text(field(f, "id"))) out["data"].push_back(f);
    return out;
}

nlohmann::json mod_facebook::build_index(const nlohmann::json& me, const nlohmann::json& friends) {
    nlohmann::json index = {{"ids", nlohmann::json::object()}, {"names", nlohmann::json::object()}};
    auto add = [&](const nlohmann::json& record) {
        auto id = user_id_text(field(record, "id"));
        if (!id) return;
        index["ids"][*id] = {{"full_name", name_part(record, "name")},
                             {"first_name", name_part(record, "first_name")},
                             {"middle_name", name_part(record, "middle_name")},
                             {"last_name", name_part(record, "last_name")}};
        if (auto name = name_part(record, "name"); !name.empty()) index["names"][name] = *id;
    };
    if (me.is_object()) add(me);
    if (friends.is_object() && field(friends, "data").is_array())
        for (const auto& f : friends["data"]) add(f);
    return index;
}

void mod_facebook::reply(const callback& cb, bool ok, const nlohmann::json& data) {
    if (cb) _utils.scall(cb, ok, data);
}

void mod_facebook::store() {
    _data.set("sys", "fb_is_connected", _is_connected);
    _data.set("sys", "fb_me", _me);
    _data.set("sys", "fb_friends", _friends);
    _data.set("sys", "fb_update_date", _update_date);
}

// ---- Start-up

void mod_facebook::init() {
    _facebook_id = text_or(_data.get("appcfg", "facebook_id"));
    _default_object_id = text_or(_data.get("appcfg", "fb_object_id"));
    _simulator = _utils.is_simulator();
    _ticket_number = 0;
    _cur_fb_listener_arrary.clear();
    _cur_fb_listener.reset();
    _cur_login_listener.reset();
    _is_connected = is_set(_data.get("sys", "fb_is_connected"));
    _me = read_me(_data.get("sys", "fb_me"));
    _friends = read_friends(_data.get("sys", "fb_friends"));
    _update_date = integer_or(_data.get("sys", "fb_update_date"), 0);
    if (!_me.is_null() && !_friends.is_null()) _friend_ids_and_names = build_index(_me, _friends);
    delete_cached_pictures();
    if (_simulator || !_is_connected) return;
    login(_life.guard([this](bool ok, const nlohmann::json&) {
        if (ok) check_update();
    }));
}

void mod_facebook::delete_cached_pictures() {
    std::error_code ec;
    std::filesystem::directory_iterator it(_reg.engine().files().dir_path(platform::base_dir::temporary), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (it->path().filename().string().rfind(picture_prefix, 0) == 0) platform::file_system::remove(it->path().string());
    }
}

void mod_facebook::check_update() {
    if (_simulator || !_is_connected) return;
    make_sure(_life.guard([this](bool ok, const nlohmann::json&) {
        if (!ok) return;
        if (_reg.engine().clk().epoch_seconds() - _update_date > refresh_after_s) refresh({});
    }));
}

// ---- Connection

void mod_facebook::connect(callback cb) {
    if (_is_connected) {
        make_sure(std::move(cb));
        return;
    }
    login(_life.guard([this, cb = std::move(cb)](bool ok, const nlohmann::json&) {
        if (ok) make_sure(cb);
        else reply(cb, false, nullptr);
    }));
}

void mod_facebook::login(callback cb) {
    auto listener = std::make_shared<std::function<void(const nlohmann::json&)>>();
    *listener = _life.guard([this, cb](const nlohmann::json& event) {
        if (text_or(field(event, "type")) != "session") return;
        bool ok = text_or(field(event, "phase")) == "login";
        // A session event answers this login once; later ones find no login listener.
        forget(_cur_login_listener);
        _cur_login_listener.reset();
        if (ok) {
            _is_connected = true;
            _data.set("sys", "fb_is_connected", true);
        }
        reply(cb, ok, nullptr);
        send_event("login", ok);
    });
    _cur_login_listener = listener;
    _cur_fb_listener = listener;
    if (_simulator) {
        _cur_login_listener.reset();
        _cur_fb_listener.reset();
        _is_connected = true;
        _data.set("sys", "fb_is_connected", true);
        reply(cb, true, nullptr);
        return;
    }
    _reg.engine().social().login(_facebook_id, routing_listener(), permissions);
}

void mod_facebook::disconnect() {
    if (!_simulator) _reg.engine().social().logout();
    _is_connected = false;
    _me = nullptr;
    _friends = nullptr;
    _update_date = 0;
    _friend_ids_and_names = nullptr;
    // Calls still out were made for the old session: their answers are dropped.
    _cur_fb_listener_arrary.clear();
    _cur_fb_listener.reset();
    _cur_login_listener.reset();
    for (const char* key : {"fb_is_connected", "fb_me", "fb_friends", "fb_update_date"}) _data.set("sys", key, nullptr);
}

void mod_facebook::make_sure(callback cb) {
    if (!_me.is_null() && !_friends.is_null()) {
        reply(cb, true, nullptr);
        return;
    }
    refresh(std::move(cb));
}

void mod_facebook::refresh(callback cb) {
    // Called only from the guarded answers below.
    auto fail = [this, cb] {
        if (cb) reply(cb, false, nullptr);
    };
    auto got_friends = _life.guard([this, cb, fail](bool ok, const nlohmann::json& answer) {
        auto list = read_friends(answer);
        if (!ok || list.is_null()) return fail();
        _friends = list;
        _friend_ids_and_names = build_index(_me, _friends);
        _update_date = _reg.engine().clk().epoch_seconds();
        store();
        reply(cb, true, nullptr);
    });
    request("me", "GET", nlohmann::json::object(), _life.guard([this, fail, got_friends](bool ok, const nlohmann::json& answer) {
        auto profile = read_me(answer);
        if (!ok || profile.is_null()) return fail();
        _me = profile;
        request("me/friends", "GET", {{"fields", friend_fields}}, got_friends);
    }));
}

nlohmann::json mod_facebook::get_me_and_friend_info() const {
    if (_me.is_null() || _friends.is_null() || field(_friends, "data").empty()) return nullptr;
    return {{"me", _me}, {"friends", _friends}};
}

// ---- Plugin calls and their answers

std::string mod_facebook::next_ticket() { return "t" + std::to_string(++_ticket_number); }

std::function<void(const nlohmann::json&)> mod_facebook::routing_listener() {
    return _life.guard([this](const nlohmann::json& event) { route(event); });
}

mod_facebook::listener_ptr mod_facebook::request_listener(callback cb) {
    return std::make_shared<std::function<void(const nlohmann::json&)>>(_life.guard([this, cb](const nlohmann::json& event) {
        if (!cb) return;
        if (text_or(field(event, "type")) != "request") {
            _log.error("mod_facebook", "not a request's answer", event);
            return reply(cb, false, nullptr);
        }
        if (field(event, "isError") != false) return reply(cb, false, nullptr);
        const auto& response = field(event, "response");
        auto decoded = response.is_string() ? nlohmann::json::parse(response.get<std::string>(), nullptr, false)
                                            : nlohmann::json(nlohmann::json::value_t::discarded);
        if (decoded.is_discarded()) {
            _log.error("mod_facebook", "unreadable response", response);
            return reply(cb, false, nullptr);
        }
        reply(cb, true, decoded);
    }));
}

void mod_facebook::forget(const listener_ptr& listener) {
    if (!listener) return;
    for (auto it = _cur_fb_listener_arrary.begin(); it != _cur_fb_listener_arrary.end();)
        it = it->second == listener ? _cur_fb_listener_arrary.erase(it) : std::next(it);
    if (_cur_fb_listener == listener) _cur_fb_listener.reset();
}

void mod_facebook::answer(const listener_ptr& listener, const nlohmann::json& event) {
    // Forgotten before it runs: each call is answered once, even when it calls again.
    listener_ptr keep = listener;
    forget(keep);
    _utils.scall([&] { (*keep)(event); });
}

void mod_facebook::route(const nlohmann::json& event) {
    if (!event.is_object()) {
        _log.error("mod_facebook", "event of no use", event);
        return;
    }
    const auto& ticket = field(event, "ticket_id");
    if (ticket.is_null()) {
        if (_cur_fb_listener) answer(_cur_fb_listener, event);
        return;
    }
    if (!ticket.is_string()) {
        _log.error("mod_facebook", "event with a ticket of no use", event);
        return;
    }
    const auto& id = ticket.get_ref<const std::string&>();
    if (id.empty()) {
        if (_cur_login_listener) {
            auto keep = _cur_login_listener;
            _utils.scall([&] { (*keep)(event); });
        }
        return;
    }
    auto it = _cur_fb_listener_arrary.find(id);
    if (it == _cur_fb_listener_arrary.end()) return;  // answered already, or never asked
    answer(it->second, event);
}

void mod_facebook::request(const std::string& path, const std::string& method, nlohmann::json params, callback cb) {
    std::string ticket = next_ticket();
    auto listener = request_listener(std::move(cb));
    _cur_fb_listener_arrary[ticket] = listener;
    _cur_fb_listener = listener;
    _reg.engine().social().request(path, method, params, routing_listener(), ticket);
}

void mod_facebook::dialog(const std::string& action, nlohmann::json params, callback cb) {
    connect(_life.guard([this, action, params = std::move(params), cb](bool ok, const nlohmann::json&) {
        if (!ok) {
            reply(cb, false, nullptr);
            return;
        }
        std::string ticket = next_ticket();
        auto listener = request_listener(cb);
        _cur_fb_listener_arrary[ticket] = listener;
        _cur_fb_listener = listener;
        _reg.engine().social().show_dialog(action, params, routing_listener(), ticket);
    }));
}

// ---- Dialogs and app requests

void mod_facebook::show_invite_dialog(std::optional<std::string> message, const ids& to, callback cb) {
    nlohmann::json params = {{"message", message.value_or(default_invite)}};
    if (to) params["to"] = joined(*to);
    dialog("apprequests", std::move(params), std::move(cb));
}

void mod_facebook::show_askfor_object_dialog(std::optional<std::string> object_id, std::optional<std::string> message,
                                             callback cb) {
    dialog("apprequests",
           {{"message", message.value_or(".")}, {"action_type", "askfor"},
            {"object_id", object_id.value_or(_default_object_id)}},
           std::move(cb));
}

void mod_facebook::show_send_object_dialog(std::optional<std::string> object_id, std::optional<std::string> message,
                                           const ids& to, callback cb) {
    nlohmann::json params = {{"message", message.value_or(".")}, {"action_type", "send"},
                             {"object_id", object_id.value_or(_default_object_id)}};
    if (to) params["to"] = joined(*to);
    dialog("apprequests", std::move(params), std::move(cb));
}

void mod_facebook::share_link(const std::string& href, callback cb) { dialog("share", {{"href", href}}, std::move(cb)); }

void mod_facebook::get_apprequests(callback cb) {
    if (!_is_connected) {
        reply(cb, false, nullptr);
        return;
    }
    request("me/apprequests", "GET", {{"fields", request_fields}}, _life.guard([this, cb](bool ok, const nlohmann::json& answer) {
        if (!cb) return;
        if (!ok) return reply(cb, false, nullptr);
        auto app = to_number(_facebook_id);
        auto player = to_number(field(_me, "id"));
        nlohmann::json mine = nlohmann::json::array();
        const auto& list = field(answer, "data");
        if (list.is_array())
            for (const auto& r : list) {
                auto from_app = to_number(field(field(r, "application"), "id"));
                auto to_player = to_number(field(field(r, "to"), "id"));
                if (from_app && app && *from_app == *app && to_player && player && *to_player == *player) mine.push_back(r);
            }
        reply(cb, true, mine);
    }));
}

void mod_facebook::delete_apprequest(const nlohmann::json& req, callback cb) {
    auto id = to_text(field(req, "id"));
    // The id becomes the request's path: nothing but a request id may go there.
    if (!_is_connected || !id || !all_of(*id, is_request_char)) {
        if (id && !all_of(*id, is_request_char)) _log.error("mod_facebook", "not a request id", *id);
        reply(cb, false, nullptr);
        return;
    }
    request(*id, "DELETE", nlohmann::json::object(), [cb](bool ok, const nlohmann::json&) {
        if (cb) cb(ok, nullptr);
    });
}

void mod_facebook::delete_apprequests(const nlohmann::json& requests, callback cb) {
    std::vector<std::string> list;
    bool usable = requests.is_array();
    if (usable)
        for (const auto& r : requests) {
            auto id = to_text(field(r, "id"));
            if (!id || !all_of(*id, is_request_char)) {
                usable = false;
                break;
            }
            list.push_back(*id);
        }
    if (!_is_connected || !usable) {
        if (!usable) _log.error("mod_facebook", "not a list of requests", requests);
        reply(cb, false, nullptr);
        return;
    }
    request("/?ids=" + joined(list), "DELETE", nlohmann::json::object(), std::move(cb));
}

// ---- Names and pictures

nlohmann::json mod_facebook::id_to_name(const nlohmann::json& user_id, const std::string& name) const {
    if (_simulator)
        return {{"full_name", "test_full"}, {"first_name", "test_first"}, {"middle_name", "test_middle"},
                {"last_name", "test_name"}};
    if (_friend_ids_and_names.is_null()) return nullptr;
    auto id = user_id_text(user_id);
    if (!id) return nullptr;
    if (id == user_id_text(field(_me, "id")))
        return {{"full_name", name}, {"first_name", name}, {"middle_name", name}, {"last_name", name}};
    const auto& found = field(field(_friend_ids_and_names, "ids"), *id);
    return found.is_object() ? found : nlohmann::json();
}

std::string mod_facebook::get_user_image_url(std::optional<std::string> user_id, std::optional<std::string> type) const {
    auto id = user_id ? user_id_text(*user_id) : user_id_text(field(_me, "id"));
    std::string kind = type.value_or("square");
    if (!id || !all_of(kind, is_word_char)) return "";
    return std::string(picture_host) + *id + "/picture?type=" + kind;
}

std::string mod_facebook::temp_path(const std::string& name) const {
    return _reg.engine().files().path_for(name, platform::base_dir::temporary);
}

void mod_facebook::show_picture(const std::weak_ptr<platform::group>& group, const std::string& path) {
    auto g = group.lock();
    if (!g) return;
    g->insert(std::make_shared<platform::image>(path));
}

std::shared_ptr<platform::group> mod_facebook::get_user_image_obj(std::optional<std::string> user_id,
                                                                  std::optional<std::string> type, callback cb) {
    auto group = std::make_shared<platform::group>();
    auto report = [this, cb](bool ok) {
        reply(cb, ok, nullptr);
    };
    auto id = user_id ? user_id_text(*user_id) : user_id_text(field(_me, "id"));
    std::string kind = type.value_or("square");
    std::string url = get_user_image_url(id, kind);
    // Ids and types name files: only the network's digits and a plain word may.
    if (!id || url.empty()) {
        _log.error("mod_facebook", "no picture for", user_id.value_or(""), kind);
        report(false);
        return group;
    }
    std::string name = *id + "_" + kind + ".png";
    std::string cached = temp_path(picture_prefix + name);
    if (cached.empty()) {
        report(false);
        return group;
    }
    if (platform::file_system::exists(cached)) {
        show_picture(group, cached);
        report(true);
        return group;
    }
    platform::http_request req;
    req.method = "GET";
    req.url = url;
    std::weak_ptr<platform::group> weak_group = group;
    auto handle = std::make_shared<platform::http_handle>(0);
    *handle = _reg.engine().http().request(
        std::move(req), _life.guard([this, weak_group, cached, cb, handle](const platform::http_response& res) {
            std::erase(_downloads, *handle);
            auto done = [&](bool ok) {
                reply(cb, ok, nullptr);
            };
            if (!res.is_succeed()) {
                _log.error("Network error - download failed", res.error, res.status);
                return done(false);
            }
            auto g = weak_group.lock();
            // Written whole or not at all: a kill mid-write must not leave a cut picture that
            // the next call would take for the cached one.
            if (!g || g->removed() || !platform::file_system::write_atomic(cached, res.body)) return done(false);
            show_picture(weak_group, cached);
            done(true);
        }));
    _downloads.push_back(*handle);
    return group;
}

// ---- Social scores

void mod_facebook::set_score(const std::string& key, const nlohmann::json& value) {
    if (_simulator || !_is_connected) return;
    _log.debug("mod_facebook", "no server operation keeps the score", key, value);
}

void mod_facebook::get_score(const std::string& key, callback cb) {
    _log.debug("mod_facebook", "no server operation gives the score", key);
    reply(cb, false);
}

void mod_facebook::get_top_scores(const std::string& key, double my_score, callback cb) {
    if (!_is_connected) return reply(cb, false);
    make_sure(_life.guard([this, key, my_score, cb](bool ok, const nlohmann::json&) {
        if (!ok || !_simulator) return reply(cb, false);
        // Sample scores, falling with the friend's place in the list.
        nlohmann::json sample = nlohmann::json::object();
        const auto& list = field(_friends, "data");
        int n = static_cast<int>(list.size());
        for (const auto& f : list)
            if (auto id = user_id_text(field(f, "id"))) sample[*id] = {{key, 10 * n--}};
        reply(cb, true, rank_scores(key, my_score, sample));
    }));
}

nlohmann::json mod_facebook::rank_scores(const std::string& key, double my_score, const nlohmann::json& reply) const {
    auto player = user_id_text(field(_me, "id"));
    if (key == "level") {
        nlohmann::json out = reply.is_object() ? reply : nlohmann::json::object();
        if (player && !out.contains(*player)) out[*player] = nlohmann::json::object();
        return out;
    }
    nlohmann::json list = nlohmann::json::array();
    if (player && my_score > 0) list.push_back({{"id", *player}, {"score", my_score}, {"name", name_part(_me, "name")}, {"is_you", true}});
    if (reply.is_object())
        for (const auto& [id, record] : reply.items()) {
            if (!user_id_text(id) || id == player) continue;
            const auto& name = field(field(field(_friend_ids_and_names, "ids"), id), "full_name");
            list.push_back({{"id", id}, {"score", number_or(field(record, key), 0)}, {"name", text_or(name)}});
        }
    std::stable_sort(list.begin(), list.end(),
                     [](const nlohmann::json& a, const nlohmann::json& b) { return a["score"].get<double>() > b["score"].get<double>(); });
    return list;
}

// ---- App events

void mod_facebook::send_event(const std::string& type, bool success) {
    auto ev = make_kobaltix_event(event_phase, type, {{"success", success}});
    _utils.dispatch_event_to_all_scene_and_popup(ev);
}

void mod_facebook::on_application_open(const std::string& url) {
    if (_is_connected && url.find("//authorize/") != std::string::npos) send_event("open", true);
}

void mod_facebook::on_application_resume() {
    if (_is_connected) send_event("resume", true);
}

}  // namespace kx
