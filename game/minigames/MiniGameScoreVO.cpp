#include "game/minigames/MiniGameScoreVO.h"

#include "engine/storage/KeyValueStore.h"

#include <string>

namespace glimbo {

namespace {
std::string keyOf(int gameId) {
    return "game_" + std::to_string(gameId);
}
} // namespace

void MiniGameScoreVO::pushScore(int gameId, int score, bool lowerIsBetter) {
    KeyValueStore& store = *KeyValueStore::getInstance();
    int best = store.getIntegerForKey(keyOf(gameId), 0);
    // 0 is "nothing yet" for a time, never a time to beat.
    bool better = lowerIsBetter ? (best == 0 || score < best) : score > best;
    if (better) store.setIntegerForKey(keyOf(gameId), score);
}

int MiniGameScoreVO::getScore(int gameId) {
    return KeyValueStore::getInstance()->getIntegerForKey(keyOf(gameId), 0);
}

} // namespace glimbo
