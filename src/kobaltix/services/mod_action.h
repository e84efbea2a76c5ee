#pragma once
// The action queue: dialogs that ask the user for a decision (the server's messages and
// update offers, message ads, rate prompts, free-coin task prompts, reward notices). Each
// is a native alert with up to three buttons, each button carrying a command. One record
// is on screen at a time, first in first out; the record on screen stays at the head of
// the queue until its command has run.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mgr_lang;
class ad_links;
class mod_appinfo;
class mod_data;
class mod_iap;
class mod_log_event;
class mod_utils;

// One dialog of the queue. Records from the server arrive as JSON (from_json); records
// built inside the app may also carry button functions for the command "callback".
struct action_record {
    static constexpr size_t max_buttons = 3;

    std::optional<std::string> type;  // only "msgbox" is shown
    std::optional<std::string> name;  // with type, the key of the duplicate rule
    nlohmann::json id;                // null: the user cannot turn the record off
    std::string title, content;
    std::array<std::optional<std::string>, max_buttons> button_title;
    std::array<std::optional<std::string>, max_buttons> button_cmd;  // "command" or "command,value"
    std::array<std::function<void()>, max_buttons> button_func;
    nlohmann::json adid, ad_tag, ad_method;
    nlohmann::json reward_count, reward_name, reward_var;

    // Lenient: fields of the wrong kind count as absent; anything but an object gives an
    // empty record (which is finished without showing).
    static action_record from_json(const nlohmann::json& j);
    // The ad fields, as the tracking link and analytics take them.
    nlohmann::json ad_fields() const;
};

class mod_action : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_action";
    static constexpr int64_t next_action_delay_ms = 1000;
    static constexpr const char* noshow_prefix = "noshow_msgbox_";

    explicit mod_action(registry& reg);

    void init();

    // Appends each record in order under the duplicate rule, then takes up the head unless held.
    void run_actions(const std::vector<action_record>& records, bool hold = false);
    // The server's form: a list of records; anything but a list queues nothing.
    void run_actions(const nlohmann::json& records, bool hold = false);
    void run_action(action_record record, bool hold = false);
    // Queues a notice whose OK (or the back key) adds `count` to the counter `reward_var`.
    void run_reward_action(const nlohmann::json& count, const nlohmann::json& reward_name,
                           const nlohmann::json& reward_var, bool hold = false);
    // Logs "Rate", opens this app's store page through the tracking link and queues the
    // record's reward notice when it offers one.
    void exe_cmd_rate(const action_record& record);

    void run_next_action();
    void delay_run_next_action();

    size_t queued() const { return _actions.size(); }
    bool running() const { return _running; }
    const action_record* current_action() const { return _current ? &_actions.front() : nullptr; }

private:
    bool is_duplicate(const action_record& record) const;
    void append(action_record record);
    void show_msgbox(const action_record& record);
    void on_answer(const platform::event& ev, size_t button_count);
    void run_cmd(size_t button);
    void run_command(const action_record& record, size_t button, const std::string& cmd, const std::string& value);
    void cmd_reward(const action_record& record, const std::string& value);
    void action_done();
    nlohmann::json app_id() const;

    platform::engine& _engine;
    mod_utils& _utils;
    mod_data& _data;
    mod_iap& _iap;
    mod_log_event& _analytics;
    mod_appinfo& _appinfo;
    mgr_lang& _lang;
    ad_links& _ads_utils;
    log& _log;

    std::deque<action_record> _actions;
    bool _running = false;
    bool _current = false;  // the head of the queue is taken up
    // Guards the alert answers and keys the delayed starts.
    platform::lifetime _life;
};

}  // namespace kx
