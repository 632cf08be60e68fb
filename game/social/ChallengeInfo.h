// A challenge between friends on a mini-game score: who sent it, for which game and score, and what
// it stakes. The mini-game frame carries one through a challenge run.
#pragma once

#include <string>
#include <vector>

namespace glimbo {

enum RewardType { kRewardGold = 0, kRewardCandy = 1, kRewardTicket = 2 };

struct str_ChallengeReward {
    int type = kRewardGold;
    int amount = 0;
};

struct str_ChallengeInfo {
    std::string socialId; // the other player's
    std::string name;
    std::string avatarUrl;
    int gameId = -1;
    int score = 0;          // the other player's
    int answeredScore = -1; // the score this answers, -1 for none
    bool challengeBack = false;
    std::vector<str_ChallengeReward> rewards;
};

} // namespace glimbo
