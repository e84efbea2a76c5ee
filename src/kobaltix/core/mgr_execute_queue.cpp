#include "kobaltix/core/mgr_execute_queue.h"

#include "kobaltix/core/mod_utils.h"

#include <algorithm>

namespace kx {

void execute_queue::add_item(step item) { _items.push_back(std::move(item)); }

void execute_queue::run() {
    if (_running) return;
    _running = true;
    _run_next();
}

execute_queue::continuation execute_queue::continuation_for(size_t index) {
    // Each continuation moves the queue on once: a step that calls it twice, or late after
    // the queue moved on, must not skip the steps after it.
    std::weak_ptr<execute_queue> weak = weak_from_this();
    return [weak, index] {
        auto queue = weak.lock();
        if (!queue || !queue->_running || queue->_index != index) return;
        ++queue->_index;
        if (queue->_in_step) {
            queue->_advanced = true;
            return;
        }
        queue->_run_next();
    };
}

void execute_queue::_run_next() {
    // Kept alive here: the last step may be the only thing still holding the queue.
    auto keep = shared_from_this();
    while (_index <= _items.size()) {
        // Copied: a step may add steps and so move the list.
        step current = _items[_index - 1];
        _advanced = false;
        _in_step = true;
        _utils.scall(current, continuation_for(_index));
        _in_step = false;
        if (!_advanced) return;  // the step goes on on its own; its continuation resumes us
    }
    _finished();
}

void execute_queue::_finished() {
    _running = false;
    if (auto owner = _owner.lock()) owner->forget(this);
}

mgr_execute_queue::mgr_execute_queue(registry& reg) : _utils(reg.get<mod_utils>()) {}

std::shared_ptr<execute_queue> mgr_execute_queue::newQueue() {
    std::shared_ptr<execute_queue> queue(new execute_queue(_life.weak(this), _utils));
    _queues.push_back(queue);
    return queue;
}

void mgr_execute_queue::forget(const execute_queue* queue) {
    std::erase_if(_queues, [queue](const std::shared_ptr<execute_queue>& q) { return q.get() == queue; });
}

}  // namespace kx
