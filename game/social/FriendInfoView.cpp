// The visiting bar: the friend, their pets one at a time, likes and the way back.
#include "game/social/FriendInfoView.h"

#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ProfileInfo.h"
#include "game/pet/Kuvo.h"
#include "game/rooms/RoomNavigator.h"
#include "game/social/AvatarFacebookAtCell.h"
#include "game/social/FriendLayout.h"
#include "game/social/LikeCount.h"
#include "game/social/NamePlate.h"
#include "game/social/PetCollectionLayout.h"
#include "game/social/SocialManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/CaptionButton.h"
#include "game/ui/DialogUtil.h"
#include "game/ui/StringUtil.h"

#include <algorithm>

namespace glimbo {

namespace {

constexpr float kWidth = 720;
constexpr Size kPanelSize{704, 212};
constexpr Size kButtonSize{150, 70};
constexpr float kButtonsY = 50;
constexpr float kTopRowY = 168;
constexpr Size kPlateSize{250, 60};
constexpr float kAvatarSide = 106;
constexpr float kLikeScale = 0.75f;
constexpr Color3B kInk{91, 58, 58};

} // namespace

RefPtr<FriendInfoView> FriendInfoView::create(const std::string& name, const std::string& avatarUrl) {
    RefPtr<FriendInfoView> bar(new FriendInfoView());
    bar->init(name, avatarUrl);
    return bar;
}

FriendInfoView::~FriendInfoView() {
    LayerBackStack::getInst()->remove(this);
}

// Builds the bar from a copy of the visited friend, so later changes in Friend do not reach it.
// The pet in use is shown first, and the widgets must all exist before gotoPet fills them.
bool FriendInfoView::init(const std::string& name, const std::string& avatarUrl) {
    friend_ = Friend::getIns()->getDataFriend();
    pets_ = friend_.getPetList();
    // The likes shown are counted here, apart from the pets' own numbers, so that one can be added
    // before the server answers and taken back.
    for (const str_FriendPet& pet : pets_)
        petLikes_[pet.id] = pet.like;
    auto inUse = std::find_if(pets_.begin(), pets_.end(),
                              [this](const str_FriendPet& pet) { return pet.id == friend_.getPetUsing(); });
    // If the pet in use is not in the list, the first one is shown. With no pets at all the index
    // is 0 too, and getShownPetId then gives -1.
    shown_ = inUse == pets_.end() ? 0 : static_cast<size_t>(inUse - pets_.begin());

    setContentSize({kWidth, kHeight});
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0});

    RefPtr<Node> panel = BackgroundNode::createBgNotShadowMarked(kPanelSize, kPanelPicture, false, false);
    panel->setPosition((kWidth - kPanelSize.width) / 2, 6);
    addChild(panel);

    RefPtr<AvatarFacebookAtCell> avatar = AvatarFacebookAtCell::create(avatarUrl, kAvatarSide);
    avatar->setPosition(86, kTopRowY + 2);
    addChild(avatar, 1);
    RefPtr<Sprite> frame = Sprite::create(kAvatarFrame);
    frame->setPosition(86, kTopRowY + 2);
    addChild(frame, 2);

    RefPtr<LabelTTF> friendName = LabelTTF::create(name, kNameFont, 35);
    friendName->setColor(kInk);
    friendName->setAnchorPoint({0, 0.5f});
    float nameWidth = friendName->getContentSize().width;
    // A long name is shrunk to fit 250 units: one 400 wide gets the scale 0.625. Shorter names
    // keep their size.
    if (nameWidth > 250) friendName->setScale(250 / nameWidth);
    friendName->setPosition(168, kTopRowY + 8);
    addChild(friendName, 1);

    petName_ = NamePlate::create(kPlateSize, 32);
    // The plate's centre lies 30 units plus half its width from the right edge: 720 - 30 - 125 =
    // 565.
    petName_->setPosition(kWidth - 30 - kPlateSize.width / 2, kTopRowY + 18);
    addChild(petName_, 1);
    likes_ = LikeCount::create(0.5f, kLikeScale, kPlateSize.width * 0.9f);
    likes_->setPosition(petName_->getPositionX() - 70, kTopRowY - 34);
    addChild(likes_, 1);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    addChild(menu_, 5);
    CaptionButton::Look look = CaptionButton::mainLook(kButtonSize);
    // One row for each button. The field keep says where to store the item when it must be enabled
    // or disabled later, which Back never is.
    struct Button {
        const char* key;
        const char* fallback;
        float x;
        void (FriendInfoView::*action)();
        RefPtr<MenuItemSprite>* keep;
    };
    const Button buttons[] = {
        {"b_18", "Back", 110, &FriendInfoView::onBack, nullptr},
        {"b_20", "Next", 275, &FriendInfoView::onNextPet, &nextButton_},
        {"b_19", "Like", 440, &FriendInfoView::onLike, &likeButton_},
    };
    for (const Button& button : buttons) {
        // The member pointer is copied for the lambda, because the table is gone once init returns
        // while the button lives on.
        auto action = button.action;
        RefPtr<MenuItemSprite> item = CaptionButton::create(
            look, kButtonSize, ConfigLoader::getInstance()->CFS(button.key, button.fallback),
            [this, action](MenuItem*) { (this->*action)(); });
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(button.x, kButtonsY);
        menu_->addItem(item.get());
        if (button.keep) *button.keep = item;
    }
    RefPtr<MenuItemImage> collection =
        MenuItemImage::create(kCollection, kCollection, [this](MenuItem*) { onCollection(); });
    collection->getSelectedImage()->setScale(1.1f);
    collection->setPosition(kWidth - 90, kButtonsY + 2);
    menu_->addItem(collection);
    // With fewer than two pets there is nothing to page to.
    nextButton_->setEnabled(pets_.size() >= 2);

    // The bar takes the touches that land on it, so nothing in the room under it is touched.
    setTouchPriority(kMenuPriority + 1);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // This comes last, as it uses the Like button, the name plate and the like count made above.
    if (!pets_.empty()) gotoPet(shown_);
    return true;
}

// A hidden bar claims no touches, so they are left for whatever is under it.
bool FriendInfoView::onTouchBegan(Touch* touch) {
    Vec2 at = convertTouchToNodeSpace(touch);
    return isVisible() && Rect(0, 0, kWidth, kHeight).containsPoint(at);
}

// The bar is on the back stack only while it is on stage; onExit takes it off again.
void FriendInfoView::onEnter() {
    Layer::onEnter();
    LayerBackStack::getInst()->push(this);
}

void FriendInfoView::onExit() {
    LayerBackStack::getInst()->remove(this);
    Layer::onExit();
}

// The value -1 stands for "no pet shown". onLike stops on it, and getShownLikes finds no count for
// it and gives 0.
int FriendInfoView::getShownPetId() const {
    return shown_ < pets_.size() ? pets_[shown_].id : -1;
}

int FriendInfoView::getShownLikes() const {
    auto found = petLikes_.find(getShownPetId());
    return found == petLikes_.end() ? 0 : found->second;
}

const std::string& FriendInfoView::getLikeText() const {
    return likes_->getText();
}

void FriendInfoView::showLikes() {
    likes_->setText(std::to_string(getShownLikes()) + " like");
}

// Makes the pet at this index the current one for the bar and the house together. An index out of
// range changes nothing. Whether Like is enabled is asked anew each time, since every pet has its
// own waiting time.
void FriendInfoView::gotoPet(size_t index) {
    if (index >= pets_.size()) return;
    shown_ = index;
    const str_FriendPet& pet = pets_[index];
    likeButton_->setEnabled(Friend::getIns()->canLike(pet.id, friend_.getUID()));
    showLikes();
    petName_->setText(pet.name);
    if (RoomNavigator* house = RoomNavigator::getInst()) {
        std::array<float, 4> needs{};
        for (size_t i = 0; i < needs.size(); ++i)
            needs[i] = static_cast<float>(pet.needs[i]);
        house->showFriendPet(pet.id, pet.exp, needs);
    }
}

void FriendInfoView::onNextPet() {
    if (pets_.size() < 2) return;
    SoundManager::getInstance()->btnClick();
    // Wraps round at the end: with three pets the index goes 0, 1, 2 and back to 0.
    gotoPet((shown_ + 1) % pets_.size());
}

void FriendInfoView::onLike() {
    int petId = getShownPetId();
    if (petId < 0) return;
    SoundManager::getInstance()->btnClick();
    // The like is counted at once, before the server has answered, and the button goes off so that
    // it cannot be sent twice. onLikeAnswered takes the count back if the like fails.
    ++petLikes_[petId];
    showLikes();
    likeButton_->setEnabled(false);
    // The bar passes itself as the asker. The pending like holds it and calls back only while it
    // is on stage, so the captured this is still good then.
    Friend::getIns()->like(
        friend_.getUID(), petId, this,
        [this, petId](Friend::LikeResult result, int remain) { onLikeAnswered(petId, result, remain); });
    if (Kuvo::hasInstance()) {
        Kuvo* pet = Kuvo::getInst();
        pet->animTap(1, [pet] { pet->logicAnimIdle(); });
    }
}

// An accepted like needs nothing more, as onLike has already counted it. For the other results 12
// likes went to 13 and now return to 12.
void FriendInfoView::onLikeAnswered(int petId, Friend::LikeResult result, int remainSeconds) {
    if (result == Friend::LikeResult::Liked) return;
    // The like did not count: the count goes back to what the server has.
    --petLikes_[petId];
    // The player may have paged on, so the label is redrawn only if this pet is still the one
    // shown.
    if (petId == getShownPetId()) showLikes();
    if (result == Friend::LikeResult::TooSoon) {
        DialogUtil::showDialog(StringUtil::formatText(kLikeTooSoon, {StringUtil::convertTime(remainSeconds)}),
                               nullptr, nullptr, DialogUtil::kOk);
    } else if (result == Friend::LikeResult::Failed && petId == getShownPetId()) {
        // After a mere failure the player may try again, as no like was recorded. When it was too
        // soon or refused, the button stays off until gotoPet asks canLike again.
        likeButton_->setEnabled(Friend::getIns()->canLike(petId, friend_.getUID()));
    }
}

void FriendInfoView::onCollection() {
    SoundManager::getInstance()->btnClick();
    SceneManager::getIns()->push(PetCollectionLayout::scene().get());
}

void FriendInfoView::onBack() {
    SoundManager::getInstance()->btnClick();
    // The button whose callback is running belongs to this bar. Taking the bar off its parent
    // could destroy both in the middle of the call, so a reference is held until the end.
    RefPtr<FriendInfoView> keep(this);
    // The visit is marked as over before the friends screen opens, and the visited friend's trash
    // is cleared in between.
    ProfileInfo::getInstance()->setVisitFriends(false);
    removeFromParent();
    SocialManager::links().cleanFriendTrash();
    SceneManager::getIns()->push(FriendLayout::scene(true).get());
}

} // namespace glimbo
