// The player's friends: who of the social account's friends plays (the server's friend list, 200), the
// friend whose house is being visited (their profile, 201), likes of their pets (202) with a record of
// when each pet was last liked, and the ranking of friends by a mini-game's best score.
//
// The friends list keeps the order the social account gave; a friend the server does not know (who
// never played) is dropped from it. The list stays loaded once an answer has come, so the friends
// screen opens at once later.
//
// Likes: the record "uid_<uid>" of the key-value store holds {"<pet id>": {"lastTime": minutes}} for
// the pets of that friend the player liked; a pet can be liked again once more than 1439 minutes of the
// minute clock have passed. Each like in flight has its own receiver, so a failure is told to the one
// bar that asked.
#pragma once

#include "engine/base/Singleton.h"
#include "engine/scene/Node.h"
#include "game/social/FriendDetailsVO.h"
#include "game/social/ServerCallback.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {

struct FriendHouse;

class Friend : public Node, public ServerCallback {
public:
    static constexpr uint32_t kLikeWaitMinutes = 1439; // a like needs more than this since the last
    static constexpr const char* kLikeRecordPrefix = "uid_";

    static Friend* getIns();
    // Drops the instance (tests; a fresh world).
    static void purgeInstance();

    // ---- The friends list
    // Asks the server which of the listed friends play (200).
    void requestGetDataFriendsFromServer();
    // A friend of the social account, not yet known to the server; replaces one with the same sid.
    void insertFbData(const std::string& sid, const str_FriendsInfo& info);
    void clearList();
    bool isLoadDataFromServerComplete() const { return loaded_; }
    const std::vector<str_FriendsInfo>& getFriendsInfoList() const { return friends_; }
    // An empty record (no sid) when the friend is not listed.
    str_FriendsInfo getFriendInfoBySid(const std::string& sid) const;
    str_FriendsInfo getFriendDetailByUId(const std::string& uid) const;
    std::vector<std::string> getSocialIdList() const;

    // Called once, with nothing, when the next friend list has been answered; only while `target` is
    // on stage (a null target: always). Replaces an earlier one.
    void setRequestCallback(Node* target, std::function<void()> callback);
    // The friends screen from the house and after a login: the busy overlay goes and the list opens.
    void showFriendsLayout();
    // Whatever waited for the friends (the busy overlay, the house's friends button) stops waiting.
    static void endFriendsRequest();

    // The friends (and, with includeMe, the player with their own best score) by their best score of
    // a game, highest first, the earlier one first on a tie; a missing score counts as 0. With a
    // reference score other than -1, only scores from 95 % to 115 % of it are kept.
    std::vector<str_FriendsInfo> sortDataByGameId(int gameId, int reference, bool includeMe) const;

    // ---- Visiting
    // Opens a friend's house: the busy overlay, then their profile (201); the house shows it.
    void requestGetProfileOfFriend(const std::string& uid, const std::string& sid);
    FriendDetailsVO getDataFriend() const { return visited_; }
    const std::vector<int>& getItemList() const { return visited_.getItemList(); }
    // The visited friend's first item of a furniture type, or -1.
    int getItemByType(int type) const;
    // What the house needs to show the visited friend's house with `petId` on show.
    FriendHouse houseOfVisitedFriend(int petId) const;

    // ---- Likes
    bool canLike(int petId, const std::string& uid) const;
    enum class LikeResult {
        Liked,
        TooSoon, // the server counts the last like; the remaining seconds come with it
        Refused,
        Failed,
    };
    using LikeCallback = std::function<void(LikeResult result, int remainSeconds)>;
    // Likes one of the visited friend's pets (202); `callback` hears how it went while `asker` is on stage.
    void like(const std::string& uid, int petId, Node* asker, LikeCallback callback);
    size_t getPendingLikeCount() const { return pendingLikes_.size(); }

    void onCallback(int cmdid, const char* body) override;

private:
    class PendingLike;
    friend class Singleton<Friend>;

    Friend() = default;
    void onFriendList(const std::string& body);
    void onFriendProfile(const std::string& body);
    void onLikeReply(PendingLike* like, const std::string& body);
    // The list request ended without a list.
    void friendListFailed();
    void recordLike(const std::string& uid, int petId);

    std::vector<str_FriendsInfo> friends_;
    FriendDetailsVO visited_;
    std::vector<std::unique_ptr<PendingLike>> pendingLikes_;
    RefPtr<Node> requestTarget_;
    std::function<void()> requestCallback_;
    bool loaded_ = false;
};

} // namespace glimbo
