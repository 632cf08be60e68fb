// The scene-graph node: drawing order, removal and cleanup, the enter/exit hooks, cascading
// opacity and colour, coordinate conversion, and pausing while off stage.
#include "engine/scene/Node.h"

#include "SceneTestSupport.h"
#include "engine/action/ActionManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimbo {
namespace {

using test::CountingAction;
using test::RecordingNode;

class NodeTest : public test::DirectorTest {
protected:
    // Shared log: recording nodes add their name when drawn, and HookNode writes its hook calls
    // here too. Nodes are given its address, so it is cleared between steps, not replaced.
    std::vector<std::string> drawn;
    test::NullRenderer renderer;

    // Visits the tree directly, without the director, so root need not be on stage. Clearing first
    // makes repeated calls in one test independent of each other.
    std::vector<std::string> drawOrder(Node* root) {
        drawn.clear();
        root->visit(renderer, AffineTransform::identity());
        return drawn;
    }

    // A scene that is on stage, as the director runs it.
    RefPtr<Scene> runningScene() {
        auto scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // The scene enters during a frame, so one has to run before the scene is on stage. Nodes
        // added afterwards start with that frame already past.
        runFrames(1);
        return scene;
    }
};

// ---- drawing order ---------------------------------------------------------------------------

TEST_F(NodeTest, ChildrenDrawInZOrderThenArrivalNegativeOnesBeforeTheParent) {
    // The children arrive out of z order. Arrival decides just between the two at z 1, and the
    // negative ones come before root itself.
    auto root = RecordingNode::create("root", &drawn);
    root->addChild(RecordingNode::create("z1_first", &drawn), 1);
    root->addChild(RecordingNode::create("z-1", &drawn), -1);
    root->addChild(RecordingNode::create("z0", &drawn), 0);
    root->addChild(RecordingNode::create("z1_second", &drawn), 1);
    root->addChild(RecordingNode::create("z-5", &drawn), -5);
    EXPECT_EQ(drawOrder(root),
              (std::vector<std::string>{"z-5", "z-1", "root", "z0", "z1_first", "z1_second"}));
}

// z is compared among siblings: a_above has z 1 yet draws before b with z 0, because a's whole
// subtree is finished before b's turn.
TEST_F(NodeTest, GrandchildrenDrawInsideTheirParentsTurn) {
    auto root = RecordingNode::create("root", &drawn);
    auto a = RecordingNode::create("a", &drawn);
    a->addChild(RecordingNode::create("a_below", &drawn), -1);
    a->addChild(RecordingNode::create("a_above", &drawn), 1);
    root->addChild(a, 0);
    root->addChild(RecordingNode::create("b", &drawn), 0);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"root", "a_below", "a", "a_above", "b"}));
}

TEST_F(NodeTest, ReorderingAChildPutsItLastAmongItsNewZ) {
    auto root = RecordingNode::create("root", &drawn);
    auto a = RecordingNode::create("a", &drawn);
    auto b = RecordingNode::create("b", &drawn);
    auto c = RecordingNode::create("c", &drawn);
    root->addChild(a, 0);
    root->addChild(b, 0);
    root->addChild(c, 2);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"root", "a", "b", "c"}));
    // The z does not change, but the call still counts as a new arrival, so a moves behind b.
    // Setting the z on the child itself, as below, also re-sorts it within its parent.
    root->reorderChild(a, 0);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"root", "b", "a", "c"}));
    c->setLocalZOrder(-1);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "root", "b", "a"}));
    b->setLocalZOrder(3);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "root", "a", "b"}));
}

TEST_F(NodeTest, InvisibleNodeHidesItsSubtree) {
    auto root = RecordingNode::create("root", &drawn);
    auto hidden = RecordingNode::create("hidden", &drawn);
    hidden->addChild(RecordingNode::create("inside", &drawn));
    root->addChild(hidden);
    hidden->setVisible(false);
    EXPECT_EQ(drawOrder(root), std::vector<std::string>{"root"});
}

TEST_F(NodeTest, DirectorDrawsTheRunningSceneThenTheNotificationNode) {
    auto scene = Scene::create();
    scene->addChild(RecordingNode::create("in_scene", &drawn));
    Director* director = Director::getInstance();
    director->setNotificationNode(RecordingNode::create("notice", &drawn));
    director->setRenderer(&renderer);
    director->runWithScene(scene);
    runFrames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"in_scene", "notice"}));
}

// ---- hierarchy -------------------------------------------------------------------------------

TEST_F(NodeTest, ChildByTagAndNameFindTheFirstMatch) {
    auto root = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, 8);
    root->addChild(c, 0, 8);
    b->setName("bee");
    EXPECT_EQ(root->getChildByTag(7), a.get());
    EXPECT_EQ(root->getChildByTag(8), b.get());
    EXPECT_EQ(root->getChildByTag(9), nullptr);
    EXPECT_EQ(root->getChildByName("bee"), b.get());
    // b and c share tag 8. One call takes away the first match, b, and leaves c to be found next.
    root->removeChildByTag(8);
    EXPECT_EQ(root->getChildByTag(8), c.get());
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeTest, BadAdditionsAreRefusedAndTheWarningNamesTheNodes) {
    auto root = Node::create(), other = Node::create(), child = Node::create();
    root->setName("house");
    child->setTag(7);
    root->addChild(child);
    // Capturing starts after the valid addition, so the log holds the refusals alone.
    test::LogCapture log;
    other->addChild(child); // already has a parent
    root->addChild(root);   // itself
    root->addChild(nullptr);
    EXPECT_EQ(child->getParent(), root.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // A node is described by its name in quotes, or else by its tag, or else just as Node; root,
    // child and other show the three forms in that order.
    EXPECT_EQ(log.warnings(),
              (std::vector<std::string>{
                  "addChild: Node tagged 7 already has a parent, \"house\"; not added to Node",
                  "addChild: \"house\" cannot be its own child", "addChild: no child given to \"house\""}));
}

// A node's ancestor as its child would make every walk of the tree go round for ever.
TEST_F(NodeTest, AnAncestorIsRefusedAsAChild) {
    auto root = Node::create(), middle = Node::create(), leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(10, 0);
    middle->setPosition(0, 20);
    test::LogCapture log;
    // root has no parent, so a check for an existing parent would let it through; the ancestors of
    // the new parent have to be considered. leaf is two levels below root, middle one.
    leaf->addChild(root);
    middle->addChild(root);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(leaf->getChildrenCount(), 0u);
    EXPECT_EQ(middle->getChildrenCount(), 1u);
    EXPECT_EQ(log.count(LogLevel::Warning, "cannot become its child"), 2);
    EXPECT_EQ(leaf->convertToWorldSpace({1, 1}), Vec2(11, 21)); // the walk up still ends
}

TEST_F(NodeTest, RefPtrKeepsARemovedChildAlive) {
    auto root = Node::create();
    RefPtr<Node> child = Node::create();
    root->addChild(child);
    // One reference is the local RefPtr, the other the parent's. Removal gives back the parent's
    // alone, so the node lives on with a count of 1.
    EXPECT_EQ(child->referenceCount(), 2);
    root->removeChild(child);
    EXPECT_EQ(child->referenceCount(), 1);
    EXPECT_EQ(child->getParent(), nullptr);
    root->addChild(child); // and can be added again
    EXPECT_EQ(child->getParent(), root.get());
}

struct CleanupCase {
    const char* name;
    bool cleanup;
};

class RemovalCleanupTest : public NodeTest, public ::testing::WithParamInterface<CleanupCase> {};

// With cleanup, removal drops the callbacks of the whole subtree and the child's action; without
// it they are kept but paused, and go on when the node is back on stage.
TEST_P(RemovalCleanupTest, CleanupDecidesWhetherActionsAndCallbacksSurvive) {
    bool cleanup = GetParam().cleanup;
    auto scene = runningScene();
    RefPtr<Node> child = Node::create();
    auto grandchild = Node::create();
    child->addChild(grandchild);
    scene->addChild(child);
    auto action = CountingAction::create(100);
    child->runAction(action);
    int ticks = 0, grandTicks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    grandchild->schedule([&](float) { ++grandTicks; }, "tick");
    runFrames(2);
    ASSERT_EQ(ticks, 2);

    child->removeFromParent(cleanup);
    runFrames(3);
    EXPECT_EQ(ticks, 2) << "a node off stage is paused either way";
    EXPECT_EQ(action->updates(), 2);
    EXPECT_EQ(child->isScheduled("tick"), !cleanup);
    EXPECT_EQ(grandchild->isScheduled("tick"), !cleanup);
    EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0u : 1u);

    // The child outlived its removal through the local RefPtr. Without cleanup the counts go from
    // 2 to 2 + 2 = 4: the three frames off stage are not made up for. With cleanup they stay at 2.
    scene->addChild(child);
    runFrames(2);
    EXPECT_EQ(ticks, cleanup ? 2 : 4);
    EXPECT_EQ(grandTicks, cleanup ? 2 : 4);
    EXPECT_EQ(action->updates(), cleanup ? 2 : 4);
}

INSTANTIATE_TEST_SUITE_P(Node, RemovalCleanupTest,
                         ::testing::Values(CleanupCase{"with_cleanup", true},
                                           CleanupCase{"without_cleanup", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- enter and exit --------------------------------------------------------------------------

class HookNode : public Node {
public:
    // The constructor is private, so a node is held by a RefPtr from the start. log must outlive
    // the node, which keeps the bare pointer.
    static RefPtr<HookNode> create(const std::string& name, std::vector<std::string>* log) {
        RefPtr<HookNode> node(new HookNode(log));
        node->setName(name);
        return node;
    }
    // The base call passes the hook on to the children, and this node is logged after it returns.
    // The other hooks do the same, hence children come before parents in the expected lists.
    void onEnter() override {
        Node::onEnter();
        log_->push_back("enter " + getName());
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back("finish " + getName());
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        log_->push_back("start_exit " + getName());
    }
    void onExit() override {
        // Removal comes before Node::onExit, so the node leaves its parent in the middle of its
        // own exit. A second run of the exit would show up as a second line in the log.
        if (removeSelfOnExit) removeFromParent();
        Node::onExit();
        log_->push_back("exit " + getName());
    }
    void update(float) override {
        ++updates;
        if (removeSelfOnUpdate) removeFromParent();
    }
    bool removeSelfOnExit = false;
    bool removeSelfOnUpdate = false;
    int updates = 0;

private:
    explicit HookNode(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::string>* log_;
};

TEST_F(NodeTest, HooksRunThroughTheHierarchyInOrder) {
    auto scene = runningScene();
    auto parent = HookNode::create("parent", &drawn);
    parent->addChild(HookNode::create("child", &drawn));
    // The scene is already running, so addChild runs the enter and finish hooks at once, without
    // waiting for a frame.
    scene->addChild(parent);
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"enter child", "enter parent", "finish child", "finish parent"}));
    drawn.clear();
    // The whole subtree hears that the exit starts before any node in it exits. The child stays
    // attached to parent, which is why it can still be asked below.
    parent->removeFromParent();
    EXPECT_EQ(drawn, (std::vector<std::string>{"start_exit child", "start_exit parent", "exit child",
                                               "exit parent"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
}

TEST_F(NodeTest, AddingToANodeOffStageRunsNoHooks) {
    auto offStage = Node::create();
    auto child = HookNode::create("child", &drawn);
    offStage->addChild(child);
    offStage->removeChild(child);
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, ChildRemovingItselfInItsOwnOnExitExitsOnce) {
    auto scene = runningScene();
    auto child = HookNode::create("child", &drawn);
    child->removeSelfOnExit = true;
    scene->addChild(child);
    drawn.clear();
    // Removal triggers onExit, which calls removeFromParent on the same child again. That inner
    // call must not make it exit a second time.
    scene->removeChild(child);
    EXPECT_EQ(drawn, (std::vector<std::string>{"start_exit child", "exit child"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, ChildRemovingItselfWhileItsSceneExitsIsSafe) {
    auto scene = runningScene();
    auto a = HookNode::create("a", &drawn);
    auto b = HookNode::create("b", &drawn);
    a->removeSelfOnExit = true;
    scene->addChild(a);
    scene->addChild(b);
    // Drops the test's own reference, so the scene no longer has the test's help in keeping a
    // alive when it removes itself. b comes after a and must still get its exit.
    a.reset();
    drawn.clear();
    Director::getInstance()->replaceScene(Scene::create());
    runFrames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"start_exit a", "start_exit b", "exit a", "exit b"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildByName("a"), nullptr);
}

TEST_F(NodeTest, ChildRemovingItselfInItsUpdateIsSafe) {
    auto scene = runningScene();
    RefPtr<HookNode> child = HookNode::create("child", &drawn);
    child->removeSelfOnUpdate = true;
    child->scheduleUpdate();
    scene->addChild(child);
    child.reset(); // only the scene and the scheduler hold it now
    // The removal falls in the first frame; the other two run the scheduler without the node. The
    // node can't be asked afterwards, as the test no longer holds it, so the log is checked
    // instead.
    runFrames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "exit child"), 1);
}

// ---- opacity and colour ----------------------------------------------------------------------

struct CascadeCase {
    const char* name;
    bool cascade;
    // When cascading, a displayed value is own * parent / 255, rounded down: 128 * 128 / 255 = 64.
    // Otherwise the child shows its own value.
    uint8_t parentOpacity, childOpacity, expectedChild, expectedGrandchild;
    Color3B parentColor, expectedChildColor;
};

class CascadeTest : public NodeTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(CascadeTest, DisplayedValuesFollowTheCascadeSetting) {
    const CascadeCase& c = GetParam();
    auto parent = Node::create(), child = Node::create(), grandchild = Node::create();
    parent->setCascadeOpacityEnabled(c.cascade);
    parent->setCascadeColorEnabled(c.cascade);
    // On in each case, and the grandchild keeps its default opacity, so it shows whatever the
    // child displays: 64 in cascading_halves, not the child's own 128.
    child->setCascadeOpacityEnabled(true);
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(c.parentOpacity);
    parent->setColor(c.parentColor);
    child->setOpacity(c.childOpacity);
    EXPECT_EQ(child->getOpacity(), c.childOpacity);
    EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), c.expectedGrandchild);
    EXPECT_EQ(child->getDisplayedColor(), c.expectedChildColor);
}

INSTANTIATE_TEST_SUITE_P(
    Node, CascadeTest,
    ::testing::Values(CascadeCase{"cascading", true, 128, 255, 128, 128, {255, 0, 128}, {255, 0, 128}},
                      CascadeCase{"cascading_halves", true, 128, 128, 64, 64, {0, 0, 0}, {0, 0, 0}},
                      CascadeCase{
                          "not_cascading", false, 128, 200, 200, 200, {255, 0, 128}, {255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, TurningCascadeOffRestoresTheChildrensOwnValues) {
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(100);
    parent->setColor({100, 100, 100});
    child->setOpacity(200);
    ASSERT_EQ(child->getDisplayedOpacity(), 200 * 100 / 255);
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
    // No value is set again: switching the cascade on applies the parent's existing opacity of 100
    // straight away.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 100 / 255);
}

// ---- geometry --------------------------------------------------------------------------------

struct SpaceCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    // When set, position places the bottom-left corner instead of the anchor point. Rotation still
    // turns about the anchor: in ignore_anchor_rotated the centre is (120, 60), and half a turn
    // carries the corner from (100, 50) to (140, 70).
    bool ignoreAnchor;
    // expectedWorld is given as if the parent sat at the origin; the test adds the parent's (10,
    // 20).
    Vec2 nodePoint, expectedWorld;
};

class SpaceConversionTest : public NodeTest, public ::testing::WithParamInterface<SpaceCase> {};

// A node point is taken relative to the anchor, scaled, rotated and then moved to the position. In
// scaled_about_anchor, (40, 20) minus the anchor's (20, 10) is (20, 10), times (2, 3) is (40, 30),
// plus (100, 50) is (140, 80).
TEST_P(SpaceConversionTest, NodePointLandsWhereExpectedAndBack) {
    const SpaceCase& c = GetParam();
    auto parent = Node::create();
    parent->setPosition(10, 20); // the node's parent is itself offset
    auto node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    parent->addChild(node);
    Vec2 world = node->convertToWorldSpace(c.nodePoint);
    EXPECT_TRUE(world.fuzzyEquals(c.expectedWorld + Vec2(10, 20), 1e-3f)) << world.x << ", " << world.y;
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_TRUE(back.fuzzyEquals(c.nodePoint, 1e-3f)) << back.x << ", " << back.y;
}

// In rotated_about_centre the offset (20, 10) from the anchor turns clockwise into (10, -20),
// which gives (110, 30).
INSTANTIATE_TEST_SUITE_P(
    Node, SpaceConversionTest,
    ::testing::Values(
        SpaceCase{"plain", {100, 50}, {0, 0}, {40, 20}, 1, 1, 0, false, {5, 5}, {105, 55}},
        SpaceCase{"anchor_centre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {0, 0}, {80, 40}},
        SpaceCase{
            "scaled_about_anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, false, {40, 20}, {140, 80}},
        // Clockwise: the node's +x axis turns towards the parent's -y axis.
        SpaceCase{"rotated_90_clockwise", {100, 50}, {0, 0}, {40, 20}, 1, 1, 90, false, {10, 0}, {100, 40}},
        SpaceCase{
            "rotated_about_centre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, false, {40, 20}, {110, 30}},
        SpaceCase{"ignore_anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, true, {0, 0}, {100, 50}},
        SpaceCase{
            "ignore_anchor_rotated", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 180, true, {0, 0}, {140, 70}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, AnchorRelativeConversionsUseTheAnchorAsOrigin) {
    auto node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 50);
    // The anchor sits at the position (100, 50), so that point maps to zero; plain
    // convertToNodeSpace would give (20, 10), counted from the bottom-left corner.
    EXPECT_TRUE(node->convertToNodeSpaceAR({100, 50}).fuzzyEquals({0, 0}, 1e-4f));
    EXPECT_TRUE(node->convertToWorldSpaceAR({20, 10}).fuzzyEquals({120, 60}, 1e-4f));
}

TEST_F(NodeTest, BoundingBoxCoversTheTransformedContent) {
    auto node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 50);
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 40, 40, 20));
    node->setRotation(90);
    // A quarter turn about the centre (100, 50) swaps the sides to 20 x 40, so the box starts at
    // (90, 30). The sine and cosine are not exact in floats, hence the tolerance.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), 90, 1e-3f);
    EXPECT_NEAR(box.minY(), 30, 1e-3f);
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
    EXPECT_NEAR(box.size.height, 40, 1e-3f);
    node->setRotation(0);
    node->setScale(2);
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 30, 80, 40));
}

// ---- pausing ---------------------------------------------------------------------------------

TEST_F(NodeTest, PauseAndResumeAffectOnlyThisNode) {
    auto scene = runningScene();
    auto parent = HookNode::create("parent", &drawn);
    auto child = HookNode::create("child", &drawn);
    parent->addChild(child);
    scene->addChild(parent);
    parent->scheduleUpdate();
    child->scheduleUpdate();
    auto action = CountingAction::create(100);
    parent->runAction(action);
    runFrames(2);
    // Stops the parent's update and its actions together, but not the child's update, which
    // reaches 2 + 3 = 5 calls.
    parent->pause();
    runFrames(3);
    EXPECT_EQ(parent->updates, 2);
    EXPECT_EQ(action->updates(), 2);
    EXPECT_EQ(child->updates, 5);
    parent->resume();
    runFrames(1);
    EXPECT_EQ(parent->updates, 3);
    EXPECT_EQ(action->updates(), 3);
}

TEST_F(NodeTest, NodeOffStageWaitsUntilItEntersARunningScene) {
    auto holder = Node::create(); // not on any scene
    auto node = HookNode::create("node", &drawn);
    holder->addChild(node);
    node->scheduleUpdate();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    auto action = CountingAction::create(100);
    node->runAction(action);
    runFrames(5);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(action->updates(), 0);

    auto scene = runningScene(); // one frame on stage without the node
    // The node enters through its holder. Of the 5 + 1 + 2 frames run in this test, the last two
    // count.
    scene->addChild(holder);
    runFrames(2);
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(action->updates(), 2);
}

} // namespace
} // namespace glimbo
