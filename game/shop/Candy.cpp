// The candy counter: the balance counter with a centred number, a wider pill once it has changed,
// and a direct tap.
#include "game/shop/Candy.h"

#include "game/data/UserVO.h"
#include "game/progress/TutorialManager.h"

#include <algorithm>

namespace glimbo {

namespace {
constexpr float kPaddingAtCreation = 70;
constexpr float kPaddingAfterChange = 115; // room for a number that has started to grow
} // namespace

RefPtr<Candy> Candy::create(int touchPriority) {
    RefPtr<Candy> candy(new Candy());
    if (!candy->init(kCandyIcon, UserVO::getCandy(), touchPriority, true)) return nullptr;
    CandyUpdateDispatcher::getIns()->addListener(candy.get());
    return candy;
}

Candy::~Candy() {
    CandyUpdateDispatcher::getIns()->removeListener(this);
}

float Candy::animationTimeFor(long delta) const {
    return std::clamp(static_cast<float>(delta) / 150.0f, 0.1f, 0.3f);
}

void Candy::layout(bool changed) {
    Scale9Sprite* background = getBackground();
    Size size(labelWidth() + (changed ? kPaddingAfterChange : kPaddingAtCreation),
              background->getOriginalSize().height);
    background->setPreferredSize(size);
    background->setScale(1.0f);
    setContentSize(size);
    NumberBitmapLabelUtil* label = getLabel();
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(size.width / 2 + 5, size.height / 2 - (changed ? 3.0f : 0.0f));
    placeEdges();
}

bool Candy::acceptsTouches() const {
    return TutorialManager::getIns()->isComplete();
}

void Candy::onTapped() {
    SoundManager::getInstance()->btnClick(); // a tap clicks whether or not the shop is there to open
    BaseMoneyView::links().openCoinShop();
}

} // namespace glimbo
