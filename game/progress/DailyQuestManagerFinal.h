// The daily quests' entry point: every action of the game reports here by kind (onDoQuest), the
// quest window claims here (getReward), and the quest widgets (the house's button, the window's
// rows) register to hear when a quest reaches its target or new quests arrive.
//
// Every change is saved at once. Claiming pays the quest's experience, candy and coins through the
// profile (so a claim can level the pet up) and draws the quest that takes its place.
#pragma once

#include "engine/base/Singleton.h"
#include "game/progress/DailyQuestVOFinal.h"

#include <string>
#include <vector>

namespace glimbo {

// A quest widget. Registered widgets hear, in registration order, of every quest of a kind that
// reached its target, of every claim (the index of the claimed quest), and of new quests drawn.
class DailyQuestGuiDelegate {
public:
    virtual ~DailyQuestGuiDelegate() = default;
    virtual void onAQuestComplete(int index) = 0;
    virtual void onHaveANewQuest() = 0;
};

class DailyQuestManagerFinal {
public:
    static DailyQuestManagerFinal* getInst();
    static bool hasInstance();

    // At the end of loading: the saved quests, topped up to five with fresh ones.
    void initQuestList();
    // An action of the game: a kind, a value (-1: any) and an amount, truncated to a whole number.
    void onDoQuest(const std::string& kind, int value, float amount);
    // Pays the quest at `index` and replaces it; false (nothing paid) for no such finished quest.
    bool getReward(int index);
    void saveQuest();
    // The quest window was opened: no quest is new any more.
    void markAsUnnew();

    // A widget registers as it is made and removes itself as it goes; removal during a
    // notification is safe.
    void registerGUI(DailyQuestGuiDelegate* widget);
    void removeGUI(DailyQuestGuiDelegate* widget);

    const DailyQuestVOFinal& getQuests() const { return quests_; }
    DailyQuestVOFinal& getQuests() { return quests_; }

private:
    friend class Singleton<DailyQuestManagerFinal>;
    DailyQuestManagerFinal() = default;
    template <typename Call> void notify(const Call& call);

    DailyQuestVOFinal quests_;
    std::vector<DailyQuestGuiDelegate*> widgets_;
};

} // namespace glimbo
