// The social account's answers, the request header and the player's profile on the server.
#include "game/social/SocialManager.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/FacebookInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "game/progress/WaitingLayer.h"
#include "game/social/Friend.h"
#include "game/social/HttpSender.h"
#include "game/ui/DialogUtil.h"

namespace glimbo {

namespace {

constexpr int kAnswered = 200;
constexpr size_t kShortestId = 3; // ids of two characters or fewer are not taken as ids

// {"errCode": 200, "sid": ..., "fbName": ..., "picture": {"data": {"url": ...}}}, one person.
str_FriendsInfo personOf(const rapidjson::Value& entry) {
    // Each level of the picture is optional; if one is missing the person simply has no avatar
    // address.
    str_FriendsInfo person;
    person.sid = Json::getString(entry, "sid");
    person.name = Json::getString(entry, "fbName");
    if (const rapidjson::Value* picture = Json::getObject(entry, "picture"))
        if (const rapidjson::Value* data = Json::getObject(*picture, "data"))
            person.avatarUrl = Json::getString(*data, "url");
    return person;
}

// True only for a JSON object with the expected errCode. A missing code reads as -1 and so does
// not pass, and empty text is turned away before parsing.
bool answered(const std::string& text, rapidjson::Document& out, const char* what) {
    return !text.empty() && Json::parse(text, out, what) && out.IsObject() &&
           Json::getInt(out, "errCode", -1) == kAnswered;
}

} // namespace

SocialLinks& SocialManager::links() {
    // One set of hooks for the whole program, made at the first call and handed out by reference
    // so that others can fill it in.
    static SocialLinks hooks;
    return hooks;
}

SocialManager* SocialManager::getIns() {
    return Singleton<SocialManager>::get();
}

void SocialManager::purgeInstance() {
    Singleton<SocialManager>::purge();
}

SocialManager::SocialManager() {
    setCallbackId(kOperationNone);
    // Paired with the destructor's unregisterDelegate, so the platform does not keep a pointer to
    // a manager that has been purged.
    PlatformInterface::getIns()->registerDelegate(this);
}

SocialManager::~SocialManager() {
    PlatformInterface::getIns()->unregisterDelegate(this);
}

bool SocialManager::isLoggedIn() {
    std::string status = FacebookInterface::getStatus();
    return status == "OPENED" || status == "OPENED_TOKEN_UPDATED";
}

// Remembers a single operation, in operation_ and in the callback id together. A new request
// replaces the one before it, and platformCallBack treats the next answer as belonging to the
// latest.
void SocialManager::waitFor(Operation operation) {
    operation_ = operation;
    setCallbackId(operation);
}

// Drops both waiting callbacks and lets go of their nodes. Requests under way are not stopped; a
// login answer that arrives later just finds no one to tell.
void SocialManager::deleteCallBack() {
    loginTarget_.reset();
    loginCallback_ = nullptr;
    listTarget_.reset();
    listCallback_ = nullptr;
}

// ---- The host's social account ----------------------------------------------------------------------

void SocialManager::loginFacebook(Node* target, LoginCallback callback) {
    // The node is held until the answer comes, so onLoginAnswer can still ask it whether it is
    // running.
    loginTarget_ = RefPtr<Node>(target);
    loginCallback_ = std::move(callback);
    // Set before the host is called, so that an answer arriving during the call already finds its
    // operation.
    waitFor(kOperationLogin);
    FacebookInterface::login(kOperationLogin);
}

void SocialManager::onGetMyProfile() {
    if (!isLoggedIn()) return;
    waitFor(kOperationMyProfile);
    FacebookInterface::getMyProfile(kOperationMyProfile);
}

// Can run twice for one request. The first pass stores target and callback and starts the profile
// and registration steps; onSetHeader or onRegistered then calls again, and that pass asks the
// host for the list.
void SocialManager::getFriendListFromFaceBook(Node* target, std::function<void()> callback) {
    if ((headerState_ == kHeaderNone || registering_) && isLoggedIn()) {
        // The list follows once the header is set and the device registered (it needs the token).
        listTarget_ = RefPtr<Node>(target);
        listCallback_ = std::move(callback);
        // While a registration is under way its answer brings the list request back, so no second
        // profile request is needed.
        if (!registering_) onGetMyProfile();
        return;
    }
    if (!isLoggedIn()) {
        GLIMBO_WARN("the friend list needs a social login");
        Friend::endFriendsRequest();
        return;
    }
    waitFor(kOperationFriendList);
    Friend::getIns()->setRequestCallback(target, std::move(callback));
    if (waiting_ && !WaitingControler::getIns()->isWaiting()) WaitingLayer::showOnRunningScene();
    // Released only after target has been handed on: on the second pass target is the bare pointer
    // that listTarget_ holds.
    listTarget_.reset();
    listCallback_ = nullptr;
    FacebookInterface::getFriendsList(kOperationFriendList);
}

void SocialManager::platformCallBack(std::string text) {
    int operation = operation_;
    // Cleared before the handlers run, because they may start the next operation. A profile answer
    // can lead straight to a friend list request, and clearing afterwards would wipe out that one.
    waitFor(kOperationNone);
    switch (operation) {
    case kOperationLogin:
        onLoginAnswer(text);
        break;
    case kOperationMyProfile:
        onMyProfileAnswer(text);
        break;
    case kOperationFriendList:
        onFriendListAnswer(text);
        break;
    default:
        GLIMBO_WARN("a social answer that nothing waits for: %s", text.c_str());
        break;
    }
}

void SocialManager::onLoginAnswer(const std::string& text) {
    LoginCallback callback = std::move(loginCallback_);
    RefPtr<Node> target = std::move(loginTarget_);
    // A moved-from std::function has no specified content, so it is emptied explicitly. This
    // happens before the callback runs, which leaves a login started from inside it intact.
    loginCallback_ = nullptr;
    // A login without a target counts as on stage; a target that has left the running scene is not
    // called back.
    bool onStage = !target || target->isRunning();
    // The account's status decides success, and the answer's text is looked at only when the
    // status says not logged in.
    if (isLoggedIn()) {
        if (callback && onStage) callback(true);
    } else if (text == "CLOSED_LOGIN_FAILED") {
        if (callback && onStage) callback(false);
        DialogUtil::showDialog(
            ConfigLoader::getInstance()->CFS("m_74", "The login did not work. Please try again."),
            [](Node* button) { WaitingControler::getIns()->connectionFail(button); }, nullptr,
            DialogUtil::kOk);
    }
}

void SocialManager::onMyProfileAnswer(const std::string& text) {
    rapidjson::Document answer;
    if (!answered(text, answer, "social profile")) {
        GLIMBO_WARN("the social account gave no profile");
        friendListUnavailable();
        return;
    }
    str_FriendsInfo person = personOf(answer);
    // The uid is not part of the host's answer; onSetHeader fills it in from the device.
    me_.sid = person.sid;
    me_.name = person.name;
    me_.avatarUrl = person.avatarUrl;
    onSetHeader();
}

void SocialManager::onFriendListAnswer(const std::string& text) {
    rapidjson::Document answer;
    const rapidjson::Value* list = nullptr;
    if (answered(text, answer, "social friend list")) list = Json::getArray(answer, "friendsList");
    // Covers both an answer that was not accepted and one without the array.
    if (!list) {
        GLIMBO_WARN("the social account gave no friend list");
        Friend::getIns()->setRequestCallback(nullptr, nullptr);
        Friend::endFriendsRequest();
        return;
    }
    Friend* friends = Friend::getIns();
    // The old friends are cleared only once a new list is in hand, so a failed answer leaves them
    // in place.
    friends->clearList();
    for (const rapidjson::Value& entry : list->GetArray()) {
        str_FriendsInfo person = personOf(entry);
        // The social id is the key the entry is stored under, so a person without one is left out.
        if (!person.sid.empty()) friends->insertFbData(person.sid, person);
    }
    friends->requestGetDataFriendsFromServer();
}

void SocialManager::friendListUnavailable() {
    // A profile can also be fetched just to refresh the header. With no list request waiting,
    // there is none to end.
    if (!listCallback_) return;
    listTarget_.reset();
    listCallback_ = nullptr;
    Friend::endFriendsRequest();
}

// ---- The server's copy ------------------------------------------------------------------------------

void SocialManager::onSetHeader() {
    std::string device = PlatformInterface::getIns()->getDeviceID();
    me_.uid = device;
    if (me_.sid.size() < kShortestId || device.size() < kShortestId) {
        // The host's next answer would be the same: the next touch on the house asks again.
        GLIMBO_WARN("the social id or the device id is too short for the game server");
        headerState_ = kHeaderNone;
        friendListUnavailable();
        return;
    }
    // The header is already out, so a repeated profile answer does not upload or register again.
    if (headerState_ == kHeaderSent) return;
    HttpSender* sender = HttpSender::getInst();
    sender->setHeader(device, kOs, kAccountType, me_.sid);
    headerState_ = kHeaderSent;
    if (!sender->getHeader().token.empty()) {
        updateMyProfile();
        // The callback is passed as a copy, since the called method empties the member. With the
        // header sent and no registration running, this call gets past the storing branch.
        if (listCallback_) getFriendListFromFaceBook(listTarget_.get(), listCallback_);
    } else if (!registering_) {
        // Everything else carries the token registration hands out: the rest follows its answer.
        registering_ = true;
        sender->sendUserRegister(this);
    }
}

void SocialManager::updateMyProfile() {
    // Without both ids the host's profile is fetched first, and its answer goes on to onSetHeader.
    if (me_.sid.size() < kShortestId || me_.uid.size() < kShortestId) {
        onGetMyProfile();
        return;
    }
    headerState_ = kHeaderSent;
    HttpSender::getInst()->sendUpdateProfile(collectProfile(), this);
}

void SocialManager::refreshHeader() {
    if (!HttpSender::getInst()->hasServer()) return;
    // No header means starting from the host's profile; a stale one only needs the profile
    // uploaded again. A header already sent needs nothing.
    if (headerState_ == kHeaderNone)
        onGetMyProfile();
    else if (headerState_ == kHeaderStale)
        updateMyProfile();
}

void SocialManager::onEnterForeground() {
    // Only a sent header turns stale. One that was never set stays so, and still goes through the
    // full path at the next refreshHeader.
    if (headerState_ == kHeaderSent) headerState_ = kHeaderStale;
}

ProfileUpload SocialManager::collectProfile() {
    ProfileUpload upload;
    upload.gold = UserVO::getGold();
    upload.currentPet = PetVO::getIns()->getMyPetUsing();
    for (const str_PetInfo& pet : UserVO::getPetList())
        upload.pets.push_back({pet.id, pet.name, pet.exp, pet.like});
    upload.items = UserVO::getItemListUsing();
    // Games that are not ranked are left out of the upload, whatever their score.
    for (const st_GameIconInfo& game : st_GameIconInfo::getGameIconInfo())
        if (game.ranked) upload.minigames.push_back({game.gameId, MiniGameScoreVO::getScore(game.gameId)});
    return upload;
}

void SocialManager::onRegistered(const std::string& body) {
    // Must come first: while registering_ is true, getFriendListFromFaceBook would only store the
    // list request again and return.
    registering_ = false;
    ServerReply reply(body);
    // A failed request, a refusal and an answer without a token all leave this empty and take the
    // same way out.
    std::string token = reply.isAnswer() ? Json::getString(reply.document(), "token") : std::string();
    if (token.empty()) {
        if (reply.errorcode()) HttpSender::showRefusal(*reply.errorcode(), ServerCommand::kRegister);
        headerState_ = kHeaderNone; // a later touch on the house tries again
        // The connection message appears only if a list is being waited for and the server gave no
        // refusal of its own. It must precede friendListUnavailable, which clears listCallback_.
        if (listCallback_ && !reply.errorcode())
            DialogUtil::showDialog(ConfigLoader::getInstance()->CFS(
                                       "m_71", "No network connection. Please check it and try again."),
                                   nullptr, nullptr, DialogUtil::kOk);
        friendListUnavailable();
        return;
    }
    // The token is set before the profile and the friend list are requested, since both rely on
    // it.
    HttpSender::getInst()->setToken(token);
    KeyValueStore::getInstance()->setBoolForKey(kRegisteredKey, true);
    updateMyProfile();
    if (listCallback_) getFriendListFromFaceBook(listTarget_.get(), listCallback_);
}

void SocialManager::onCallback(int cmdid, const char* body) {
    // Registration is taken out before the common refusal check, because its refusal must also
    // reset the header state and end a waiting list request.
    if (cmdid == ServerCommand::kRegister) {
        onRegistered(body);
        return;
    }
    ServerReply reply(body);
    if (reply.errorcode()) {
        HttpSender::showRefusal(*reply.errorcode(), cmdid);
        return;
    }
    // A failed request has no error code and is no answer either, so it passes both tests and ends
    // here without a message.
    if (cmdid == ServerCommand::kUpdateProfile && reply.isAnswer() && Json::getBool(reply.document(), "hNC"))
        links().updateChallenge();
}

} // namespace glimbo
