// The daily quests' list and rules; see DailyQuestVOFinal.h.
#include "game/progress/DailyQuestVOFinal.h"

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/data/TimeVO.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {
// The repeat counters and the saved quest list share this one store, so their keys must stay
// distinct.
KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

// The quest table's record of a kind; an empty object when the table lacks it.
const rapidjson::Value& tableEntry(int kindIndex) {
    // Static because callers receive a reference: the empty record has to outlive the call.
    static const rapidjson::Value none(rapidjson::kObjectType);
    const std::vector<std::string>& kinds = DailyQuestVOFinal::questList();
    if (kindIndex < 0 || kindIndex >= static_cast<int>(kinds.size())) return none;
    // The result may point into the loader's own document, so it is good only as long as that
    // document is; read it at once rather than keeping it.
    const rapidjson::Value* entry =
        Json::getObject(ConfigLoader::getInstance()->getQuestDocument(), kinds[kindIndex].c_str());
    return entry ? *entry : none;
}

// Works from left to right and resumes behind the inserted text, so a replacement that itself
// contains the pattern is not replaced again. `from` must not be empty: an empty pattern is found
// at every position and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Keyed by index rather than by name: "feed", at index 3, uses "questLevel_3" and
// "questLevel_Day_3".
std::string repeatCountKey(int kindIndex) {
    return "questLevel_" + std::to_string(kindIndex);
}

std::string repeatDayKey(int kindIndex) {
    return "questLevel_Day_" + std::to_string(kindIndex);
}
} // namespace

const std::vector<std::string>& DailyQuestVOFinal::questList() {
    // New kinds belong at the end, since moving an entry would hand its saved draw count to
    // another kind. With fewer than kQuestCount kinds fillUp would stop short of a full list.
    static const std::vector<std::string> kinds = {"throw",  "bath",  "hit",   "feed",     "play11",
                                                   "play23", "play0", "play3", "mosquito", "help"};
    return kinds;
}

int DailyQuestVOFinal::kindIndex(const std::string& kind) {
    const std::vector<std::string>& kinds = questList();
    auto found = std::find(kinds.begin(), kinds.end(), kind);
    return found == kinds.end() ? -1 : static_cast<int>(found - kinds.begin());
}

// Any kind with "play" somewhere in its name follows the mini-game rule, so a kind that is not a
// mini-game must not contain those letters.
bool DailyQuestVOFinal::isPlayQuest(const std::string& kind) {
    return kind.find("play") != std::string::npos;
}

// ---- drawing --------------------------------------------------------------------------------------

bool DailyQuestVOFinal::generateQuest(st_QuestItemDataFinal& quest) {
    const int kinds = static_cast<int>(questList().size());
    // Fewer quests than kinds means at least one kind is free; without this check the loop below
    // could redraw for ever.
    if (static_cast<int>(currentQuest_.size()) >= kinds) return false;
    int kind = 0;
    // Draws again until it hits a free kind. With four of the ten listed, six draws in ten succeed
    // at the first try.
    do {
        kind = static_cast<int>(Random::below(kinds));
    } while (isDoingQuest(questList()[kind]));

    // fillUp passes the same object for every draw, so nothing of the previous quest may remain:
    // progress returns to 0, the parameter to -1 and isNew to true.
    quest = st_QuestItemDataFinal();
    quest.type = questList()[kind];
    // The target comes first because the rewards and the description are computed from it. This
    // call also writes the day's counters, so it must run once per quest; a second call would make
    // the kind's next target grow too early.
    quest.total = questHardnessByType(kind);
    // The product is cut, not rounded: a coefficient of 0.5 and a target of 25 give 12 coins, not
    // 13.
    quest.rewardGold = truncateToInt(moneyCoefficientByType(kind) * static_cast<float>(quest.total));
    quest.rewardExp = truncateToInt(expCoefficientByType(kind) * static_cast<float>(quest.total));
    quest.rewardCandy = candyByType(kind, quest.total);
    quest.name = getQuestDescription(quest);
    return true;
}

int DailyQuestVOFinal::fillUp() {
    int drawn = 0;
    st_QuestItemDataFinal quest;
    // Each quest has to be added before the next draw, because generateQuest finds the taken kinds
    // in the list itself. Only the draw counters are stored on the way; saving the list is left to
    // the caller.
    while (currentQuest_.size() < kQuestCount && generateQuest(quest)) {
        addAQuest(quest);
        ++drawn;
    }
    return drawn;
}

// Stores the count plus one but computes with the old count, so the day's first draw gives X0
// itself. With X0 = 10 and Xa = 1.5 the day's targets run 10, 15, 22 (from 22.5), 33 (from 33.75).
int DailyQuestVOFinal::questHardnessByType(int kindIndex) {
    const long today = TimeVO::create()->getDayOfTime();
    const std::string countKey = repeatCountKey(kindIndex), dayKey = repeatDayKey(kindIndex);
    // A count is used only when today's number is stored beside it, so nothing has to be reset at
    // midnight: yesterday's count simply reads as 0. A negative stored count is also raised to 0,
    // as it would otherwise become a negative exponent.
    const bool sameDay = store().hasKey(dayKey) && store().getIntegerForKey(dayKey) == today;
    const int repeats = sameDay ? std::max(store().getIntegerForKey(countKey, 0), 0) : 0;
    store().setIntegerForKey(countKey, repeats + 1);
    store().setIntegerForKey(dayKey, static_cast<int>(today));

    const rapidjson::Value& entry = tableEntry(kindIndex);
    const double growth = static_cast<double>(Json::getFloat(entry, "Xa"));
    // The growth is exponential: a kind drawn very often in one day stops at the largest target.
    return truncateToInt(Json::getInt(entry, "X0") * std::pow(growth, repeats));
}

float DailyQuestVOFinal::moneyCoefficientByType(int kindIndex) const {
    return Json::getFloat(tableEntry(kindIndex), "gold");
}

float DailyQuestVOFinal::expCoefficientByType(int kindIndex) const {
    return Json::getFloat(tableEntry(kindIndex), "exp");
}

// A fixed part plus a share of the target, and the sum is cut once at the end: candyPlus 2, candy
// 0.25 and a target of 10 make 4.5, so 4.
int DailyQuestVOFinal::candyByType(int kindIndex, int target) const {
    const rapidjson::Value& entry = tableEntry(kindIndex);
    return truncateToInt(static_cast<float>(Json::getInt(entry, "candyPlus")) +
                         Json::getFloat(entry, "candy") * static_cast<float>(target));
}

std::string DailyQuestVOFinal::getQuestDescription(const st_QuestItemDataFinal& quest) const {
    std::string text = Json::getString(tableEntry(kindIndex(quest.type)), "name");
    // The target is filled in before the pet's name, so a pet called "[x]" keeps its name instead
    // of showing a number.
    replaceAll(text, "[x]", std::to_string(quest.total));
    replaceAll(text, "[name]", PetVO::getIns()->getName());
    return text;
}

// ---- playing and claiming ---------------------------------------------------------------------------

bool DailyQuestVOFinal::onDoQuest(const std::string& kind, int value, int amount) {
    // Progress is not capped at the target. With "feed" at a target of 3, four reports of 1 answer
    // false, false, true and true, so a caller hears true again for each further action until the
    // quest is claimed.
    for (st_QuestItemDataFinal& quest : currentQuest_) {
        if (quest.type != kind) continue;
        if (isPlayQuest(kind)) {
            // Scores below the target leave the progress alone, while those that reach it add up:
            // with a target of 500, runs of 650, 300 and 700 end at 1350. The quest's parameter
            // plays no part here.
            if (amount < quest.total) continue; // a run counts only when it reaches the target alone
            quest.progress += amount;
            return true;
        }
        // A parameter of 7 lets only actions reporting 7 count; the default of -1 lets every value
        // count.
        if (quest.parameter <= 0 || quest.parameter == value) quest.progress += amount;
        if (quest.isComplete()) return true;
    }
    return false;
}

bool DailyQuestVOFinal::getReward(int index, st_QuestItemDataFinal& claimed) {
    // `claimed` is written only on success, so after false it still holds what the caller put in.
    if (index < 0 || index >= static_cast<int>(currentQuest_.size())) {
        GLIMBO_WARN("no daily quest %d to claim", index);
        return false;
    }
    if (!currentQuest_[index].isComplete()) {
        GLIMBO_WARN("daily quest %d (%s) is not done yet: nothing to claim", index,
                    currentQuest_[index].type.c_str());
        return false;
    }
    // Copied before the erase destroys the entry. Paying is up to the caller, and the list stays
    // one short until fillUp runs. The claimed kind is free again from here, so the replacement
    // may be the same kind, counted as one more draw of the day.
    claimed = currentQuest_[index];
    currentQuest_.erase(currentQuest_.begin() + index);
    return true;
}

bool DailyQuestVOFinal::isDoingQuest(const std::string& kind) const {
    return std::any_of(currentQuest_.begin(), currentQuest_.end(),
                       [&kind](const st_QuestItemDataFinal& quest) { return quest.type == kind; });
}

int DailyQuestVOFinal::countNew() const {
    return static_cast<int>(std::count_if(currentQuest_.begin(), currentQuest_.end(),
                                          [](const st_QuestItemDataFinal& quest) { return quest.isNew; }));
}

bool DailyQuestVOFinal::hasClaimable() const {
    return std::any_of(currentQuest_.begin(), currentQuest_.end(),
                       [](const st_QuestItemDataFinal& quest) { return quest.isComplete(); });
}

void DailyQuestVOFinal::markAsUnnew() {
    for (st_QuestItemDataFinal& quest : currentQuest_)
        quest.isNew = false;
}

// ---- saving ---------------------------------------------------------------------------------------

void DailyQuestVOFinal::saveQuest() const {
    rapidjson::Document saved(rapidjson::kObjectType);
    auto& memory = saved.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const st_QuestItemDataFinal& quest : currentQuest_) {
        rapidjson::Value item(rapidjson::kObjectType);
        // These short names are the save format that loadQuest reads; renaming one here alone
        // would make it lose that field.
        item.AddMember("A", quest.parameter, memory);
        item.AddMember("isNew", quest.isNew, memory);
        // This constructor copies the text into the document's allocator, so the JSON does not
        // depend on the quest's own string.
        item.AddMember("name", rapidjson::Value(quest.name.c_str(), memory), memory);
        item.AddMember("num", quest.progress, memory);
        item.AddMember("rewardCandy", quest.rewardCandy, memory);
        item.AddMember("rewardExp", quest.rewardExp, memory);
        item.AddMember("rewardGold", quest.rewardGold, memory);
        item.AddMember("total", quest.total, memory);
        item.AddMember("type", rapidjson::Value(quest.type.c_str(), memory), memory);
        // PushBack moves the value and leaves `item` null, which is why a new one is built on each
        // turn.
        list.PushBack(item, memory);
    }
    saved.AddMember("saveTime", static_cast<int64_t>(TimeVO::create()->getTime()), memory);
    saved.AddMember("questList", list, memory);
    store().setStringForKey(kSaveKey, Json::write(saved));
}

void DailyQuestVOFinal::loadQuest() {
    // Cleared before anything can fail, so every early return leaves an empty list for fillUp to
    // fill.
    currentQuest_.clear();
    const std::string text = store().getStringForKey(kSaveKey);
    if (text.empty()) return;
    rapidjson::Document saved;
    if (!Json::parse(text, saved, kSaveKey)) return; // start-up draws five fresh quests
    const rapidjson::Value* list = Json::getArray(saved, "questList");
    if (!list) {
        GLIMBO_WARN("%s holds no quest list; drawing fresh quests", kSaveKey);
        return;
    }
    for (const rapidjson::Value& item : list->GetArray()) {
        st_QuestItemDataFinal quest;
        quest.type = Json::getString(item, "type");
        // isDoingQuest sees the quests accepted so far, so of two saved quests of one kind the
        // first wins, and whatever follows the fifth accepted quest is dropped.
        if (kindIndex(quest.type) < 0 || isDoingQuest(quest.type) || currentQuest_.size() >= kQuestCount) {
            GLIMBO_WARN("saved daily quest \"%s\" is unknown, repeated or one too many; dropped",
                        quest.type.c_str());
            continue;
        }
        quest.progress = Json::getInt(item, "num");
        // The target and rewards are taken from the save rather than worked out again: a changed
        // quest table affects only later draws, and loading does not count as a draw.
        quest.total = Json::getInt(item, "total");
        quest.parameter = Json::getInt(item, "A", -1);
        quest.rewardGold = Json::getInt(item, "rewardGold");
        quest.rewardCandy = Json::getInt(item, "rewardCandy");
        quest.rewardExp = Json::getInt(item, "rewardExp");
        quest.isNew = Json::getBool(item, "isNew");
        // The finished text is restored, so it keeps the pet name that was in use when the quest
        // was drawn.
        quest.name = Json::getString(item, "name");
        currentQuest_.push_back(quest);
    }
}

} // namespace glimbo
