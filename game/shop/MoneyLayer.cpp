// The coin counter: a listener of the coin broadcaster around one balance counter.
#include "game/shop/MoneyLayer.h"

#include "game/data/UserVO.h"
#include "game/progress/TutorialManager.h"

namespace glimbo {

RefPtr<MoneyLayer> MoneyLayer::createAtShop(int touchPriority) {
    return create(touchPriority, true);
}

RefPtr<MoneyLayer> MoneyLayer::createAtGame(int touchPriority) {
    return create(touchPriority, false);
}

RefPtr<MoneyLayer> MoneyLayer::create(int touchPriority, bool shopMode) {
    RefPtr<MoneyLayer> layer(new MoneyLayer());
    layer->setIgnoreAnchorPointForPosition(false); // placed by its anchor, like the view inside
    layer->setAnchorPoint({0, 0});
    layer->view_ = BaseMoneyView::create(kCoinIcon, UserVO::getGold(), touchPriority, shopMode);
    if (!layer->view_) return nullptr;
    layer->view_->setTouchCallBack(layer.get(), &MoneyLayer::onTouchCallBack);
    layer->addChild(layer->view_);
    layer->fitToView();
    GoldUpdateDispatcher::getIns()->addListener(layer.get());
    return layer;
}

MoneyLayer::~MoneyLayer() {
    GoldUpdateDispatcher::getIns()->removeListener(this);
}

void MoneyLayer::onGoldUpdated(long delta) {
    view_->setNumber(delta);
    fitToView();
}

void MoneyLayer::setVisitFriends(bool visiting) {
    setVisible(!visiting);
    view_->setVisiting(visiting);
}

void MoneyLayer::onTouchCallBack() {
    if (!TutorialManager::getIns()->isComplete()) return;
    SoundManager::getInstance()->btnClick(); // a tap clicks whether or not the shop is there to open
    BaseMoneyView::links().openCoinShop();
}

void MoneyLayer::fitToView() {
    setContentSize(view_->getContentSize());
}

} // namespace glimbo
