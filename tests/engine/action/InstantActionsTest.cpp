// Instant actions: each does its work once, on the first frame after it is run.
#include "ActionTestSupport.h"

#include <functional>

namespace glimbo::testing {
namespace {

using InstantActions = ActionTest;

// Runs instant actions and checks that runAction by itself changes nothing and that a single frame
// completes the work. The tests start an action, call frame() or frames() and then read the node,
// a call counter or the destroyed flag. A row of the visibility table gives a factory and the
// visibility before and after it.
struct VisibilityCase {
    const char* name;
    std::function<RefPtr<Action>()> make;
    bool before, after;
};

TEST_F(InstantActions, VisibilityActionsActOnTheFirstFrame) {
    const VisibilityCase cases[] = {
        {"Show", [] { return Show::create(); }, false, true},
        {"Hide", [] { return Hide::create(); }, true, false},
        {"Toggle a shown node", [] { return ToggleVisibility::create(); }, true, false},
        {"Toggle a hidden node", [] { return ToggleVisibility::create(); }, false, true},
        {"Show reversed", [] { return RefPtr<Action>(Show::create()->reverse()); }, true, false},
        {"Hide reversed", [] { return RefPtr<Action>(Hide::create()->reverse()); }, false, true},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one node without a new SetUp: each sets the visibility it needs and ends
        // with no action running.
        node_->setVisible(c.before);
        node_->runAction(c.make());
        EXPECT_EQ(node_->isVisible(), c.before);
        frame();
        EXPECT_EQ(node_->isVisible(), c.after);
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(InstantActions, PlaceSetsThePosition) {
    node_->runAction(Place::create({7, 8}));
    frame();
    EXPECT_EQ(node_->getPosition(), Vec2(7, 8));
}

class Pet : public Node {
public:
    static RefPtr<Pet> create() { return RefPtr<Pet>(new Pet()); }
    void wave() { ++waves; }
    void waveAt(Node* node) { wavedAt = node; }
    int waves = 0;
    // Holds the node that waveAt was given, which shows whom CallFuncN passes on.
    Node* wavedAt = nullptr;
};

TEST_F(InstantActions, CallFuncCallsOnceAndCanCallMembers) {
    RefPtr<Pet> pet = Pet::create();
    scene_->addChild(pet);
    pet->runAction(CallFunc::create(pet.get(), &Pet::wave));
    // The action runs on node_ but calls a method of pet, so the argument must be node_ and not
    // the object called.
    node_->runAction(CallFuncN::create(pet.get(), &Pet::waveAt));
    // The first frame makes the calls; the two others would show a repeated one.
    frames(3);
    EXPECT_EQ(pet->waves, 1);
    EXPECT_EQ(pet->wavedAt, node_.get());

    int calls = 0;
    RefPtr<CallFunc> call = CallFunc::create([&] { ++calls; });
    // Original and clone call the same function, so together they raise the counter to 2.
    node_->runAction(RefPtr<Action>(call->clone()));
    node_->runAction(call);
    frame();
    EXPECT_EQ(calls, 2);
}

TEST_F(InstantActions, RemoveSelfTakesTheNodeOffItsParent) {
    bool destroyed = false;
    RefPtr<WatchedNode> leaf = WatchedNode::create(&destroyed);
    scene_->addChild(leaf);
    leaf->runAction(RemoveSelf::create());
    // After this the scene is the node's owner, and the node must live until the frame that
    // removes it.
    leaf.reset();
    EXPECT_FALSE(destroyed);
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

} // namespace
} // namespace glimbo::testing
