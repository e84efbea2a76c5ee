#include "platform/services/social_plugin.h"

namespace platform {

nlohmann::json sim_social_plugin::sample_reply(const std::string& path) {
    if (path == "me")
        return {{"id", "1000"}, {"name", "Sim Player"}, {"first_name", "Sim"}, {"middle_name", ""}, {"last_name", "Player"}};
    if (path == "me/friends")
        return {{"data",
                 {{{"id", "1001"}, {"name", "Ann Lee"}, {"first_name", "Ann"}, {"last_name", "Lee"}},
                  {{"id", "1002"}, {"name", "Bo Chen"}, {"first_name", "Bo"}, {"last_name", "Chen"}}}}};
    if (path == "me/apprequests") return {{"data", nlohmann::json::array()}};
    return nlohmann::json::object();
}

void sim_social_plugin::answer(social_listener listener, nlohmann::json event) {
    if (!listener || !_post) return;
    _post([listener = std::move(listener), event = std::move(event)] { listener(event); });
}

void sim_social_plugin::login(const std::string&, social_listener listener, const std::vector<std::string>&) {
    answer(std::move(listener), {{"type", "session"}, {"phase", "login"}, {"isError", false}, {"response", ""}, {"ticket_id", ""}});
}

void sim_social_plugin::request(const std::string& path, const std::string&, const nlohmann::json&,
                                social_listener listener, const std::string& ticket) {
    answer(std::move(listener), {{"type", "request"}, {"isError", false}, {"response", sample_reply(path).dump()}, {"ticket_id", ticket}});
}

void sim_social_plugin::show_dialog(const std::string&, const nlohmann::json&, social_listener listener,
                                    const std::string& ticket) {
    answer(std::move(listener), {{"type", "request"}, {"isError", false}, {"response", "{}"}, {"ticket_id", ticket}});
}

}  // namespace platform
