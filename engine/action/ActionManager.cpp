/*
 * Steps the running actions of every unpaused node once per update and drops those that finish.
 * Each target has one entry, owned by entries_ in order of arrival and found by node through
 * index_. Removing an action stops it but only nulls its slot, so the positions that update is
 * walking stay valid. The purge that drops null slots and empty entries runs right away outside an
 * update, and otherwise once the stepping is over.
 */
#include "engine/action/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace glimbo {

// Kept behind a unique_ptr so that its address survives growth of entries_: index_ and the loop in
// update hold plain pointers to it.
struct ActionManager::TargetEntry {
    RefPtr<Node> target;
    std::vector<RefPtr<Action>> actions; // a removed action becomes null until the next purge
    bool paused = false;
    // How many actions the running frame steps: those added during the frame wait for the next one.
    size_t stepCount = 0;

    bool empty() const {
        return std::none_of(actions.begin(), actions.end(), [](const auto& a) { return a != nullptr; });
    }
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::TargetEntry* ActionManager::entryFor(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) {
        GLIMBO_WARN("addAction: no action or no target");
        return;
    }
    RefPtr<Action> keep(action);
    // stop() clears the target, so an action that has finished or been removed can be added again,
    // to this node or another.
    if (action->getTarget() && action->getTarget() != target) {
        GLIMBO_WARN("addAction: the action already runs on another node");
        return;
    }
    TargetEntry* entry = entryFor(target);
    if (!entry) {
        auto created = std::make_unique<TargetEntry>();
        created->target = target;
        // Counts for a new entry only; a target that already has actions keeps its own paused
        // state.
        created->paused = paused;
        entry = created.get();
        index_[target] = entry;
        entries_.push_back(std::move(created));
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), keep) != entry->actions.end()) {
        GLIMBO_WARN("addAction: the action already runs on this node");
        return;
    }
    // Listed before it starts, so a lookup or removal made from inside startWithTarget already
    // finds it.
    entry->actions.push_back(keep);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& entry : entries_)
        for (auto& a : entry->actions)
            if (a == action) {
                // Moving out empties the slot before stop() runs, so the action no longer counts
                // as running, while the local hold keeps it alive through the call.
                RefPtr<Action> keep = std::move(a);
                keep->stop();
                // During an update the slot stays null instead, because erasing it would shift the
                // actions still to be stepped.
                if (!updating_) purge();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (TargetEntry* entry = entryFor(target))
        for (auto& a : entry->actions)
            if (a && a->getTag() == tag) {
                RefPtr<Action> keep = std::move(a);
                keep->stop();
                // Only the earliest added match goes; removeAllActionsByTag carries on through the
                // rest.
                break;
            }
    if (!updating_) purge();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (TargetEntry* entry = entryFor(target))
        for (auto& a : entry->actions)
            if (a && a->getTag() == tag) {
                RefPtr<Action> keep = std::move(a);
                keep->stop();
            }
    if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetEntry* entry = entryFor(target))
        for (auto& a : entry->actions)
            if (a) {
                RefPtr<Action> keep = std::move(a);
                keep->stop();
            }
    if (!updating_) purge();
}

void ActionManager::removeAllActions() {
    for (auto& entry : entries_)
        for (auto& a : entry->actions)
            if (a) {
                RefPtr<Action> keep = std::move(a);
                keep->stop();
            }
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (TargetEntry* entry = entryFor(target))
        for (const auto& a : entry->actions)
            if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetEntry* entry = entryFor(target);
    if (!entry) return 0;
    // Slots nulled earlier in the running frame are not counted, though the vector still has them.
    return std::count_if(entry->actions.begin(), entry->actions.end(),
                         [](const auto& a) { return a != nullptr; });
}

void ActionManager::pauseTarget(Node* target) {
    // Does nothing for a node without actions: no entry exists to remember the pause, so a later
    // addAction decides by its own argument.
    if (TargetEntry* entry = entryFor(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = false;
}

void ActionManager::purge() {
    // Entries leave the lists before they are destroyed: releasing the last hold on a node may run
    // its destructor, which may call back into this manager.
    std::vector<std::unique_ptr<TargetEntry>> dead;
    for (auto& entry : entries_) {
        std::erase(entry->actions, nullptr);
        if (entry->actions.empty()) {
            // Erased while the entry still holds the node, so the index never keeps the key of a
            // freed one.
            index_.erase(entry->target.get());
            dead.push_back(std::move(entry));
        }
    }
    // Moving an entry into dead left a null pointer behind; these go in one pass after the loop.
    std::erase(entries_, nullptr);
    dead.clear();
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Counted for all targets before the first step, so an action that one target's step adds to
    // another also waits.
    for (auto& entry : entries_)
        entry->stepCount = entry->actions.size();
    // Goes by position up to a count fixed beforehand, since a step may append entries and move
    // the vector's storage.
    for (size_t t = 0, targets = entries_.size(); t < targets; ++t) {
        TargetEntry* entry = entries_[t].get();
        if (entry->paused) continue;
        for (size_t i = 0; i < entry->stepCount; ++i) {
            // A local hold: the step may remove this very action.
            RefPtr<Action> action = entry->actions[i];
            if (!action) continue;
            action->step(dt);
            // If the step removed the action itself, its slot is already null and stop() has been
            // called; the comparison prevents a second call.
            if (action->isDone() && entry->actions[i] == action) {
                entry->actions[i] = nullptr;
                action->stop();
            }
            // A pause made from inside a step takes effect at once: the target's remaining actions
            // miss this frame and its dt.
            if (entry->paused) break;
        }
    }
    // Cleared before the purge, so removals made by node destructors during it are purged at once
    // rather than left until the next frame.
    updating_ = false;
    purge();
}

} // namespace glimbo
