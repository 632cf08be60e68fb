// The message box: its three kinds, when it appears, who it calls back, touches and the back key.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/PlatformInterface.h"
#include "game/ui/DialogUtil.h"

namespace glimbo::testing {
namespace {

// Fixture for the dialog tests. Callbacks made by record() write into calls_ and buttons_, and the
// tests compare those lists with the buttons they pressed, tapped or answered with the back key.
class DialogUtilTest : public UiTest {
protected:
    // The recording callbacks "first" and "second", with what they were given.
    DialogUtil::Callback record(const std::string& name) {
        // Each call appends to both lists, so equal indices belong to the same press as long as a
        // test clears the two together. The name is captured by value, but the fixture by pointer,
        // so the callback must not run after the test has ended.
        return [this, name](Node* button) {
            calls_.push_back(name);
            buttons_.push_back(button);
        };
    }
    // Reads the first label among the button's direct children, and gives an empty string when it
    // has none.
    static std::string captionOf(MenuItem* button) {
        for (const RefPtr<Node>& child : button->getChildren())
            if (auto* label = dynamic_cast<LabelBMFont*>(child.get())) return label->getString();
        return "";
    }
    // Taps need screen coordinates, and the buttons are anchored at their bottom middle, so
    // getPosition() would give neither the centre nor the right space. The local centre is
    // converted to world space instead.
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static void settle() { frames(70); } // the panel's elastic growth is over

    std::vector<std::string> calls_;
    std::vector<Node*> buttons_;
};

TEST_F(DialogUtilTest, EachKindShowsItsButtonsInOrderOnTheNextFrame) {
    struct Case {
        int kind;
        std::string first, second;
        bool secondShown;
        Vec2 firstAt, secondAt;
    };
    const Case cases[] = {
        {DialogUtil::kYesNo, "Yes", "No", true, {170, 70}, {450, 70}},
        {DialogUtil::kOkCancel, "Ok", "Cancel", true, {170, 70}, {450, 70}},
        {DialogUtil::kOk, "Ok", "Cancel", false, {320, 70}, {}},
    };
    for (const Case& c : cases) {
        RefPtr<DialogUtil> dialog = DialogUtil::showDialog("Leave the house?", nullptr, nullptr, c.kind);
        // showDialog() only queues the box: until the next frame it has no buttons and no parent,
        // so getButton() is first used after frames(1).
        EXPECT_FALSE(dialog->isBuilt());
        EXPECT_EQ(dialog->getParent(), nullptr);
        frames(1);
        ASSERT_TRUE(dialog->isBuilt()) << c.kind;
        EXPECT_EQ(dialog->getParent(), scene_.get());
        EXPECT_EQ(dialog->getLocalZOrder(), DialogUtil::kZOrder);
        // Being on top of the back stack is what makes the back key reach this dialog. The entry
        // must go when it closes, which the size check at the end of the loop confirms.
        EXPECT_EQ(LayerBackStack::getInst()->top(), dialog.get());

        MenuItem* first = dialog->getButton(0);
        MenuItem* second = dialog->getButton(1);
        EXPECT_EQ(captionOf(first), c.first);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->getPosition(), c.firstAt);
        EXPECT_EQ(first->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(second->isVisible(), c.secondShown);
        // In the one-button kind the second button exists but is hidden, so its caption and place
        // are not compared and the table leaves its position empty.
        if (c.secondShown) {
            EXPECT_EQ(captionOf(second), c.second);
            EXPECT_EQ(second->getPosition(), c.secondAt);
        }
        // Both callbacks are null here, so the press has nobody to call and must still close the
        // box. That also leaves the scene and the back stack empty for the next kind.
        dialog->pressButton(0, first);
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_EQ(LayerBackStack::getInst()->size(), 0u);
    }
}

// Back counts as the second button in the two-button kinds. Without a second callback it does not
// fall back to the first one, and in the one-button kind it runs the first callback even though a
// second was supplied.
TEST_F(DialogUtilTest, TheBackKeyPressesTheLastButtonOrTheOnlyOne) {
    struct Case {
        int kind;
        bool withSecond;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {DialogUtil::kYesNo, true, {"second"}},
        {DialogUtil::kOkCancel, true, {"second"}},
        {DialogUtil::kYesNo, false, {}}, // nothing to call: it only closes
        {DialogUtil::kOk, true, {"first"}},
    };
    for (const Case& c : cases) {
        calls_.clear();
        buttons_.clear();
        RefPtr<DialogUtil> dialog = DialogUtil::showDialog("Buy it?", record("first"),
                                                           c.withSecond ? record("second") : nullptr, c.kind);
        frames(1);
        back();
        EXPECT_EQ(calls_, c.expected) << "kind " << c.kind;
        if (!buttons_.empty()) {
            // Callbacks must therefore accept a null button: a tap passes the pressed node, the
            // back key passes nothing.
            EXPECT_EQ(buttons_[0], nullptr); // the back key pressed it, no button
        }
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The second press checks that closing detached the dialog from the back key, so a quick
        // double press cannot run the callback twice.
        back(); // a closed dialog answers nothing more
        EXPECT_EQ(calls_, c.expected);
    }
}

// Claims every touch, below the dialogs.
class TouchCounter : public Layer {
public:
    static RefPtr<TouchCounter> create() {
        RefPtr<TouchCounter> layer(new TouchCounter());
        layer->setTouchEnabled(true);
        return layer;
    }
    // The comma counts the touch first and then returns true, which claims it.
    bool onTouchBegan(Touch*) override { return ++touches, true; }
    int touches = 0;
};

TEST_F(DialogUtilTest, ItSwallowsEveryTouchButItsOwnButton) {
    RefPtr<TouchCounter> below = TouchCounter::create();
    scene_->addChild(below);
    frames(1);
    // A control tap: it proves that the layer does receive touches, so a count that stays at 1
    // later on can only mean that the dialog took them.
    tap({100, 100});
    ASSERT_EQ(below->touches, 1);

    RefPtr<DialogUtil> dialog =
        DialogUtil::showDialog("Your photo has been shared.", record("first"), nullptr, DialogUtil::kOk);
    // Waits for the panel to reach its final scale, because the button's centre is worked out from
    // its transform and would shift while the panel grows.
    settle();
    tap({100, 100});
    tap({360, 1200});
    EXPECT_EQ(below->touches, 1);
    EXPECT_TRUE(calls_.empty());

    tap(centreOf(dialog->getButton(0)));
    ASSERT_EQ(calls_, std::vector<std::string>{"first"});
    EXPECT_EQ(buttons_[0], dialog->getButton(0));
    EXPECT_TRUE(dialog->isClosed());
    // With the dialog closed, the same point reaches the layer again, so the block ends together
    // with the box.
    tap({100, 100});
    EXPECT_EQ(below->touches, 2);
}

TEST_F(DialogUtilTest, TwoDialogsAskedInOneFrameStackAndOnlyTheTopOneAnswers) {
    RefPtr<DialogUtil> lower =
        DialogUtil::showDialog("First", record("lower"), record("lower-no"), DialogUtil::kYesNo);
    RefPtr<DialogUtil> upper =
        DialogUtil::showDialog("Second", record("upper"), record("upper-no"), DialogUtil::kYesNo);
    settle();
    ASSERT_EQ(DialogUtil::openDialogs().size(), 2u);
    // openDialogs() lists the boxes in the order they were asked for, with the topmost one last.
    EXPECT_EQ(DialogUtil::openDialogs()[1], upper.get());
    EXPECT_GT(upper->getOrderOfArrival(), lower->getOrderOfArrival()); // drawn on top at the same z
    // A lower priority value is served first. The upper dialog has to come before the lower
    // dialog's menu as well as the dialog itself, or the covered buttons would get the tap.
    EXPECT_LT(upper->getTouchPriority(), lower->getMenu()->getTouchPriority());

    // The buttons lie on top of each other: the tap reaches the upper dialog only.
    ASSERT_EQ(centreOf(upper->getButton(0)), centreOf(lower->getButton(0)));
    tap(centreOf(upper->getButton(0)));
    EXPECT_EQ(calls_, std::vector<std::string>{"upper"});
    // The same point now reaches the lower dialog, because the upper one closed with its own tap.
    tap(centreOf(lower->getButton(0)));
    EXPECT_EQ(calls_, (std::vector<std::string>{"upper", "lower"}));

    calls_.clear();
    RefPtr<DialogUtil> a = DialogUtil::showDialog("A", record("a"), record("a-no"), DialogUtil::kYesNo);
    RefPtr<DialogUtil> b = DialogUtil::showDialog("B", record("b"), record("b-no"), DialogUtil::kYesNo);
    // One frame is enough here: the back key needs the dialogs built and stacked, not settled on
    // screen. It then answers b before a, each with its second button.
    frames(1);
    back();
    back();
    EXPECT_EQ(calls_, (std::vector<std::string>{"b-no", "a-no"}));
}

// A screen that asks a question and answers it in its member functions.
class AskingScreen : public Node {
public:
    // Lives outside the screen, so a test can still read it after the screen is destroyed. It has
    // to outlive the screen, whose destructor writes to it.
    struct Record {
        int yes = 0, no = 0;
        bool destroyed = false;
    };
    static RefPtr<AskingScreen> create(Record* record) {
        RefPtr<AskingScreen> screen(new AskingScreen());
        screen->record_ = record;
        return screen;
    }
    // Writes through the pointer unchecked, so create() must be given a real record.
    ~AskingScreen() override { record_->destroyed = true; }
    void onYes(Node*) { ++record_->yes; }
    void onNo(Node*) { ++record_->no; }

private:
    Record* record_ = nullptr;
};

TEST_F(DialogUtilTest, TheScreenThatAskedIsCalledWhileItIsThereAndNeverAfterItWent) {
    AskingScreen::Record record;
    RefPtr<AskingScreen> screen = AskingScreen::create(&record);
    scene_->addChild(screen);
    // The returned dialog is not kept. It survives until its tick without the test holding it, and
    // back then presses the second button, which runs onNo.
    DialogUtil::showDialog("Accept the challenge?", screen.get(), &AskingScreen::onYes, &AskingScreen::onNo,
                           DialogUtil::kYesNo);
    frames(1);
    back();
    EXPECT_EQ(record.no, 1);

    // The screen closes between the question and its dialog's tick, and nobody else holds it.
    RefPtr<DialogUtil> orphan = DialogUtil::showDialog("Accept the challenge?", screen.get(),
                                                       &AskingScreen::onYes, nullptr, DialogUtil::kYesNo);
    screen->removeFromParent();
    // The scene and the test have both let go, so from here the dialog holds the last reference.
    screen.reset();
    EXPECT_FALSE(record.destroyed); // the dialog holds it until it closes
    frames(1);
    ASSERT_TRUE(orphan->isBuilt());
    orphan->pressButton(0, orphan->getButton(0));
    // Being alive is not enough to be called: the screen has left the scene, so the press closes
    // the box and skips onYes.
    EXPECT_EQ(record.yes, 0);
    EXPECT_TRUE(orphan->isClosed());
    // The test still holds the dialog, so it is the closing that releases the screen and not the
    // dialog's own destruction.
    EXPECT_TRUE(record.destroyed);
}

TEST_F(DialogUtilTest, ANullTargetOnlyCloses) {
    RefPtr<DialogUtil> dialog =
        DialogUtil::showDialog("Sold out.", static_cast<AskingScreen*>(nullptr), &AskingScreen::onYes,
                               &AskingScreen::onNo, DialogUtil::kYesNo);
    frames(1);
    dialog->pressButton(0, dialog->getButton(0));
    EXPECT_TRUE(dialog->isClosed());
}

TEST_F(DialogUtilTest, AsTheGamesMessageBoxItShowsOneButtonNextFrameAndBackIsOk) {
    int okays = 0; // the game's messages come here as GameApp wires them
    PlatformInterface::messageBox()("Purchase complete.", [&okays] { ++okays; });
    // The game's message box has the same one-frame delay as showDialog(). The empty list also
    // shows that no dialog was left open by an earlier test.
    ASSERT_TRUE(DialogUtil::openDialogs().empty());
    frames(1);
    ASSERT_EQ(DialogUtil::openDialogs().size(), 1u);
    DialogUtil* dialog = DialogUtil::openDialogs()[0];
    EXPECT_EQ(dialog->getKind(), DialogUtil::kOk);
    EXPECT_EQ(dialog->getMessage(), "Purchase complete.");
    back();
    EXPECT_EQ(okays, 1);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
}

TEST_F(DialogUtilTest, AnUnknownKindBecomesAOneButtonMessage) {
    RefPtr<DialogUtil> dialog = DialogUtil::showDialog("?", nullptr, nullptr, 7);
    // Read without running a frame, so the kind is replaced inside showDialog() itself and not
    // when the box is built.
    EXPECT_EQ(dialog->getKind(), DialogUtil::kOk);
    EXPECT_TRUE(logged("unknown dialog kind 7"));
}

} // namespace
} // namespace glimbo::testing
