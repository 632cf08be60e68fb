// The player's social account and their profile on the game server.
//
// The login, the player's own profile and the friend list come from the host's social library
// (FacebookInterface); their answers arrive through platformCallBack, for the one operation waited for.
// Once the social id and the device id are known the request header is set, the device registers (101,
// once a run: the token it hands out is kept in memory only, never saved) and the profile goes up
// (102). The header state says how current the server's copy is: 0 nothing sent yet, 2 sent,
// 3 to be sent again (the game came back from the background); a touch on the house moves it on.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Node.h"
#include "game/app/PlatformInterface.h"
#include "game/social/FriendDetailsVO.h"
#include "game/social/ServerCallback.h"
#include "game/social/ServerDocuments.h"

#include <functional>
#include <string>

namespace glimbo {

// What the social side asks of parts built later; until then each logs once that it was reached.
struct SocialLinks {
    // The trash of a friend's house as the visit opens (by the friend's social id), and cleaning it up
    // as the visit ends.
    Hook<void(const std::string& socialId)> readFriendTrash{notBuiltYet("the trash in friends' houses")};
    Hook<void()> cleanFriendTrash{notBuiltYet("cleaning up a friend's house")};
    // The server says there are new challenges.
    Hook<void()> updateChallenge{notBuiltYet("challenges")};
};

class SocialManager : public ServerCallback, public PlatformDelegate {
public:
    enum HeaderState { kHeaderNone = 0, kHeaderSent = 2, kHeaderStale = 3 };
    enum Operation {
        kOperationNone = -1,
        kOperationLogin = 0,
        kOperationFriendList = 1,
        kOperationMyProfile = 3
    };
    static constexpr int kOs = 1;
    static constexpr int kAccountType = 1;
    static constexpr const char* kRegisteredKey = "registed";

    static SocialManager* getIns();
    // Drops the instance (tests; a fresh world).
    static void purgeInstance();
    static SocialLinks& links();
    ~SocialManager() override;

    // Whether the host's social session is open ("OPENED" or "OPENED_TOKEN_UPDATED").
    static bool isLoggedIn();

    using LoginCallback = std::function<void(bool loggedIn)>;
    // The login button: `callback` hears whether it worked, while `target` is on stage.
    void loginFacebook(Node* target, LoginCallback callback);
    // The friends who play; `callback` runs once the list is in (see Friend::setRequestCallback).
    void getFriendListFromFaceBook(Node* target, std::function<void()> callback);
    void onGetMyProfile();
    void onSetHeader();
    void updateMyProfile();
    // A touch on the house: asks for the profile, or sends it again, as the header state says.
    void refreshHeader();
    // The game is back from the background: the server's copy is out of date.
    void onEnterForeground();

    int getHeaderState() const { return headerState_; }
    void setHeaderState(int state) { headerState_ = state; }
    int getPendingOperation() const { return operation_; }
    void enableWaiting(bool enabled) { waiting_ = enabled; }
    void deleteCallBack();
    str_FriendsInfo getMyProfile() const { return me_; }
    // What the profile upload (102) sends: coins, the pets, the room items in use, the best scores.
    static ProfileUpload collectProfile();

    void platformCallBack(std::string text) override;
    void onCallback(int cmdid, const char* body) override;

private:
    friend class Singleton<SocialManager>;
    SocialManager();
    void waitFor(Operation operation);
    void onLoginAnswer(const std::string& text);
    void onMyProfileAnswer(const std::string& text);
    void onFriendListAnswer(const std::string& text);
    void onRegistered(const std::string& body);
    // The player waits for the friend list and it cannot come: the wait ends with a message.
    void friendListUnavailable();

    str_FriendsInfo me_;
    int operation_ = kOperationNone;
    int headerState_ = kHeaderNone;
    bool waiting_ = false;
    bool registering_ = false;
    RefPtr<Node> loginTarget_;
    LoginCallback loginCallback_;
    RefPtr<Node> listTarget_;
    std::function<void()> listCallback_;
};

} // namespace glimbo
