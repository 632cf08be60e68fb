// The daily quests: targets that grow with the draws of one day, mini-game quests that only a run
// at the target counts, claiming and what it pays and shifts, the five kinds always distinct, the
// filled-in descriptions, the saved list, and what the quest widgets hear.
#include "tests/game/data/ProfileFixture.h"

#include "engine/base/Random.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/pet/Kuvo.h"
#include "game/rooms/BathRoom.h"
#include "game/progress/DailyQuestManagerFinal.h"
#include "game/rooms/FlyManager.h"
#include "game/rooms/Kitchen.h"
#include "tests/game/app/RecordingHost.h"

#include <set>

namespace glimbo::test {
namespace {

// Hears the quest notifications; may act on the manager while it is told.
class RecordingWidget : public DailyQuestGuiDelegate {
public:
    void onAQuestComplete(int index) override {
        // The index is noted before onHear runs, so a callback that changes the manager's widgets
        // can't lose the call that triggered it.
        completed.push_back(index);
        // Most tests leave onHear empty, and calling an empty std::function throws, hence the
        // check.
        if (onHear) onHear();
    }
    void onHaveANewQuest() override { ++newQuests; }

    // One entry per call with repeats kept, so the tests check how often a quest was reported as
    // well as which one.
    std::vector<int> completed;
    int newQuests = 0;
    std::function<void()> onHear;
};

class DailyQuestTest : public ProfileFixture {
protected:
    // The same number ends the kind's save keys, questLevel_3 and questLevel_Day_3, and is what
    // questHardnessByType takes.
    static constexpr int kFeed = 3; // the kinds' fixed order: throw, bath, hit, feed, play11, ...

    void SetUp() override {
        ProfileFixture::SetUp();
        // A fixed seed makes the drawn kinds, and the positions picked with Random::below, the
        // same on every run.
        Random::seed(7);
        // Every kind: the feed quest as the tests below want it, the others plain.
        std::string table = "{";
        // Walking the manager's own list gives every kind an entry, so no draw meets a kind
        // without one unless a test replaces the table.
        for (const std::string& kind : DailyQuestVOFinal::questList()) {
            if (kind == "feed")
                table +=
                    R"J("feed": {"X0": 3, "Xa": 1.5, "gold": 2.5, "exp": 1.5, "candy": 0.4, "candyPlus": 1,
                                      "name": "Feed [name] [x] snacks ([x] in all)"},)J";
            else if (kind == "play11")
                table +=
                    R"("play11": {"X0": 500, "Xa": 1.2, "gold": 0.1, "exp": 0.05, "candy": 0, "candyPlus": 0,
                                       "name": "Jump [x]m"},)";
            else
                table += "\"" + kind +
                         R"(": {"X0": 2, "Xa": 1, "gold": 5, "exp": 1, "candy": 0, "candyPlus": 0,
                                              "name": ")" +
                         kind + R"( [x]"},)";
        }
        // Each entry ends with a comma; the last one is overwritten by the closing brace, because
        // JSON allows no trailing comma. This needs at least one kind, or the opening brace would
        // be overwritten instead.
        table.back() = '}';
        // The file has to be written before loadLookupData runs, since that call is what brings
        // the new table into use.
        writeTable("questfinal.json", table);
        ConfigLoader::getInstance()->loadLookupData();
    }

    // The manager is looked up on each call and not kept, because restart() purges the singleton
    // and a stored pointer would be left dangling.
    DailyQuestManagerFinal* manager() { return DailyQuestManagerFinal::getInst(); }
    DailyQuestVOFinal& quests() { return manager()->getQuests(); }
    // This is the live list, not a snapshot. A test that compares before and after must copy it
    // into a vector first.
    const std::vector<st_QuestItemDataFinal>& listed() { return quests().currentQuest(); }
    // These quests first, in this order, then drawn ones up to five.
    void listWith(const std::vector<st_QuestItemDataFinal>& first) {
        // Nothing is saved here, so a test that restarts afterwards has to call saveQuest()
        // itself.
        for (const st_QuestItemDataFinal& quest : first)
            quests().addAQuest(quest);
        quests().fillUp();
    }
    // A parameter of -1 ties the quest to no particular value. Progress and isNew keep the
    // struct's defaults, and the rewards are fixed so that claims can be checked against 40, 3 and
    // 25.
    static st_QuestItemDataFinal quest(const std::string& kind, int total, int parameter = -1) {
        st_QuestItemDataFinal made;
        made.type = kind;
        made.total = total;
        made.parameter = parameter;
        made.rewardGold = 40;
        made.rewardCandy = 3;
        made.rewardExp = 25;
        made.name = kind;
        return made;
    }
    void finish(size_t index) {
        const st_QuestItemDataFinal& quest = listed()[index];
        // Only the missing amount is reported. For a mini-game quest still at 0 that is the whole
        // target in one run, which is what such a quest needs to count. The kind picks the quest,
        // so kinds must not repeat in the list.
        manager()->onDoQuest(quest.type, -1, static_cast<float>(quest.total - quest.progress));
    }
    // A set drops repeats, so a size of five proves that five listed quests all differ in kind.
    std::set<std::string> kinds() {
        std::set<std::string> seen;
        for (const auto& quest : listed())
            seen.insert(quest.type);
        return seen;
    }
    // Reads the store and not the manager, so it shows only what has really been written.
    rapidjson::Document saved() {
        rapidjson::Document document;
        Json::parse(store().getStringForKey("dailyquestfinal"), document);
        return document;
    }
    // A start of the game: the quests are read again from the save.
    void restart() {
        // After the purge, manager() creates a new instance. Widgets registered with the old one
        // are not carried over and must be registered again.
        Singleton<DailyQuestManagerFinal>::purge();
        manager()->initQuestList();
    }
};

TEST_F(DailyQuestTest, ATargetGrowsWithEachDrawOfItsKindOnTheSameDayAndStartsAgainTheNextDay) {
    // Asking for the target is itself a draw: each call raises the kind's count, so the same
    // question gives 3, then 4, then 6.
    EXPECT_EQ(quests().questHardnessByType(kFeed), 3);
    EXPECT_EQ(quests().questHardnessByType(kFeed), 4) << "3 x 1.5, truncated";
    EXPECT_EQ(quests().questHardnessByType(kFeed), 6) << "3 x 1.5 x 1.5, truncated";
    EXPECT_EQ(store().getIntegerForKey("questLevel_3"), 3);
    // The day is stored as a count of whole days of 86400 seconds, so two draws belong together
    // when this number matches.
    EXPECT_EQ(store().getIntegerForKey("questLevel_Day_3"), static_cast<int>(utc(2027, 1, 5) / 86400));
    EXPECT_EQ(quests().questHardnessByType(0), 2) << "each kind counts its own draws";

    // A full 24 hours moves the day number on by one whatever the hour. The next draw is then the
    // first of its day, so the target is 3 again and the count 1.
    Clock::advance(24 * 3600);
    EXPECT_EQ(quests().questHardnessByType(kFeed), 3);
    EXPECT_EQ(store().getIntegerForKey("questLevel_3"), 1);
}

TEST_F(DailyQuestTest, ADrawnQuestCarriesItsRewardsAndItsFinishedDescription) {
    quests().questHardnessByType(kFeed); // the day's first feed quest is gone: the next aims at 4
    st_QuestItemDataFinal drawn;
    // The kind is random, so draws are repeated until feed comes up. The loop stops at the first
    // one, which makes it exactly the second feed draw of the day.
    for (int tries = 0; tries < 200 && drawn.type != "feed"; ++tries)
        ASSERT_TRUE(quests().generateQuest(drawn));
    ASSERT_EQ(drawn.type, "feed");
    EXPECT_EQ(drawn.total, 4);
    EXPECT_EQ(drawn.rewardGold, 10) << "2.5 x 4";
    EXPECT_EQ(drawn.rewardExp, 6) << "1.5 x 4";
    EXPECT_EQ(drawn.rewardCandy, 2) << "1 + 0.4 x 4, truncated";
    EXPECT_EQ(drawn.progress, 0);
    EXPECT_EQ(drawn.parameter, -1);
    EXPECT_TRUE(drawn.isNew);
    // Both [x] marks are replaced by the target, not just the first.
    EXPECT_EQ(drawn.name, "Feed Nibby 4 snacks (4 in all)");

    // The pet's name at the time of the draw stays, whatever the pet is called later.
    listWith({drawn});
    // The save must come before restart(), which throws the manager and its list away.
    manager()->saveQuest();
    pets()->updateName("Biscuit");
    restart();
    EXPECT_EQ(listed()[0].name, "Feed Nibby 4 snacks (4 in all)");
}

TEST_F(DailyQuestTest, AKindMissingFromTheTableGivesNothingToDoAndNothingToWin) {
    // An empty object is still valid JSON, so the load works and simply finds no kinds. The draw
    // below then succeeds with zeros and an empty name.
    writeTable("questfinal.json", "{}");
    ConfigLoader::getInstance()->loadLookupData();
    st_QuestItemDataFinal drawn;
    ASSERT_TRUE(quests().generateQuest(drawn));
    // The kind is random, so the expected quest borrows it from the drawn one; all the other
    // fields are spelled out.
    EXPECT_EQ(drawn, (st_QuestItemDataFinal{drawn.type, 0, 0, -1, 0, 0, 0, true, ""}));
}

TEST_F(DailyQuestTest, AnActionAdvancesTheQuestOfItsKindAndAMiniGameOnlyByARunAtItsTarget) {
    listWith({quest("play11", 500), quest("feed", 3)});
    RecordingWidget widget;
    // Registered after the list is set up, so the widget hears only what the actions below cause.
    manager()->registerGUI(&widget);

    manager()->onDoQuest("play11", -1, 400);
    EXPECT_EQ(listed()[0].progress, 0) << "a run short of the target does not count";
    EXPECT_TRUE(widget.completed.empty());
    manager()->onDoQuest("play11", -1, 650.9f);
    // The float amount is cut to a whole number, 650.9 to 650, and progress is not capped at the
    // target of 500.
    EXPECT_EQ(listed()[0].progress, 650) << "a run at the target counts whole";
    EXPECT_TRUE(listed()[0].isComplete());
    EXPECT_EQ(widget.completed, std::vector<int>{0});
    EXPECT_EQ(saved()["questList"][0]["num"].GetInt(), 650) << "saved at once";

    // An ordinary quest counts every action, and keeps counting once it is done.
    widget.completed.clear();
    for (int i = 0; i < 5; ++i)
        manager()->onDoQuest("feed", -1, 1);
    EXPECT_EQ(listed()[1].progress, 5);
    EXPECT_EQ(widget.completed, (std::vector<int>{1, 1, 1})) << "the third action and every one after";
    EXPECT_EQ(listed()[0].progress, 650) << "the others are left alone";
    // The manager holds a pointer to this local widget, so it is taken out before the widget goes
    // out of scope.
    manager()->removeGUI(&widget);
}

TEST_F(DailyQuestTest, AQuestWithAParameterCountsOnlyActionsOfThatValue) {
    listWith({quest("mosquito", 2, 5)});
    // The cases run in order on one quest, so the expected progress is a running total: 4 and -1
    // leave it at 0, then the two 5s make it 1 and 2. An action with -1 does not match a quest
    // that asks for 5.
    const struct { int value, progress; } cases[] = {{4, 0}, {-1, 0}, {5, 1}, {5, 2}};
    for (const auto& c : cases) {
        manager()->onDoQuest("mosquito", c.value, 1);
        EXPECT_EQ(listed()[0].progress, c.progress) << c.value;
    }
}

TEST_F(DailyQuestTest, ClaimingPaysTheRewardsMovesTheQuestsBehindUpAndAddsAQuestThatIsNotNew) {
    listWith({quest("hit", 1), quest("bath", 2)});
    // A copy, because the claim changes the list that listed() refers to.
    const std::vector<st_QuestItemDataFinal> before = listed();
    RecordingWidget widget;
    manager()->registerGUI(&widget);
    RecordingHost host;

    // Three refusals: a quest that exists but is unfinished, the index just past the last of five,
    // and a negative one. None may change the list.
    EXPECT_FALSE(manager()->getReward(1)) << "not done yet";
    EXPECT_FALSE(manager()->getReward(5));
    EXPECT_FALSE(manager()->getReward(-1));
    EXPECT_EQ(listed(), before);

    finish(1);
    // Finishing the quest already notified the widget; clearing leaves only what the claim itself
    // sends.
    widget.completed.clear();
    const int gold = UserVO::getGold(), candy = UserVO::getCandy(), exp = UserVO::getExp();
    ASSERT_TRUE(manager()->getReward(1));
    EXPECT_EQ(store().getIntegerForKey("PetGold"), gold + 40);
    EXPECT_EQ(store().getIntegerForKey("PetCandy"), candy + 3);
    EXPECT_EQ(UserVO::getExp(), exp + 25);
    ASSERT_EQ(listed().size(), 5u);
    EXPECT_EQ(listed()[0], before[0]);
    // With index 1 claimed, the old entries 2, 3 and 4 now stand at 1, 2 and 3, and slot 4 holds
    // the replacement.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(listed()[i], before[i + 1]) << i;
    EXPECT_FALSE(listed()[4].isNew);
    EXPECT_EQ(kinds().size(), 5u);
    // A claim is told through onAQuestComplete too, with the index that was claimed.
    EXPECT_EQ(widget.completed, std::vector<int>{1});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(R"("functionName":107)"), std::string::npos) << host.messages[0];
    EXPECT_NE(host.messages[0].find(R"("params":["bath",40])"), std::string::npos)
        << host.messages[0]; // -1: none
    // The replacement is already in the save, so a restart would not bring the claimed quest back.
    EXPECT_EQ(saved()["questList"][4]["type"].GetString(), listed()[4].type);
    manager()->removeGUI(&widget);
}

TEST_F(DailyQuestTest, TheFiveQuestsAlwaysHaveFiveDifferentKinds) {
    RecordingWidget widget;
    // Registered before the list is made, so that its single notification for all five quests is
    // heard.
    manager()->registerGUI(&widget);
    manager()->initQuestList();
    EXPECT_EQ(widget.newQuests, 1);
    // Each claim needs a replacement that matches none of the four quests left, and sixty claims
    // at random places give a repeat many chances to show.
    for (int claim = 0; claim < 60; ++claim) {
        ASSERT_EQ(listed().size(), 5u);
        ASSERT_EQ(kinds().size(), 5u) << "after " << claim << " claims";
        const size_t index = static_cast<size_t>(Random::below(5));
        finish(index);
        ASSERT_TRUE(manager()->getReward(static_cast<int>(index)));
    }
    manager()->removeGUI(&widget);
}

TEST_F(DailyQuestTest, TheSavedListComesBackAsItWasAndABrokenOneGivesWayToFreshQuests) {
    manager()->initQuestList();
    // Finishing one quest and clearing the new marks gives the list values that differ from a
    // fresh draw, so the comparison after the restart proves they were read back.
    finish(2);
    manager()->markAsUnnew();
    const std::vector<st_QuestItemDataFinal> before = listed();

    const rapidjson::Document text = saved();
    ASSERT_TRUE(text.IsObject());
    EXPECT_TRUE(text.HasMember("saveTime"));
    std::vector<std::string> members;
    for (const auto& member : text["questList"][0].GetObject())
        members.emplace_back(member.name.GetString());
    // Names and order are both compared, so a member renamed, added or moved in the save fails
    // here.
    EXPECT_EQ(members, (std::vector<std::string>{"A", "isNew", "name", "num", "rewardCandy", "rewardExp",
                                                 "rewardGold", "total", "type"}));

    RecordingWidget widget;
    restart();
    EXPECT_EQ(listed(), before);

    // In the last case only the first feed quest survives, with its target of 3. The second feed
    // repeats a kind, "dance" is not a known one, and four drawn quests fill the rest.
    const struct {
        const char* what;
        std::string text;
        size_t kept; // of the saved quests
    } broken[] = {
        {"not JSON", "{\"questList\": [", 0},
        {"no list", R"({"saveTime": 5})", 0},
        {"repeated and unknown kinds",
         R"({"questList": [{"type": "feed", "total": 3}, {"type": "feed", "total": 9}, {"type": "dance"}]})",
         1},
    };
    for (const auto& c : broken) {
        store().setStringForKey("dailyquestfinal", c.text);
        // The purge makes the next manager read the broken text. The widget joins that new manager
        // before initQuestList(), or it would miss the notification.
        Singleton<DailyQuestManagerFinal>::purge();
        manager()->registerGUI(&widget);
        widget.newQuests = 0;
        manager()->initQuestList();
        EXPECT_EQ(listed().size(), 5u) << c.what;
        EXPECT_EQ(kinds().size(), 5u) << c.what;
        EXPECT_EQ(widget.newQuests, 1) << c.what;
        if (c.kept) {
            EXPECT_EQ(listed()[0].type, "feed") << c.what;
            EXPECT_EQ(listed()[0].total, 3) << c.what;
        }
        EXPECT_EQ(saved()["questList"].Size(), 5u) << c.what << ": saved again";
    }
}

TEST_F(DailyQuestTest, TheActionsOfTheGameReachTheQuestsAsTheGameIsWired) {
    // Six quests, one more than a normal list, so that every link below has its own. The indices
    // checked further down follow this order.
    listWith({quest("feed", 9), quest("mosquito", 9), quest("play11", 500), quest("bath", 9), quest("throw", 9), quest("hit", 9)});
    // The actions go through the links the game code uses and not straight to the manager, so a
    // link left unconnected shows as progress 0.
    Kitchen::links().doQuest("feed", -1, 1);
    BathRoom::links().reportQuest("bath", -1, 1);
    Kuvo::links().reportQuest("throw", -1, 1);
    Kuvo::links().reportQuest("hit", -1, 1);
    FlyManager::links().reportQuest("mosquito", -1, 1);
    // 612 is above the target of 500; a shorter run would leave the progress at 0 even with the
    // link connected.
    BaseMiniGameController::links().reportQuest("play11", -1, 612);
    EXPECT_EQ(listed()[0].progress, 1) << "a meal";
    EXPECT_EQ(listed()[1].progress, 1) << "a fly swatted";
    EXPECT_EQ(listed()[2].progress, 612) << "a jump game's run";
    EXPECT_EQ(listed()[3].progress, 1) << "a wash";
    EXPECT_EQ(listed()[4].progress, 1) << "a throw";
    EXPECT_EQ(listed()[5].progress, 1) << "a tap reaction";
}

TEST_F(DailyQuestTest, AWidgetThatGoesWhileAnotherIsToldHearsNothingMore) {
    listWith({quest("hit", 1)});
    RecordingWidget first, second;
    // The removal happens while the manager is still telling its widgets. First is registered
    // ahead of second, so second is gone before its turn comes.
    first.onHear = [&] { manager()->removeGUI(&second); };
    manager()->registerGUI(&first);
    manager()->registerGUI(&second);
    manager()->onDoQuest("hit", -1, 1);
    EXPECT_EQ(first.completed, std::vector<int>{0});
    EXPECT_TRUE(second.completed.empty());
    manager()->removeGUI(&first);
}

} // namespace
} // namespace glimbo::test
