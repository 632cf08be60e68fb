// The daily quests and their rules: always five quests of five different kinds ("feed", "bath",
// "play11", ...), each with a target and a reward of coins, candy and experience. Actions report
// by kind; a quest at its target can be claimed, and a claimed quest gives way to a new one of a
// kind not listed. Quests never expire: the list changes only by claiming.
//
// Targets and rewards come from the quest table "kanu/questfinal.json" (a kind missing from it
// gives zero targets and rewards). A target grows each time its kind is drawn again on the same
// day: "questLevel_<kind index>" counts the draws of the day "questLevel_Day_<kind index>" (whole
// days since 1970). The list is saved as one JSON text under "dailyquestfinal"; a saved text
// that does not parse, and saved quests of unknown or repeated kinds, are dropped with a log line.
//
// A mini-game kind ("play" and the game's number) is advanced only by a run that reaches the
// target on its own, and then by the whole score, so it may show 650/500.
#pragma once

#include <string>
#include <vector>

namespace glimbo {

struct st_QuestItemDataFinal {
    std::string type;
    int progress = 0;   // saved as "num"
    int total = 0;      // the target
    int parameter = -1; // "A": the value an action must report to count; 0 or less counts any
    int rewardGold = 0;
    int rewardCandy = 0;
    int rewardExp = 0;
    bool isNew = true; // not seen in the quest window yet
    std::string name;  // the description, finished when the quest was drawn

    bool isComplete() const { return progress >= total; }
    bool operator==(const st_QuestItemDataFinal&) const = default;
};

class DailyQuestVOFinal {
public:
    static constexpr size_t kQuestCount = 5;
    static constexpr const char* kSaveKey = "dailyquestfinal";

    // The kinds, in their fixed order: a kind's index names its repeat counters.
    static const std::vector<std::string>& questList();
    static int kindIndex(const std::string& kind); // -1 for no kind
    static bool isPlayQuest(const std::string& kind);

    const std::vector<st_QuestItemDataFinal>& currentQuest() const { return currentQuest_; }

    // A new quest of a kind not listed, its target counted as one more draw of the day; false when
    // every kind is already listed.
    bool generateQuest(st_QuestItemDataFinal& quest);
    void addAQuest(const st_QuestItemDataFinal& quest) { currentQuest_.push_back(quest); }
    // Draws new quests until five are listed; how many it drew.
    int fillUp();
    // Counts an action on the quest of its kind; true when that quest is (still) at its target.
    bool onDoQuest(const std::string& kind, int value, int amount);
    // Takes the quest at `index` off the list, the ones behind moving up; false (logged) for an
    // index outside the list or a quest short of its target.
    bool getReward(int index, st_QuestItemDataFinal& claimed);

    // The target of a new quest of the kind at `kindIndex`; counts the draw.
    int questHardnessByType(int kindIndex);
    float moneyCoefficientByType(int kindIndex) const;
    float expCoefficientByType(int kindIndex) const;
    int candyByType(int kindIndex, int target) const;
    // The kind's description with "[x]" the target and "[name]" the pet in use's name.
    std::string getQuestDescription(const st_QuestItemDataFinal& quest) const;

    bool isDoingQuest(const std::string& kind) const;
    int countNew() const;
    bool hasClaimable() const;
    void markAsUnnew();

    void saveQuest() const;
    void loadQuest();

private:
    std::vector<st_QuestItemDataFinal> currentQuest_;
};

} // namespace glimbo
