// The bar along the bottom of a friend's house while the player visits: the friend's picture and name,
// the pet on show with its likes, and the buttons Back, Next (the friend's next pet, wrapping round),
// Like (once a day for each pet) and the friend's pet collection. Back and the back key leave the
// house for the friends list.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"
#include "game/social/Friend.h"
#include "game/social/LikeCount.h"
#include "game/social/NamePlate.h"

#include <map>
#include <string>
#include <vector>

namespace glimbo {

class FriendInfoView : public Layer, public LayerBackStackDelegate {
public:
    static constexpr float kHeight = 230;
    static constexpr int kMenuPriority = -560; // before the house's own menus
    static constexpr const char* kPanelPicture = "all_gui/texture.png";
    static constexpr const char* kAvatarFrame = "all_gui/bg_ava.png";
    static constexpr const char* kNameFont = "fonts/fotuna.ttf";
    static constexpr const char* kCollection = "all_gui/icon_collection.png";
    // What the bar says when the server counts a like from less than a day ago.
    static constexpr const char* kLikeTooSoon = "Hay doi %s de like chu pet nay!";

    // The visited friend's bar; their pets come from Friend::getDataFriend().
    static RefPtr<FriendInfoView> create(const std::string& name, const std::string& avatarUrl);
    ~FriendInfoView() override;

    // Shows the pet at that place of the friend's pets, here and in the house.
    void gotoPet(size_t index);
    void onNextPet();
    void onLike();
    void onCollection();
    void onBack();

    int getShownPetId() const;
    int getShownLikes() const;
    const std::string& getLikeText() const;
    MenuItemSprite* getLikeButton() const { return likeButton_.get(); }
    MenuItemSprite* getNextButton() const { return nextButton_.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onBackButtonPressed() override { onBack(); }
    void onEnter() override;
    void onExit() override;

private:
    FriendInfoView() = default;
    bool init(const std::string& name, const std::string& avatarUrl);
    void showLikes();
    void onLikeAnswered(int petId, Friend::LikeResult result, int remainSeconds);

    FriendDetailsVO friend_;
    std::vector<str_FriendPet> pets_;
    std::map<int, int> petLikes_; // pet id -> likes shown
    size_t shown_ = 0;
    RefPtr<Menu> menu_;
    RefPtr<MenuItemSprite> likeButton_, nextButton_;
    RefPtr<NamePlate> petName_;
    RefPtr<LikeCount> likes_;
};

} // namespace glimbo
