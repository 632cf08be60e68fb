// The gift windows' shared frame.
#include "game/progress/GiftWindow.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/ConfigLoader.h"

namespace glimbo {

// One set of links serves every gift window, made at the first call.
GiftWindowLinks& GiftWindow::links() {
    static GiftWindowLinks links;
    return links;
}

bool GiftWindow::initGift(float pictureRise, float buttonY, float growFrom) {
    Director* director = Director::getInstance();
    Vec2 centre = director->getVisibleOrigin() +
                  Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
    // panel_ is used right below, so a failed initWindow must end here. On a 640 by 960 screen
    // with its origin at 0 the centre passed is (335, 450).
    if (!initWindow(kTouchPriority, kPanelSize, centre + kPanelOffset, 1)) return false;
    Node* panel = panel_.get();
    const float middle = kPanelSize.width / 2;

    picture_ = Sprite::create(kGiftPicture);
    // A missing picture is tolerated: the window then opens without it.
    if (picture_) {
        picture_->setPosition(middle - 15, kPanelSize.height / 2 + pictureRise);
        panel->addChild(picture_, 5);
    }

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    panel->addChild(menu_, 10);
    collectButton_ = MenuItemSprite::create(Sprite::create("all_gui/btn_2.png").get(),
                                            Sprite::create("all_gui/btn_2_select.png").get(),
                                            [this](MenuItem*) { collect(); });
    collectButton_->setPosition(middle, buttonY);
    RefPtr<LabelBMFont> caption =
        LabelBMFont::create(ConfigLoader::getInstance()->CFS("b_16", "Collect"), "fonts/font.fnt");
    Size button = collectButton_->getContentSize();
    caption->setPosition(button.width / 2, button.height / 2);
    collectButton_->addChild(caption, 1);
    menu_->addItem(collectButton_);

    // The scale applies to the whole panel, so the button, the picture and rewards added later all
    // grow with it.
    panel->setScale(growFrom);
    panel->runAction(EaseElasticOut::create(ScaleTo::create(kGrowSeconds, 1.0f)));
    return true;
}

// Items of 100 and 140 around x = 315 make a row 280 wide from 175 to 455, with the items' centres
// at 225 and 385.
void GiftWindow::addRewardRow(const std::vector<RefPtr<RewardItem>>& rewards, Vec2 centre) {
    float width = 0;
    for (const RefPtr<RewardItem>& item : rewards)
        width += item->getContentSize().width;
    // The test for an empty row matters because size() is unsigned: 0 - 1 would wrap to a huge
    // number of gaps.
    width += kRewardGap * static_cast<float>(rewards.empty() ? 0 : rewards.size() - 1);
    float x = centre.x - width / 2;
    for (const RefPtr<RewardItem>& item : rewards) {
        float itemWidth = item->getContentSize().width;
        item->setPosition(x + itemWidth / 2, centre.y); // anchored at its picture's centre
        panel_->addChild(item, 6);
        // Rows add up: a second call appends to the list getRewards returns.
        rewards_.push_back(item);
        x += itemWidth + kRewardGap;
    }
}

bool GiftWindow::collect() {
    RefPtr<GiftWindow> keep(this); // off the stage below, it still pays
    // collected_ is the flag that lets only the first call get as far as onCollected.
    if (!closeOnce(*this, collected_, backStackEntry())) return false;
    onCollected();
    return true;
}

} // namespace glimbo
