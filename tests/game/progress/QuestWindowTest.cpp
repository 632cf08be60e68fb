// The daily quests on screen: a row's progress bar until the target and its claim button after, a
// claim from the window paying and the rows moving up, and the house's button with its badge of new
// quests and its glow while a quest waits to be claimed.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/base/Random.h"
#include "engine/storage/Json.h"
#include "game/data/LevelConfig.h"
#include "game/data/UserVO.h"
#include "game/progress/DailyQuestButton.h"
#include "game/progress/QuestFinal.h"
#include "tests/game/app/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glimbo::testing {
namespace {

using test::RecordingHost;

class QuestWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        openSave();
        // Seeded before any quest is drawn, so the quests that fill up a list are the same on
        // every run.
        Random::seed(3);
        ConfigLoader::getInstance()->loadLookupTransformPet();
        LevelConfig::getInstance()->loadLookupData();
        ConfigLoader::getInstance()->loadLookupData(); // the shipped quest table
    }
    void TearDown() override {
        // The window is let go before UiTest takes down what it stands on.
        window_.reset();
        UiTest::TearDown();
    }

    DailyQuestManagerFinal* manager() { return DailyQuestManagerFinal::getInst(); }
    const std::vector<st_QuestItemDataFinal>& listed() { return manager()->getQuests().currentQuest(); }
    // Quests of these kinds, targets and progress first, then drawn ones up to five.
    void listWith(const std::vector<std::tuple<const char*, int, int>>& first) {
        // Progress is set directly and not through onDoQuest, so a list can start with finished
        // quests and no widget is told.
        for (const auto& [kind, total, progress] : first) {
            st_QuestItemDataFinal quest;
            quest.type = kind;
            quest.total = total;
            quest.progress = progress;
            quest.rewardGold = 40;
            quest.rewardCandy = 2;
            quest.name = std::string("Quest of ") + kind;
            manager()->getQuests().addAQuest(quest);
        }
        // Adds drawn quests until there are five. The save comes after it, so the stored list
        // includes them.
        manager()->getQuests().fillUp();
        manager()->saveQuest();
    }
    QuestFinal* openWindow() {
        // window_ keeps the window alive for the whole test, so the raw pointer returned stays
        // usable until the next call or TearDown.
        window_ = QuestFinal::create();
        EXPECT_TRUE(window_);
        scene_->addChild(window_, QuestFinal::kZOrderInScene);
        frames(1);
        return window_.get();
    }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Green must beat red by more than 20 and blue by any amount, which leaves out greys and warm
    // colours.
    static bool mint(Color4B c) { return c.g > c.r + 20 && c.g > c.b; }

    RefPtr<QuestFinal> window_;
};

TEST_F(QuestWindowTest, ARowShowsItsProgressUntilTheTargetAndThenOnlyItsClaimButton) {
    // The four rows cover a quest partly done, one not started, one exactly at its target and one
    // past it, 650 of 500.
    listWith({{"feed", 5, 2}, {"bath", 2, 0}, {"hit", 5, 5}, {"play11", 500, 650}});
    QuestFinal* window = openWindow();
    const auto& rows = window->getRows();
    ASSERT_EQ(rows.size(), 5u);
    const struct {
        const char* text; // "" for a finished quest
        bool fill;
        // The fill is the done share of 135 plus 30, so 2 of 5 gives 54 + 30 = 84. With no
        // progress the fill is hidden, not drawn 30 wide.
        float fillWidth;
    } expected[] = {{"2/5", true, 2.0f / 5 * 135 + 30}, {"0/2", false, 0}, {"", false, 0}, {"", false, 0}};
    // The fifth quest is a drawn one with rewards of its own, so only the four rows set up above
    // are checked.
    for (size_t i = 0; i < 4; ++i) {
        DailyQuestItem* row = rows[i].get();
        const bool done = *expected[i].text == 0;
        EXPECT_EQ(row->getDescription()->getString(), listed()[i].name) << i;
        EXPECT_EQ(row->getGoldReward()->getCountLabel()->getString(), "40") << i;
        EXPECT_EQ(row->getCandyReward()->getCountLabel()->getString(), "2") << i;
        EXPECT_EQ(row->getClaimButton()->isVisible(), done) << i;
        EXPECT_EQ(row->getProgressFrame()->isVisible(), !done) << i;
        EXPECT_EQ(row->getProgressFill()->isVisible(), expected[i].fill) << i;
        // A finished row hides its progress frame, so the text inside it is not looked at.
        if (!done) {
            EXPECT_EQ(row->getProgressText()->getString(), expected[i].text) << i;
        }
        if (expected[i].fill) {
            EXPECT_FLOAT_EQ(row->getProgressFill()->getContentSize().width, expected[i].fillWidth) << i;
        }
    }

    // Where a finished quest's claim button stands, an unfinished one shows its dark trough.
    RefPtr<Image> frame = drawFrame(scene_.get());
    const Vec2 claim = rows[2]->getClaimButton()->convertToWorldSpace({14, 44}); // beside its caption
    // Adding the distance between the origins of rows 0 and 2 moves the point to the same place in
    // row 0, whose quest is unfinished.
    const Vec2 trough = claim + (rows[0]->convertToWorldSpace({}) - rows[2]->convertToWorldSpace({}));
    EXPECT_TRUE(mint(designPixel(*frame, claim)));
    EXPECT_FALSE(mint(designPixel(*frame, trough)));
}

TEST_F(QuestWindowTest, ClaimingFromTheWindowPaysAndTheRowShowsTheQuestThatMovedUp) {
    // The finished quest is in the middle, so the test can tell the rows behind it moving up from
    // the whole list being replaced.
    listWith({{"hit", 3, 1}, {"feed", 3, 3}, {"bath", 2, 0}});
    QuestFinal* window = openWindow();
    // The name is copied, because the claim moves the entries of the live list.
    const std::string third = listed()[2].name;
    const int gold = UserVO::getGold(), candy = UserVO::getCandy();
    tap(centreOf(window->getRows()[1]->getClaimButton()));
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("PetGold"), gold + 40);
    EXPECT_EQ(UserVO::getCandy(), candy + 2);
    // The same row object now shows the former third quest. That one stands at 0 of 2, so the
    // claim button must be gone as well.
    EXPECT_EQ(window->getRows()[1]->getDescription()->getString(), third);
    EXPECT_FALSE(window->getRows()[1]->getClaimButton()->isVisible());
    EXPECT_EQ(window->getRows()[4]->getDescription()->getString(), listed()[4].name)
        << "the new quest at the end";
}

TEST_F(QuestWindowTest, TheButtonCountsNewQuestsGlowsForAFinishedOneAndOpensTheWindow) {
    // A fresh list has all five quests marked new, which is where the badge's 5 comes from.
    manager()->initQuestList();
    RefPtr<DailyQuestButton> button = DailyQuestButton::create();
    ASSERT_TRUE(button);
    // The button is placed in a Menu so that the tap further down can reach it.
    RefPtr<Menu> menu = Menu::create({button.get()});
    menu->setPosition(360, 640);
    scene_->addChild(menu);
    frames(1);
    EXPECT_TRUE(button->getBadge()->isVisible());
    EXPECT_EQ(button->getBadgeLabel()->getString(), "5");
    EXPECT_FALSE(button->getGlow()->isVisible());

    const st_QuestItemDataFinal& first = listed()[0];
    // The whole target goes in as one action, so this works whether the first quest counts single
    // actions or, like a mini-game, only a run at its target.
    manager()->onDoQuest(first.type, -1, static_cast<float>(first.total));
    EXPECT_TRUE(button->getGlow()->isVisible()) << "a quest waits to be claimed";
    const float turned = button->getGlow()->getRotation();
    frames(30);
    // 30 frames are half a second; a full turn in three seconds is 120 degrees a second, hence 60
    // with one degree to spare.
    EXPECT_NEAR(button->getGlow()->getRotation() - turned, 60, 1) << "a turn every three seconds";

    // Set up before the tap, so that the banner message sent on opening is recorded.
    RecordingHost host;
    tap(centreOf(button.get()));
    // The button creates the window itself, so the test has no pointer to it and looks for it by
    // type.
    auto opened = std::find_if(scene_->getChildren().begin(), scene_->getChildren().end(),
                               [](Node* child) { return dynamic_cast<QuestFinal*>(child) != nullptr; });
    ASSERT_NE(opened, scene_->getChildren().end()) << "the window opens on the running scene";
    // Opening the window marks the quests as seen: the badge goes, and the marks are cleared in
    // the save too, so they don't return after a restart.
    EXPECT_FALSE(button->getBadge()->isVisible());
    rapidjson::Document saved;
    ASSERT_TRUE(Json::parse(KeyValueStore::getInstance()->getStringForKey("dailyquestfinal"), saved));
    for (const auto& quest : saved["questList"].GetArray())
        EXPECT_FALSE(quest["isNew"].GetBool()) << "every quest has been seen";
    // Searched for among all the messages, since its place is not fixed. After the back key the
    // banner message has to be the last one.
    EXPECT_NE(
        std::find(host.messages.begin(), host.messages.end(), R"({"functionName":26,"params":[true,0]})"),
        host.messages.end())
        << "the banner shows with the window";

    back();
    frames(1);
    // The children are searched afresh, because closing the window changed the list and the
    // iterator found earlier can't be relied on.
    EXPECT_EQ(std::count_if(scene_->getChildren().begin(), scene_->getChildren().end(),
                            [](Node* child) { return dynamic_cast<QuestFinal*>(child) != nullptr; }),
              0)
        << "the back key closes the window";
    EXPECT_EQ(host.messages.back(), R"({"functionName":26,"params":[false,0]})") << "and the banner goes";

    // Claiming the finished quest puts the glow out.
    ASSERT_TRUE(manager()->getReward(0));
    // The replacement starts without progress and no other quest is finished, so nothing is left
    // to claim. The button hears of it at once, without a frame in between.
    EXPECT_FALSE(button->getGlow()->isVisible());
}

} // namespace
} // namespace glimbo::testing
