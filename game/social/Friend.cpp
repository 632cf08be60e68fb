// The friends list, the visited friend, likes and the ranking.
#include "game/social/Friend.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/SceneManager.h"
#include "game/data/DateTimeUtil.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "game/progress/WaitingLayer.h"
#include "game/rooms/RoomNavigator.h"
#include "game/social/FriendLayout.h"
#include "game/social/HttpSender.h"
#include "game/social/SocialManager.h"

#include <algorithm>

namespace glimbo {

namespace {

int scoreOf(const str_FriendsInfo& info, int gameId) {
    auto found = info.scores.find(gameId);
    return found == info.scores.end() ? 0 : found->second;
}

} // namespace

// One like in flight and who asked for it.
class Friend::PendingLike : public ServerCallback {
public:
    // Takes its own copy of the visited friend, because the player may be in another house when
    // the reply comes.
    PendingLike(Friend* owner, FriendDetailsVO friendDetails, std::string uid, int petId, Node* asker,
                LikeCallback callback)
        : owner_(owner), details(std::move(friendDetails)), uid(std::move(uid)), petId(petId), asker(asker),
          callback(std::move(callback)) {}

    // onLikeReply destroys this object before it returns, so nothing may use a member after the
    // call.
    void onCallback(int, const char* body) override { owner_->onLikeReply(this, body); }

    // An asker that has left the stage is not told, as its callback may work on a screen that is
    // gone. Without an asker the callback is called regardless.
    void tell(LikeResult result, int remainSeconds) const {
        if (callback && (!asker || asker->isRunning())) callback(result, remainSeconds);
    }

private:
    Friend* owner_;

public:
    FriendDetailsVO details; // the visited friend as they were when the like was sent
    std::string uid;
    int petId;
    // Held so that the node still exists when tell asks whether it is running.
    RefPtr<Node> asker;
    LikeCallback callback;
};

void Friend::endFriendsRequest() {
    WaitingControler::getIns()->waitingComplete();
    if (RoomNavigator* house = RoomNavigator::getInst()) house->friendsRequestEnded();
}

Friend* Friend::getIns() {
    return Singleton<Friend>::get();
}

void Friend::purgeInstance() {
    Singleton<Friend>::purge();
}

// ---- The friends list ----------------------------------------------------------------------------

void Friend::insertFbData(const std::string& sid, const str_FriendsInfo& info) {
    // The sid argument wins over the one in the record. A friend already listed is replaced in
    // place, so the order of the list does not change.
    str_FriendsInfo entry = info;
    entry.sid = sid;
    auto found = std::find_if(friends_.begin(), friends_.end(),
                              [&sid](const str_FriendsInfo& listed) { return listed.sid == sid; });
    if (found != friends_.end())
        *found = std::move(entry);
    else
        friends_.push_back(std::move(entry));
}

void Friend::clearList() {
    friends_.clear();
}

str_FriendsInfo Friend::getFriendInfoBySid(const std::string& sid) const {
    for (const str_FriendsInfo& info : friends_)
        if (info.sid == sid) return info;
    return {};
}

// Entries the server has not named yet may have an empty uid, so an empty uid is never taken as a
// match.
str_FriendsInfo Friend::getFriendDetailByUId(const std::string& uid) const {
    for (const str_FriendsInfo& info : friends_)
        if (!uid.empty() && info.uid == uid) return info;
    return {};
}

std::vector<std::string> Friend::getSocialIdList() const {
    std::vector<std::string> ids;
    ids.reserve(friends_.size());
    for (const str_FriendsInfo& info : friends_)
        ids.push_back(info.sid);
    return ids;
}

// The answer comes back through onCallback as kFriendList and goes on to onFriendList.
void Friend::requestGetDataFriendsFromServer() {
    HttpSender::getInst()->sendGetList(getSocialIdList(), this);
}

void Friend::setRequestCallback(Node* target, std::function<void()> callback) {
    requestTarget_ = RefPtr<Node>(target);
    requestCallback_ = std::move(callback);
}

void Friend::showFriendsLayout() {
    endFriendsRequest();
    Scene* running = Director::getInstance()->getRunningScene();
    // A friends screen already on top is popped first, so that two of them are not stacked.
    if (running && running->getTag() == FriendLayout::kSceneTag) SceneManager::getIns()->pop();
    SceneManager::getIns()->push(FriendLayout::scene(true).get());
}

// Merges the server's answer into the list by sid, drops the friends still unknown, then hands
// over to the waiting callback. Listed friends keep their name and picture, which the server's
// answer does not touch; a sid that is not listed is ignored.
void Friend::onFriendList(const std::string& body) {
    ServerReply reply(body);
    if (!reply.isAnswer()) {
        // Only a reply that carries an error code is shown as a refusal; an empty body passes
        // without a message here.
        if (reply.errorcode()) HttpSender::showRefusal(*reply.errorcode(), ServerCommand::kFriendList);
        friendListFailed();
        return;
    }
    for (const FriendInfoReply& known : ReplyReader::friendInfo(reply.document())) {
        for (str_FriendsInfo& info : friends_) {
            if (info.sid != known.sid) continue;
            info.uid = known.uid;
            info.like = known.like;
            info.pet.id = known.pet.id;
            info.pet.name = known.pet.name;
            info.pet.exp = known.pet.exp;
            info.pet.like = known.pet.like;
            info.scores = known.games;
            info.noAccount = false;
        }
    }
    // With A, B and C freshly inserted and a reply naming A and C, only B still has noAccount set
    // and goes. An entry named by an earlier reply keeps its cleared flag and stays.
    std::erase_if(friends_, [](const str_FriendsInfo& info) { return info.noAccount; });
    loaded_ = true;

    // Callback and target move into locals before the call, so each is used once and the callback
    // can register a new one without it being wiped afterwards.
    std::function<void()> callback = std::move(requestCallback_);
    RefPtr<Node> target = std::move(requestTarget_);
    requestCallback_ = nullptr;
    // A callback that runs takes over ending the wait, as showFriendsLayout does. If there is
    // none, or its target is off stage, the wait has to end here or the busy overlay would stay.
    if (callback && (!target || target->isRunning()))
        callback();
    else
        endFriendsRequest();
}

void Friend::friendListFailed() {
    // Friends the server has not answered for are not shown: their house could not be opened.
    std::erase_if(friends_, [](const str_FriendsInfo& info) { return info.noAccount; });
    // The waiting callback is dropped without being called, so a later list does not set off an
    // old request. loaded_ stays as it was: an earlier answer still counts.
    requestCallback_ = nullptr;
    requestTarget_.reset();
    endFriendsRequest();
}

// ---- Ranking --------------------------------------------------------------------------------------

std::vector<str_FriendsInfo> Friend::sortDataByGameId(int gameId, int reference, bool includeMe) const {
    // Works on a copy, so ranking leaves the order of friends_ alone.
    std::vector<str_FriendsInfo> ranked = friends_;
    if (includeMe) {
        str_FriendsInfo me = SocialManager::getIns()->getMyProfile();
        // The player's score is taken from the local best score and overrides whatever the profile
        // holds for this game.
        me.scores[gameId] = MiniGameScoreVO::getScore(gameId);
        ranked.push_back(std::move(me));
    }
    if (reference != -1) {
        // In whole numbers: 115 % of 100 is 115 exactly, which a float product misses.
        int64_t low = 95LL * reference, high = 115LL * reference;
        // Scores are scaled by 100 to compare with the limits. For a reference of 100 these are
        // 9500 and 11500, so 95 and 115 are kept while 94 and 116 go. A reference of 0 keeps only
        // scores of 0.
        std::erase_if(ranked, [&](const str_FriendsInfo& info) {
            int64_t scaled = 100LL * scoreOf(info, gameId);
            return scaled < low || scaled > high;
        });
    }
    // The stable sort keeps the list's order on a tie. The player was appended last and so comes
    // after friends with an equal score.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [gameId](const str_FriendsInfo& a, const str_FriendsInfo& b) {
                         return scoreOf(a, gameId) > scoreOf(b, gameId);
                     });
    return ranked;
}

// ---- Visiting -------------------------------------------------------------------------------------

void Friend::requestGetProfileOfFriend(const std::string& uid, const std::string& sid) {
    if (!WaitingControler::getIns()->isWaiting()) WaitingLayer::showOnRunningScene();
    // Both ids are noted when asking, because onFriendProfile does not take them from the reply;
    // the house and the trash lookup use them later.
    visited_.setUID(uid);
    visited_.setSocialID(sid);
    HttpSender::getInst()->sendGetProfile(uid, this);
}

void Friend::onFriendProfile(const std::string& body) {
    ServerReply reply(body);
    FriendProfileReply profile;
    if (!reply.isAnswer() || !ReplyReader::friendProfile(reply.document(), profile)) {
        if (reply.errorcode()) HttpSender::showRefusal(*reply.errorcode(), ServerCommand::kFriendProfile);
        WaitingControler::getIns()->waitingComplete(); // the friends screen stays
        return;
    }
    visited_.setGold(profile.gold);
    visited_.setPetUsing(profile.currentPet);
    // visited_ is reused from visit to visit, so items and pets are emptied before the new ones
    // are added. Otherwise the last friend's would show up in this house.
    visited_.clearItemList();
    for (int item : profile.items)
        visited_.pushItemToList(item);
    visited_.clearPetInfoList();
    for (const FriendInfoReply::Pet& pet : profile.pets) {
        // A pet without a name is left out, so it cannot be paged to in the visiting bar.
        if (pet.name.empty()) continue;
        str_FriendPet shown;
        shown.id = pet.id;
        shown.name = pet.name;
        shown.exp = pet.exp;
        shown.like = pet.like;
        // The needs are drawn once per profile and stored with the pet, so they stay the same
        // while the player pages through the pets.
        for (int& need : shown.needs)
            need = static_cast<int>(Random::between(0, 100));
        if (pet.id == profile.currentPet) visited_.setExp(pet.exp);
        visited_.pushPetInfoToList(shown);
    }

    WaitingControler::getIns()->waitingComplete();
    Scene* running = Director::getInstance()->getRunningScene();
    // The friends screen goes before the house is told of the visit. By now visited_ is complete,
    // which houseOfVisitedFriend relies on.
    if (running && running->getTag() == FriendLayout::kSceneTag) SceneManager::getIns()->pop();
    if (RoomNavigator* house = RoomNavigator::getInst())
        house->onVisitFriends(houseOfVisitedFriend(profile.currentPet));
    SocialManager::links().readFriendTrash(visited_.getSocialID());
}

// The type is the item id without its last two digits: item 312 is of type 3. With several of one
// type, the first in the profile's order counts.
int Friend::getItemByType(int type) const {
    for (int item : visited_.getItemList())
        if (item / 100 == type) return item;
    return -1;
}

// Puts the house together from visited_ and, for the name alone, the friends list. A friend who is
// not listed gives an empty name, and an unknown pet leaves experience and needs at the defaults
// of FriendHouse.
FriendHouse Friend::houseOfVisitedFriend(int petId) const {
    FriendHouse house;
    house.socialId = visited_.getSocialID();
    house.name = getFriendInfoBySid(house.socialId).name;
    house.gold = visited_.getGold();
    house.items = visited_.getItemList();
    house.petUsing = petId;
    if (const str_FriendPet* pet = visited_.getPetInfoById(petId)) {
        house.petExp = pet->exp;
        for (size_t i = 0; i < house.petNeeds.size(); ++i)
            house.petNeeds[i] = static_cast<float>(pet->needs[i]);
    }
    return house;
}

// ---- Likes ----------------------------------------------------------------------------------------

bool Friend::canLike(int petId, const std::string& uid) const {
    std::string record = KeyValueStore::getInstance()->getStringForKey(kLikeRecordPrefix + uid);
    rapidjson::Document liked;
    if (record.empty() || !Json::parse(record, liked, "like record") || !liked.IsObject()) return true;
    const rapidjson::Value* pet = Json::getObject(liked, std::to_string(petId).c_str());
    if (!pet || !pet->HasMember("lastTime")) return true;
    int64_t last = Json::getInt64(*pet, "lastTime");
    // The comparison is strict: after 1439 minutes the answer is still no, after 1440 it is yes.
    return DateTimeUtil::subtraction(last) > kLikeWaitMinutes;
}

void Friend::like(const std::string& uid, int petId, Node* asker, LikeCallback callback) {
    // The receiver is held by a unique_ptr, so the raw pointer given to the sender stays good when
    // the vector grows or other likes are removed.
    pendingLikes_.push_back(
        std::make_unique<PendingLike>(this, visited_, uid, petId, asker, std::move(callback)));
    HttpSender::getInst()->sendFriendLike(uid, petId, pendingLikes_.back().get());
}

// Called only for a like the server has accepted, so a failed one does not block the next try in
// canLike.
void Friend::recordLike(const std::string& uid, int petId) {
    KeyValueStore& store = *KeyValueStore::getInstance();
    std::string key = kLikeRecordPrefix + uid;
    rapidjson::Document old;
    std::string saved = store.getStringForKey(key);
    bool existed = !saved.empty() && Json::parse(saved, old, "like record") && old.IsObject();
    Json::Builder record;
    if (existed) {
        // The record is built anew, so the times of this friend's other pets have to be copied
        // over or one like would forget them all. Members without a "lastTime" are left behind.
        for (const auto& member : old.GetObject()) {
            if (!member.value.IsObject() || !member.value.HasMember("lastTime")) continue;
            Json::Builder when;
            when.set("lastTime", Json::getInt64(member.value, "lastTime"));
            record.set(member.name.GetString(), when.value());
        }
    }
    Json::Builder now;
    now.set("lastTime", static_cast<int64_t>(DateTimeUtil::getCurrentTimeInLocal()));
    record.set(std::to_string(petId), now.value());
    store.setStringForKey(key, record.str());
}

void Friend::onLikeReply(PendingLike* like, const std::string& body) {
    // The pointer is only compared until it is found in the list, so one that is no longer pending
    // is ignored without being read.
    auto found =
        std::find_if(pendingLikes_.begin(), pendingLikes_.end(),
                     [like](const std::unique_ptr<PendingLike>& pending) { return pending.get() == like; });
    if (found == pendingLikes_.end()) return;
    std::unique_ptr<PendingLike> done = std::move(*found); // goes when this reply is dealt with
    pendingLikes_.erase(found);

    ServerReply reply(body);
    if (reply.isAnswer()) {
        // The ids in the reply come first; those noted when the like was sent fill in where the
        // reply has none.
        std::string uid = ReplyReader::uidOf(reply.document(), "uid");
        int petId = Json::getInt(reply.document(), "petid", done->petId);
        if (uid.empty()) uid = done->uid;
        recordLike(uid, petId);
        for (str_FriendsInfo& info : friends_)
            if (info.uid == uid) ++info.like;
        // The player may have gone on to another friend meanwhile, so the visited pets are changed
        // only if the uid still matches.
        if (visited_.getUID() == uid) visited_.addLikeToPet(petId); // the collection shows it too
        done->tell(LikeResult::Liked, 0);
    } else if (reply.errorcode() == ServerError::kLikedToday) {
        // No refusal is shown for this code: the asker gets the remaining seconds and words the
        // message itself.
        done->tell(LikeResult::TooSoon, Json::getInt(reply.document(), "remain"));
    } else if (reply.errorcode()) {
        HttpSender::showRefusal(*reply.errorcode(), ServerCommand::kFriendLike);
        done->tell(LikeResult::Refused, 0);
    } else {
        // Neither an answer nor an error code, as with the empty body of a failed request.
        done->tell(LikeResult::Failed, 0);
    }
}

// ---- Replies --------------------------------------------------------------------------------------

void Friend::onCallback(int cmdid, const char* body) {
    switch (cmdid) {
    case ServerCommand::kFriendList:
        onFriendList(body);
        break;
    case ServerCommand::kFriendProfile:
        onFriendProfile(body);
        break;
    default:
        GLIMBO_WARN("friends: a reply to command %d was not asked for", cmdid);
        break;
    }
}

} // namespace glimbo
