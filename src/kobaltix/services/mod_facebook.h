#pragma once
// The social network (Facebook) through the platform's plugin: a login with fixed
// permissions, the player's profile and friend list kept in the data store and refreshed
// once a day, the network's app-request and share-link dialogs, app requests listed and
// deleted, and friends' pictures cached as files for one run.
//
// Every plugin call gets a ticket ("t1", "t2", ...) and a listener that answers it once;
// the plugin's one listener routes each event to its call by the ticket. The simulator
// logs in at once and never refreshes by itself; its plugin answers with a sample player.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"
#include "platform/services/http.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_data;
class mod_utils;

class mod_facebook : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_facebook";
    static constexpr const char* event_phase = "facebook";
    static constexpr int64_t refresh_after_s = 24 * 60 * 60;
    static constexpr const char* default_invite = "Please play this game with me";
    static constexpr const char* picture_prefix = "fbicon_";
    static constexpr const char* picture_host = "https://graph.facebook.com/";

    // ok, and what the call gives back (a reply, a list), null when it gives nothing.
    using callback = std::function<void(bool ok, const nlohmann::json& data)>;
    using ids = std::optional<std::vector<std::string>>;

    explicit mod_facebook(registry& reg);
    ~mod_facebook() override;

    void init();
    bool is_connected() const { return _is_connected; }
    void check_update();
    void connect(callback cb);
    void disconnect();
    // {"me": ..., "friends": ...} when both are there and the friend list is not empty.
    nlohmann::json get_me_and_friend_info() const;

    void show_invite_dialog(std::optional<std::string> message, const ids& to, callback cb);
    void show_askfor_object_dialog(std::optional<std::string> object_id, std::optional<std::string> message,
                                   callback cb);
    void show_send_object_dialog(std::optional<std::string> object_id, std::optional<std::string> message,
                                 const ids& to, callback cb);
    void get_apprequests(callback cb);
    void delete_apprequest(const nlohmann::json& request, callback cb);
    void delete_apprequests(const nlohmann::json& requests, callback cb);
    void share_link(const std::string& href, callback cb);

    // "" when the id is not the network's (digits only) or the type is not a word.
    std::string get_user_image_url(std::optional<std::string> user_id = std::nullopt,
                                   std::optional<std::string> type = std::nullopt) const;
    // A group at once, filled with the picture when it is there; cb(false) when it cannot be.
    std::shared_ptr<platform::group> get_user_image_obj(std::optional<std::string> user_id,
                                                        std::optional<std::string> type, callback cb);
    // {full_name, first_name, middle_name, last_name}, or null.
    nlohmann::json id_to_name(const nlohmann::json& user_id, const std::string& name) const;

    // Social scores. The maker's server keeps them, but its client has no operation for them
    // yet: on a device set_score only notes the pair and get_score answers false; the
    // simulator answers get_top_scores at once with sample scores of the friends.
    void set_score(const std::string& key, const nlohmann::json& value);
    void get_score(const std::string& key, callback cb);
    void get_top_scores(const std::string& key, double my_score, callback cb);
    // The server's reply (user id to a record of keys) as the callback gets it: for "level" the
    // reply itself; else records {id, score, name[, is_you]}, highest score first, the player
    // among them only with a score above 0.
    nlohmann::json rank_scores(const std::string& key, double my_score, const nlohmann::json& reply) const;

    void on_application_open(const std::string& url);
    void on_application_resume();

    // The loaded copies and the index, for the screens and the tests.
    const nlohmann::json& me() const { return _me; }
    const nlohmann::json& friends() const { return _friends; }
    int64_t update_date() const { return _update_date; }
    const nlohmann::json& friend_index() const { return _friend_ids_and_names; }
    // Calls whose answer has not come yet.
    size_t waiting_calls() const { return _cur_fb_listener_arrary.size(); }

    // The stored shapes, read leniently: null when the value cannot be used.
    static nlohmann::json read_me(const nlohmann::json& stored);
    static nlohmann::json read_friends(const nlohmann::json& stored);
    // A user id of the network as text: digits only, from a number or a text; else none.
    static std::optional<std::string> user_id_text(const nlohmann::json& id);
    static nlohmann::json build_index(const nlohmann::json& me, const nlohmann::json& friends);

private:
    using listener_ptr = std::shared_ptr<std::function<void(const nlohmann::json&)>>;

    void login(callback cb);
    void make_sure(callback cb);
    void refresh(callback cb);
    void request(const std::string& path, const std::string& method, nlohmann::json params, callback cb);
    void dialog(const std::string& action, nlohmann::json params, callback cb);
    std::string next_ticket();
    listener_ptr request_listener(callback cb);
    void route(const nlohmann::json& event);
    void answer(const listener_ptr& listener, const nlohmann::json& event);
    void forget(const listener_ptr& listener);
    void store();
    // Every callback runs through a safe call: what it throws is logged, not passed on.
    void reply(const callback& cb, bool ok, const nlohmann::json& data = nullptr);
    void send_event(const std::string& type, bool success);
    void show_picture(const std::weak_ptr<platform::group>& group, const std::string& path);
    std::string temp_path(const std::string& name) const;
    void delete_cached_pictures();
    std::function<void(const nlohmann::json&)> routing_listener();

    registry& _reg;
    mod_data& _data;
    mod_utils& _utils;
    log& _log;
    std::string _facebook_id, _default_object_id;
    bool _simulator = false;
    bool _is_connected = false;
    nlohmann::json _me, _friends;
    int64_t _update_date = 0;
    nlohmann::json _friend_ids_and_names;
    int64_t _ticket_number = 0;
    std::map<std::string, listener_ptr> _cur_fb_listener_arrary;
    listener_ptr _cur_fb_listener, _cur_login_listener;
    std::vector<platform::http_handle> _downloads;
    // Guards the plugin's listener, the downloads and the answers.
    platform::lifetime _life;
};

}  // namespace kx
