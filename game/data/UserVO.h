// The player's profile: coins ("gold") and candy, the experience and level of the pet in use, the
// highest level reached, the once-a-day login counter, and the lists the server profile update sends.
//
// Balances are written through to the key-value store at once. A balance may go below 0 when more is
// spent than held; it is stored as it is but always read as 0, so a later credit counts from 0.
// Each change also waits in a pending amount until the counters are told (startAnimGold /
// startAnimCandy): a coin purchase credits quietly and the counters move when its message closes.
//
// The item shop takes the coins of a burst of purchases in one step a moment after the last one.
// Until then they are owed: stored with the goods in one commit ("PetGoldOwed"), so a game killed in
// between still pays them, at its next start.
//
// Experience belongs to the pet in use, so switching pets can lower the level. Only a rise counts as
// a level-up, and only a level above the highest one reached unlocks anything. A rise settles
// everything at once, for every level it crosses: the coin bonus, the "new" markers of the foods,
// room items and pets it unlocks, and the highest level reached. The level-up screen, which opens a
// second later, only shows what was settled (takeLevelUp), so a game closed in that second keeps
// it all. While the player is in a friend's house, experience earned by cleaning up is banked under
// "expTemp" and paid on return.
#pragma once

#include "engine/base/Hook.h"
#include "game/app/BridgeCommands.h"
#include "game/data/BalanceDispatcher.h"
#include "game/data/PetVO.h"

#include <functional>
#include <string>
#include <vector>

namespace glimbo {

// What the profile asks of the bridge and the status bar, answered as GameApp wires it; unwired,
// nothing is sent or shown. Whether the player is visiting a friend comes from the needs model
// (NeedsLinks::isVisiting and ProfileInfo::setVisitFriends), which the navigator drives.
struct ProfileLinks {
    // Analytics through the host bridge: an event (kCmdAnalyticGameEnded to kCmdAnalyticCoinPack), its
    // text and up to two numbers (-1: none).
    Hook<void(int id, const std::string& text, int a, int b)> analyticAction{
        [](int, const std::string&, int, int) {}};
    // The status bar's level gauge; 100 means a level-up, whose screen opens when the fill ends.
    Hook<void(float percent)> setLevelProgress{[](float) {}};
    // The status bar shows the pet in use again (after a switch).
    Hook<void()> refreshStatusBar{[] {}};
};

// What one rise in level settled, for the level-up screen. Several rises before the screen opens
// add up into one.
struct LevelUpReward {
    int level = 0; // the level reached
    int bonus = 0; // coins paid, the bonus of every level crossed
    // What levels never reached before unlocked, and the last such level of each kind, which the
    // screen's shop buttons open at (-1: nothing of that kind).
    int newFoods = 0, newItems = 0, newPets = 0;
    int foodLevel = -1, itemLevel = -1, petLevel = -1;
    bool operator==(const LevelUpReward&) const = default;
};

class UserVO {
public:
    static constexpr int kStartGold = 200;
    static constexpr int kStartCandy = 10;
    static constexpr int kItemKindsInUse = 21;

    static ProfileLinks& links();

    // Once the level table is loaded: the roster, then the balances and the highest level. Until the
    // tutorial is complete (TutorialManager) every start shows 200 coins, whatever was spent.
    static void loadData();

    static int getGold();
    static void updateGold(int delta, bool animate = true);
    static void startAnimGold();
    static int getGoldValueUpdate();

    static int getCandy();
    static void updateCandy(int delta);
    static void startAnimCandy();
    static int getCandyValueUpdate() { return pendingCandy_; }

    // Purchases are always accepted here; the shops check the coins themselves.
    static bool buyItem(int price);
    // Coins owed for goods already stored; write both inside one KeyValueStore::Transaction.
    static void oweGold(int amount);
    static int getOwedGold() { return owedGold_; }
    // Takes what is owed from the balance (the counters move once) and clears the debt, in one commit.
    static void payOwedGold();
    // After a coin-pack purchase: shows the coins it credited, unless the purchase failed (-1).
    static void paymentSuccess(int pack);

    static int getExp();
    static int getLevel();
    // Progress within the level of the pet in use, 0 to 100.
    static float getExpPercent();
    // The same for any experience (a friend's pet).
    static float getExpPercent(int exp);
    // Grants experience to the pet in use; while visiting, banks it when `bank` is set and drops it
    // otherwise.
    static void addExp(int amount, bool bank);
    // Pays the experience banked while visiting (on coming home, and when the house is built).
    static void applyBankedExp();
    // True when the level rose above `levelBefore`; then every level crossed is settled (its bonus,
    // and for a level never reached before its unlocks and the highest level).
    static bool checkUpLevel(int levelBefore);
    static int getMaxLevel() { return maxLevel_; }
    // The highest level reached becomes the current one, if that is higher.
    static void updateMaxLevel();
    // What the rises since the last call settled; the level-up screen takes it as it opens.
    static LevelUpReward takeLevelUp();

    // After the pet in use changes: the needs take the new pet's rates and its own saved needs (the
    // defaults for a pet never played), shown and saved at once.
    static void onPetSwitched();

    // Counts the logins of one day: 0 on the first of a day, 1 on the second, and so on.
    static void updateTimeLogin();
    static int getTimeLoginOnceDay();
    static int getDay();

    // The room items in use, per furniture kind in the order the server expects, as the house shows
    // them (a kind never chosen shows its first item).
    static std::vector<int> getItemListUsing();
    // The owned pets, in id order.
    static std::vector<str_PetInfo> getPetList();

private:
    static bool isVisiting();
    static void settleLevel(int level);

    static int gold_;
    static int pendingGold_;
    static int owedGold_;
    static int candy_;
    static int pendingCandy_;
    static int maxLevel_;
    static int level_;
    static LevelUpReward levelUp_;
};

} // namespace glimbo
