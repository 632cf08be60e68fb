// The friends screen, opened by the house's friends button: its own scene (tag 80) over the house.
// Logged in, a framed panel lists the friends who play, each row with the friend's picture, name,
// the level of the pet they show and their likes; touching a row opens that friend's house. Logged
// out, it offers the social login. Close and the back key go home to the player's own house.
#pragma once

#include "engine/ui/TableView.h"
#include "game/social/FriendDetailsVO.h"
#include "game/ui/TitledScreen.h"

#include <vector>

namespace glimbo {

class Scene;

class FriendLayout : public TitledScreen, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kSceneTag = 80;
    static constexpr int kTouchPriority = -1000;
    static constexpr float kRowHeight = 150;
    static constexpr const char* kTitle = "all_gui/title_friends.png";
    static constexpr const char* kPanelPicture = "all_gui/texture.png";
    static constexpr const char* kLoginButton = "all_gui/button_fb.png";
    static constexpr const char* kLoginButtonPressed = "all_gui/button_fb_select.png";
    static constexpr const char* kLevelBadge = "all_gui/bg_Level.png";
    static constexpr const char* kAvatarFrame = "all_gui/bg_ava.png";

    static RefPtr<Scene> scene(bool loggedIn);
    // The house's friends button: the list (from the last answer, or asked for behind the busy
    // overlay), or the login when the player is logged out. True: the screen is on its way.
    static bool openFromHouse(bool loggedIn);
    static RefPtr<FriendLayout> create(bool loggedIn);

    bool isLoggedInForm() const { return loggedIn_; }
    // The friends the list shows, in its order.
    const std::vector<str_FriendsInfo>& getShownFriends() const { return friends_; }
    TableView* getTable() const { return table_.get(); }
    MenuItemSprite* getLoginButton() const { return loginButton_.get(); }

    // Close (and the back key): home to the player's own house.
    void onClose() override;
    // The login button.
    void onLogin();
    // Opens the house of the friend of that row.
    void visit(size_t row);

    void onEnter() override;

    Size cellSizeForTable(TableView* table) override;
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(TableView* table) override;
    void tableCellTouched(TableView* table, TableViewCell* cell) override;
    void tableCellHighlight(TableView* table, TableViewCell* cell) override;
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override;

private:
    explicit FriendLayout(bool loggedIn) : loggedIn_(loggedIn) {}
    bool init();
    void buildList(Size visible);
    void buildLogin(Size visible);
    void onLoginAnswered(bool loggedIn);

    bool loggedIn_;
    std::vector<str_FriendsInfo> friends_;
    RefPtr<TableView> table_;
    RefPtr<MenuItemSprite> loginButton_;
    Size rowSize_;
};

} // namespace glimbo
