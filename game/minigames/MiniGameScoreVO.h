// The best score of each mini-game, kept in the key-value store under "game_<id>" (0 when none).
//
// Higher is better for every game but the number-order race, whose score is a time: there the first
// score is kept and later ones replace it only when strictly smaller.
#pragma once

namespace glimbo {

class MiniGameScoreVO {
public:
    // Keeps `score` as the best of game `gameId` when it beats the stored one.
    static void pushScore(int gameId, int score, bool lowerIsBetter);
    static int getScore(int gameId);
};

} // namespace glimbo
