#pragma once
// Runs asynchronous steps one after another. A step is handed a continuation and calls it
// when it has finished; that starts the next step. The module keeps every queue it made
// alive until the queue has run past its last step, so a caller may let go of its handle
// once the queue runs. A step that never calls its continuation leaves its queue waiting,
// and listed, for good.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class mgr_execute_queue;
class mod_utils;

class execute_queue : public std::enable_shared_from_this<execute_queue> {
public:
    using continuation = std::function<void()>;
    using step = std::function<void(continuation next)>;

    // Appends a step. Steps added while the queue runs are run too, as long as they come
    // before the run passes the end.
    void add_item(step item);
    // Starts at the step under the index. A queue already waiting on a step goes on as it is.
    void run();

    // The step to run next, from 1.
    size_t index() const { return _index; }
    size_t size() const { return _items.size(); }
    bool running() const { return _running; }

private:
    friend class mgr_execute_queue;
    execute_queue(std::weak_ptr<mgr_execute_queue> owner, mod_utils& utils) : _owner(std::move(owner)), _utils(utils) {}

    void _run_next();
    void _finished();
    continuation continuation_for(size_t index);

    std::weak_ptr<mgr_execute_queue> _owner;
    mod_utils& _utils;
    std::vector<step> _items;
    size_t _index = 1;
    bool _running = false;
    // Set while a step runs: a continuation called before the step returns is taken up by
    // the loop in _run_next instead of nesting one call deeper per step.
    bool _in_step = false;
    bool _advanced = false;
};

class mgr_execute_queue : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_execute_queue";
    explicit mgr_execute_queue(registry& reg);

    void init() {}
    // An empty queue, index 1, listed until it finishes.
    std::shared_ptr<execute_queue> newQueue();
    // The queues made and not finished yet.
    const std::vector<std::shared_ptr<execute_queue>>& queues() const { return _queues; }

private:
    friend class execute_queue;
    void forget(const execute_queue* queue);

    mod_utils& _utils;
    std::vector<std::shared_ptr<execute_queue>> _queues;
    // Queues reach the module through it weakly: one that finishes after the module went
    // leaves nothing to tidy.
    platform::lifetime _life;
};

}  // namespace kx
