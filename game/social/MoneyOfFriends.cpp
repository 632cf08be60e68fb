/*
 * Builds the whole counter once in init, with nothing here to change the amount afterwards. The
 * label comes first because its measured width decides the plate's width, and that in turn the
 * node's size. Plate, coin and label are then placed from the node's lower left corner.
 */
#include "game/social/MoneyOfFriends.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/ui/StringUtil.h"

#include <algorithm>

namespace glimbo {

namespace {
const Rect kPlateInsets{50, 18, 50, 18};
constexpr float kCoinSize = 56;
constexpr float kTextScale = 0.8f;
constexpr float kPadding = 22;
} // namespace

RefPtr<MoneyOfFriends> MoneyOfFriends::create(int gold) {
    RefPtr<MoneyOfFriends> coins(new MoneyOfFriends());
    coins->init(gold);
    return coins;
}

bool MoneyOfFriends::init(int gold) {
    text_ = StringUtil::formatMoneyNumber(gold);
    RefPtr<LabelBMFont> amount = LabelBMFont::create(text_, "fonts/font.fnt");
    amount->setScale(kTextScale);
    amount->setColor(kTextColor);
    // The label's scale is multiplied in by hand. Text 100 wide counts as 80, so the plate is
    // max(100, 28 + 80 + 44) = 152 wide and the node 180.
    float textWidth = amount->getContentSize().width * kTextScale;
    // The coin overhangs the plate's left end; the amount sits in what is left of it.
    float width = std::max(kPlateInsets.origin.x * 2, kCoinSize * 0.5f + textWidth + kPadding * 2);
    setContentSize({width + kCoinSize * 0.5f, kHeight});

    RefPtr<Scale9Sprite> plate = Scale9Sprite::create(kPlate, kPlateInsets);
    plate->setPreferredSize({width, kHeight});
    plate->setAnchorPoint({0, 0});
    plate->setPosition(kCoinSize * 0.5f, 0);
    addChild(plate);

    RefPtr<Sprite> coin = Sprite::create(kCoin);
    float side = coin->getContentSize().width;
    // An image without width keeps its own scale rather than dividing by zero.
    if (side > 0) coin->setScale(kCoinSize / side);
    coin->setPosition(kCoinSize * 0.5f, kHeight * 0.5f);
    addChild(coin, 1);

    amount->setAnchorPoint({0, 0.5f});
    amount->setPosition(kCoinSize + kPadding * 0.5f, kHeight * 0.5f + 2);
    addChild(amount, 1);
    return true;
}

} // namespace glimbo
