// Runs the actions of every node, once a frame, before any other update.
//
// Targets are stepped in the order they first got an action, a target's actions in the order they
// were added. While a target has actions, the manager holds it. Actions may add, remove or stop any
// action (their own included) from inside a step: a removed action is never stepped again.
#pragma once

#include "engine/action/Action.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace glimbo {

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct TargetEntry;
    TargetEntry* entryFor(const Node* target) const;
    void purge();

    std::vector<std::unique_ptr<TargetEntry>> entries_;
    std::unordered_map<const Node*, TargetEntry*> index_;
    bool updating_ = false;
};

} // namespace glimbo
