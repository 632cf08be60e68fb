// The shops' combined debit, taken when its countdown runs out.
#include "game/shop/OwedGoldCountdown.h"

#include "game/data/UserVO.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

void OwedGoldCountdown::tick(float dt) {
    if (!running_) return;
    elapsed_ += dt;
    if (elapsed_ >= seconds_) settle();
}

void OwedGoldCountdown::settle() {
    running_ = false;
    if (UserVO::getOwedGold() == 0) return;
    UserVO::payOwedGold();
    SoundManager::getInstance()->cashOut();
}

} // namespace glimbo
