// The level-up screen: its layout, its long entrance and its buttons.
#include "game/progress/LevelUp.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/data/ConfigLoader.h"
#include "game/data/FoodVO.h"
#include "game/data/PetVO.h"
#include "game/progress/AskRating.h"
#include "game/progress/ModalWindow.h"
#include "game/progress/RewardItem.h"
#include "game/shop/NumberBitmapLabelUtil.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/BrightTo.h"
#include "game/ui/SpriteWithColor.h"
#include "game/ui/Sunburst.h"

namespace glimbo {

namespace {
constexpr Color3B kLevelColor{175, 71, 0};
constexpr Color3B kTextColor{247, 255, 215};
constexpr float kBonusCountSeconds = 0.4f;
// The plate's capsule keeps its round ends; only a thin band in the middle stretches.
const Rect kPlateInsets{20, 18, 44, 2};
// The unlock buttons' places across the row, by how many there are.
const std::vector<float> kRowOffsets[3] = {{0}, {-100, 100}, {-160, 0, 160}};

// Indexed by kind: 0 foods, 1 room items, 2 pets, the same order as the counts and tags in
// addUnlockButtons.
const char* const kIcons[3] = {"static/all_gui/icon_shop1.png", "static/all_gui/icon_shop2.png",
                               "static/all_gui/icon_shop3.png"};

// Centres the text on the ribbon, raised by `lift`. As the ribbon's child it moves and scales
// along with it during the entrance.
RefPtr<LabelBMFont> captionOn(Node* ribbon, const char* key, const char* fallback, float lift) {
    RefPtr<LabelBMFont> caption =
        LabelBMFont::create(ConfigLoader::getInstance()->CFS(key, fallback), "fonts/font.fnt");
    Size size = ribbon->getContentSize();
    caption->setPosition(size.width / 2, size.height / 2 + lift);
    ribbon->addChild(caption, 1);
    return caption;
}
} // namespace

LevelUpLinks& LevelUp::links() {
    static LevelUpLinks shared;
    return shared;
}

RefPtr<LevelUp> LevelUp::create(const LevelUpReward& reward) {
    RefPtr<LevelUp> screen(new LevelUp());
    // When init fails, the only reference is dropped on return and the caller gets null.
    if (!screen->init(reward)) return nullptr;
    return screen;
}

LevelUp::~LevelUp() {
    // The back stack was handed a bare `this`, so a screen destroyed without close() has to take
    // itself off.
    if (!closed_) LayerBackStack::getInst()->remove(this);
}

Node* LevelUp::getBadge() const {
    return badge_.get();
}

bool LevelUp::init(const LevelUpReward& reward) {
    // Everything is first laid out in its resting place, from the top down, each piece measured
    // from the bottom of the one above; the order of the blocks below therefore matters.
    // startEffect later moves the pieces away and brings them back to these places.
    reward_ = reward;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const float w = visible.width, h = visible.height;
    // A height of 960 gives 0, 1120 gives 0.5 and 1280 gives 1, so the gap between title and badge
    // is 40, 70 or 100. Below 960 the factor is negative and the gaps shrink.
    const float k = (h - 960) / 320; // taller screens spread the pieces out
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    SoundManager::getInstance()->levelUp();

    background_ = BackgroundNode::getRepeatedSpriteBackground(visible);
    background_->setAnchorPoint({1, 1});
    backgroundAt_ = Vec2(w, h);
    background_->setPosition(backgroundAt_);
    addChild(background_, -2);

    title_ = SpriteWithColor::create(kTitle);
    badge_ = SpriteWithColor::create(kBadge);
    banner_ = SpriteWithColor::create(kBanner);
    coin_ = SpriteWithColor::create(kCoin);
    plate_ = Scale9Sprite::create(kPlate, kPlateInsets);
    // All of these are dereferenced below without another check, so the screen gives up if one is
    // missing.
    if (!title_ || !badge_ || !banner_ || !coin_ || !plate_) {
        GLIMBO_ERROR("the level-up screen's pictures are missing");
        return false;
    }

    title_->setAnchorPoint({0.5f, 1});
    titleAt_ = Vec2(w / 2, h - 35);
    title_->setPosition(titleAt_);
    captionOn(title_.get(), "m_605", "LEVEL UP!", 6);
    addChild(title_);

    const float titleBottom = titleAt_.y - title_->getContentSize().height;
    const Size badgeSize = badge_->getContentSize();
    badgeAt_ = Vec2(w / 2, titleBottom - badgeSize.height / 2 - 40 - 60 * k);
    badge_->setPosition(badgeAt_);
    level_ = LabelBMFont::create(std::to_string(reward.level), "fonts/font.fnt");
    level_->setScale(2);
    level_->setColor(kLevelColor);
    level_->setPosition(badgeSize.width / 2, badgeSize.height / 2);
    // As a child of the badge, the number pops, glides and bobs with it.
    badge_->addChild(level_);
    addChild(badge_, 3);

    for (size_t group = 0; group < flares_.size(); ++group) {
        RefPtr<Node> flare = Sunburst::create(Sunburst::kPair[group]);
        flare->setPosition(badgeAt_);
        // Above the background at -2 and behind the badge at 3.
        addChild(flare, -1);
        flares_[group] = flare;
    }

    const float badgeBottom = badgeAt_.y - badgeSize.height / 2;
    banner_->setAnchorPoint({0.5f, 1});
    banner_->setPosition(w / 2, badgeBottom - 30 - 40 * k);
    captionOn(banner_.get(), "m_606", "LEVEL BONUS", 2);
    addChild(banner_);

    const float bannerBottom = banner_->getPositionY() - banner_->getContentSize().height;
    // Starts at 0 and gets the real figure only in showPlateSettled, when the plate has popped up.
    bonus_ = NumberBitmapLabelUtil::create(0);
    bonus_->setAnimationTime(kBonusCountSeconds);
    bonus_->setColor(kTextColor);
    // bonus_ still shows 0 at this point, so a throwaway label with the final figure supplies the
    // width. A figure 80 wide makes the plate 80 * 0.125 + 210 = 220 wide.
    const float numberWidth =
        LabelBMFont::create(std::to_string(reward.bonus), "fonts/font.fnt")->getContentSize().width;
    const Size plateSize(numberWidth * 0.125f + 210, 90);
    plate_->setPreferredSize(plateSize);
    plate_->setAnchorPoint({0.5f, 0.5f});
    plate_->setPosition(w / 2, bannerBottom - 25 - 40 * k);
    plate_->setCascadeOpacityEnabled(true);
    coin_->setAnchorPoint({0, 0.5f});
    coin_->setPosition(10, plateSize.height / 2);
    plate_->addChild(coin_, 1);
    // Moved 32 to the right of the middle to leave room for the coin at the plate's left end.
    bonus_->setPosition(plateSize.width / 2 + 32, plateSize.height / 2 - 4);
    plate_->addChild(bonus_, 1);
    addChild(plate_);

    const float captionY = plate_->getPositionY() - plateSize.height / 2 - 30 - 60 * k;
    caption_ = LabelBMFont::create(ConfigLoader::getInstance()->CFS("m_5", "New in the shops for you:"),
                                   "fonts/font_fotuna.fnt");
    caption_->setColor(kTextColor);
    caption_->setPosition(w / 2, captionY);
    addChild(caption_);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    addChild(menu_, 10);
    RefPtr<MenuItemSprite> closeButton = MenuItemSprite::create(
        Sprite::create("all_gui/btn_close.png"), Sprite::create("all_gui/btn_close_select.png"),
        [this](MenuItem* item) { onClose(item); });
    closeButton->setPosition(w - 75, h - 60);
    closeButton->setTag(kCloseTag);
    menu_->addItem(closeButton.get());
    close_ = closeButton.get();

    addUnlockButtons(captionY, k);
    // With nothing unlocked there is no row, so its heading is hidden; startEffect relies on this
    // flag staying as it is set here.
    caption_->setVisible(!buttons_.empty());
    // Pushed last, so that an init that fails earlier leaves no entry behind on the back stack.
    LayerBackStack::getInst()->push(this);
    return true;
}

// Makes a button for each kind that has something new, then spreads them by how many there are.
// With 2 foods, no items and 1 pet, two buttons stand at 100 left and 100 right of the middle.
void LevelUp::addUnlockButtons(float captionY, float k) {
    const int counts[3] = {reward_.newFoods, reward_.newItems, reward_.newPets};
    const int tags[3] = {kFoodTag, kRoomItemTag, kPetTag};
    for (int kind = 0; kind < 3; ++kind) {
        if (counts[kind] <= 0) continue; // kNothingNew: no button
        RefPtr<MenuItemSprite> button = createBtn(kIcons[kind], counts[kind]);
        if (!button) continue;
        // The tag, not the position in the row, tells onBtnClicked what was pressed, since skipped
        // kinds shift the later buttons forward.
        button->setTag(tags[kind]);
        buttons_.push_back(button);
    }
    // The row table is indexed by size() - 1, which would wrap round for an empty list.
    if (buttons_.empty()) return;
    const float w = getContentSize().width;
    const std::vector<float>& offsets = kRowOffsets[buttons_.size() - 1];
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setAnchorPoint({0.5f, 1});
        // buttonsAt_ runs parallel to buttons_; showPlateSettled looks up each button's resting
        // place by the same index.
        buttonsAt_.emplace_back(w / 2 + offsets[i], captionY - 70 - 50 * k);
        buttons_[i]->setPosition(buttonsAt_.back());
        menu_->addItem(buttons_[i].get());
    }
}

RefPtr<MenuItemSprite> LevelUp::createBtn(const std::string& icon, int count) {
    RefPtr<Sprite> frame = Sprite::create(kButtonFrame), pressed = Sprite::create(kButtonFramePressed);
    if (!frame || !pressed) return nullptr;
    // Both pictures are scaled to the same height, whatever their own size, so pressing does not
    // make the button jump.
    for (Sprite* picture : {frame.get(), pressed.get()})
        picture->setScale(kButtonHeight / picture->getContentSize().height);
    RefPtr<MenuItemSprite> button =
        MenuItemSprite::create(frame, pressed, [this](MenuItem* item) { onBtnClicked(item); });
    button->setCascadeOpacityEnabled(true);
    // If the icon's item cannot be made, the button still works, showing only its frame.
    if (RefPtr<RewardItem> unlocked = RewardItem::create(icon, count, RewardItem::Style::Badge)) {
        Size size = button->getContentSize();
        // Needed together with the button's own cascade, so that the fade in showPlateSettled also
        // reaches the icon and count inside the item.
        unlocked->setCascadeOpacityEnabled(true);
        unlocked->setPosition(size.width / 2, size.height / 2);
        button->addChild(unlocked, 1);
    }
    return button;
}

// ---- the entrance ---------------------------------------------------------------------------------

void LevelUp::bob(Node* node, float rise, float scale, float seconds) {
    // The scale to return to is read at the moment of the call, so bob must start after the
    // entrance scaling has ended; called earlier it would settle on a half-grown size. The two
    // moves cancel out, so the node does not drift. One round takes twice `seconds`.
    const float resting = node->getScaleY();
    node->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(MoveBy::create(seconds, {0, rise}), ScaleTo::create(seconds, scale)),
        Spawn::create(MoveBy::create(seconds, {0, -rise}), ScaleTo::create(seconds, resting)))));
}

void LevelUp::startEffect() {
    // These pieces are hidden outright and shown again at their cue in the callbacks below.
    for (Node* hidden : std::initializer_list<Node*>{badge_.get(), title_.get(), banner_.get(), plate_.get()})
        hidden->setVisible(false);
    for (auto& button : buttons_)
        button->setVisible(false);
    for (auto& flare : flares_)
        flare->setOpacity(0);
    // Faded instead of hidden, because init uses visibility to say whether there is an unlock row
    // at all. Fading back in leaves the heading of an empty row hidden.
    caption_->setOpacity(0);

    // 1. The background drops in from a screen above.
    const float h = getContentSize().height;
    background_->setPosition(backgroundAt_ + Vec2(0, h));
    background_->runAction(Sequence::create(
        EaseBounceOut::create(MoveTo::create(0.6f, backgroundAt_)), CallFunc::create([this] {
            // 2. The title, the bursts, the flares, the badge and the banner, all at once.
            title_->setPosition(titleAt_ - Vec2(0, 36));
            // Times from here on count from the end of the 0.6 s drop. Scale, brightness and
            // position run as separate actions side by side, so each keeps its own timing.
            title_->setScale(0);
            title_->setVisible(true);
            title_->runAction(Sequence::create(ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.15f, 1.0f)));
            title_->runAction(Sequence::create(BrightTo::create(0.13f, 0.4f), DelayTime::create(0.2f),
                                               BrightTo::create(0.25f, 0)));
            // Starts 36 below its place and moves once the first growth is over, reaching 5 below
            // at 0.35 s. The bob of 10 then swings it evenly from 5 below to 5 above its place.
            title_->runAction(
                Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.15f, titleAt_ - Vec2(0, 5)),
                                 CallFunc::create([this] { bob(title_.get(), 10, 1.1f, 0.44f); })));

            for (const char* burst : {kConfetti, kFlash}) {
                RefPtr<ParticleSystemQuad> particles = ParticleSystemQuad::create(burst);
                particles->setPosition(badgeAt_);
                // The bursts play once; without this they would stay on the screen as finished
                // children.
                particles->setAutoRemoveOnFinish(true);
                addChild(particles, 4);
            }
            for (size_t group = 0; group < flares_.size(); ++group)
                flares_[group]->runAction(Sequence::create(
                    DelayTime::create(0.1f), FadeTo::create(0.2f, Sunburst::kPair[group].shownOpacity)));

            // Starts 5 below its place, so the bob of 5 peaks exactly at badgeAt_, where the
            // flares are centred.
            badge_->setPosition(badgeAt_ - Vec2(0, 5));
            badge_->setScale(0);
            badge_->setBrightness(0.7f);
            badge_->setVisible(true);
            badge_->runAction(Sequence::create(DelayTime::create(0.3f), BrightTo::create(0.2f, 0)));
            // Pops a little after the title and is settled at 0.16 + 0.2 + 0.2 = 0.56 s, when the
            // bob takes over.
            badge_->runAction(Sequence::create(
                DelayTime::create(0.16f), ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.2f, 1.0f),
                CallFunc::create([this] { bob(badge_.get(), 5, 1.08f, 0.44f); })));

            // Only the width starts at zero, so the banner unrolls sideways at full height.
            banner_->setScaleX(0);
            banner_->setScaleY(1);
            banner_->setBrightness(0.6f);
            banner_->setVisible(true);
            banner_->runAction(Sequence::create(DelayTime::create(0.45f), BrightTo::create(0.2f, 0)));
            // Ends at 0.37 + 0.18 + 0.06 = 0.61 s, and its callback starts the next stage; without
            // that call the plate and the unlock buttons would stay hidden.
            banner_->runAction(Sequence::create(DelayTime::create(0.37f), ScaleTo::create(0.18f, 1.1f, 1.0f),
                                                ScaleTo::create(0.06f, 1.0f, 1.0f),
                                                CallFunc::create([this] { showBannerSettled(); })));
        })));
}

// Reached about 1.21 s after startEffect: the 0.6 s drop and the banner's 0.61 s.
void LevelUp::showBannerSettled() {
    // 3. The banner pulses; the plate pops up with a flash of its coin.
    banner_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.44f, 1.08f), ScaleTo::create(0.44f, 1.0f))));
    plate_->setVisible(true);
    // Only the height overshoots, to 1.1, before the plate settles; 0.15 s later the last stage
    // begins.
    plate_->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f, 1.1f), ScaleTo::create(0.05f, 1.0f, 1.0f),
                                       CallFunc::create([this] { showPlateSettled(); })));
    coin_->runAction(Sequence::create(BrightTo::create(0.1f, 0.8f), BrightTo::create(0.2f, 0)));
}

// Reached about 1.36 s after startEffect.
void LevelUp::showPlateSettled() {
    // 4. The bonus counts up, the caption lands and the unlock buttons drop in one after another.
    bonus_->setNumber(reward_.bonus);
    // The caption shrinks from five times its size while it fades in, which makes it seem to land
    // on the screen.
    caption_->setScale(5);
    caption_->runAction(Spawn::create(ScaleTo::create(0.15f, 1.0f), FadeIn::create(0.15f)));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        MenuItemSprite* button = buttons_[i].get();
        // The buttons start at 0.5, 0.66 and 0.82 s, so each begins while the one before it is
        // still landing.
        const float delay = 0.5f + 0.16f * static_cast<float>(i);
        button->setOpacity(0);
        button->setScale(6);
        // Starting 3 below its place, the later float of 6 swings the button from 3 below to 3
        // above it.
        button->setPosition(buttonsAt_[i] - Vec2(0, 3));
        // Show undoes the hiding done in startEffect. The float is a counted Repeat at the end of
        // the Sequence: 100000 rounds of 1.28 s last about 35 hours, in practice as long as the
        // screen is open.
        button->runAction(Sequence::create(
            DelayTime::create(delay), Show::create(), ScaleTo::create(0.2f, 0.8f),
            ScaleTo::create(0.1f, 1.0f),
            Repeat::create(Sequence::create(MoveBy::create(0.64f, {0, 6}), MoveBy::create(0.64f, {0, -6})),
                           100000)));
        // The fade runs beside the sequence above with the same delay and ends together with the
        // landing, 0.3 s later.
        button->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0.3f)));
    }
}

// ---- the buttons ------------------------------------------------------------------------------------

void LevelUp::onBtnClicked(MenuItem* sender) {
    // closed_ makes a second press, or a press after closing, do nothing.
    if (closed_ || !sender) return;
    const int tag = sender->getTag();
    // The tag and the reward are copied before close(), because closing may release the last
    // reference to this screen. After it only these locals, the static links and the singletons
    // are used.
    const LevelUpReward reward = reward_;
    close();
    switch (tag) {
    case kFoodTag:
        LayerBackStack::getInst()->setDisable(true, 0.21f); // while the shop slides in
        links().openFoodBooth(FoodVO::getTypeAtLevel(reward.foodLevel));
        break;
    case kRoomItemTag:
        links().openDecoration(ItemRoomVO::getIns()->getNewItemAtLevel(reward.itemLevel));
        break;
    case kPetTag: {
        // The shop opens at the first of the level's new pets; with an empty list the screen just
        // closes.
        const std::vector<int> pets = PetVO::getIns()->getListNewPetAtLevel(reward.petLevel);
        if (!pets.empty()) links().openPetShop(pets.front());
        break;
    }
    default:
        break;
    }
}

void LevelUp::onClose(MenuItem*) {
    if (closed_) return;
    // Only this exact level asks for a rating, and only through the close button: the unlock
    // buttons and the back key do not pass here.
    if (reward_.level == kRatingLevel) {
        if (RefPtr<AskRating> rating = AskRating::create()) {
            rating->show();
            // The rating is attached to the running scene, not to this screen, so it stays when
            // close() takes the screen away.
            if (Scene* running = Director::getInstance()->getRunningScene())
                running->addChild(rating, AskRating::kZOrderInScene);
        }
    }
    close();
}

void LevelUp::onBackButtonPressed() {
    LayerBackStack::getInst()->remove(this);
    close();
}

// The close button, the unlock buttons and the back key all end here, with closed_ as their shared
// once-only flag; the destructor reads the same flag.
void LevelUp::close() {
    ModalWindow::closeOnce(*this, closed_, this);
}

} // namespace glimbo
