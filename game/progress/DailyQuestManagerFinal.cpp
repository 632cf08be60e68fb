// The daily quests' entry point; see DailyQuestManagerFinal.h.
#include "game/progress/DailyQuestManagerFinal.h"

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "game/app/PlatformInterface.h"
#include "game/data/UserVO.h"

#include <algorithm>

namespace glimbo {

DailyQuestManagerFinal* DailyQuestManagerFinal::getInst() {
    return Singleton<DailyQuestManagerFinal>::get();
}

bool DailyQuestManagerFinal::hasInstance() {
    return Singleton<DailyQuestManagerFinal>::find() != nullptr;
}

void DailyQuestManagerFinal::initQuestList() {
    quests_.loadQuest();
    if (quests_.fillUp() > 0) notify([](DailyQuestGuiDelegate* widget) { widget->onHaveANewQuest(); });
    saveQuest();
}

void DailyQuestManagerFinal::onDoQuest(const std::string& kind, int value, float amount) {
    if (quests_.onDoQuest(kind, value, truncateToInt(amount))) {
        const std::vector<st_QuestItemDataFinal>& listed = quests_.currentQuest();
        for (size_t index = 0; index < listed.size(); ++index)
            if (listed[index].type == kind)
                notify([index](DailyQuestGuiDelegate* widget) {
                    widget->onAQuestComplete(static_cast<int>(index));
                });
    }
    saveQuest();
}

bool DailyQuestManagerFinal::getReward(int index) {
    st_QuestItemDataFinal claimed;
    if (!quests_.getReward(index, claimed)) return false;
    // The replacement is drawn and saved before anything is paid: the experience may open the
    // level-up, and a game closed then must not find the claimed quest still listed.
    st_QuestItemDataFinal next;
    if (quests_.generateQuest(next)) {
        next.isNew = false;
        quests_.addAQuest(next);
    }
    saveQuest();
    UserVO::addExp(claimed.rewardExp, false);
    UserVO::updateCandy(claimed.rewardCandy);
    UserVO::updateGold(claimed.rewardGold);
    PlatformInterface::getIns()->callOutAnalyticAction(kCmdAnalyticQuest, claimed.type, claimed.rewardGold,
                                                       -1);
    notify([index](DailyQuestGuiDelegate* widget) { widget->onAQuestComplete(index); });
    return true;
}

void DailyQuestManagerFinal::saveQuest() {
    quests_.saveQuest();
}

void DailyQuestManagerFinal::markAsUnnew() {
    quests_.markAsUnnew();
    saveQuest();
}

void DailyQuestManagerFinal::registerGUI(DailyQuestGuiDelegate* widget) {
    if (widget && std::find(widgets_.begin(), widgets_.end(), widget) == widgets_.end())
        widgets_.push_back(widget);
}

void DailyQuestManagerFinal::removeGUI(DailyQuestGuiDelegate* widget) {
    std::erase(widgets_, widget);
}

template <typename Call> void DailyQuestManagerFinal::notify(const Call& call) {
    // A widget may go (or come) while it is told: each one still registered hears it once.
    const std::vector<DailyQuestGuiDelegate*> listening = widgets_;
    for (DailyQuestGuiDelegate* widget : listening)
        if (std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end()) call(widget);
}

} // namespace glimbo
