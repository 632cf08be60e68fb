// Sending the game server's commands, timing them out and handing their replies back.
#include "game/social/DefaultInterface.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/data/ConfigLoader.h"
#include "game/progress/WaitingLayer.h"
#include "game/rooms/RoomNavigator.h"
#include "game/social/ServerDocuments.h"
#include "game/ui/DialogUtil.h"

#include <algorithm>

namespace glimbo {

RefPtr<DefaultInterface> DefaultInterface::create() {
    return RefPtr<DefaultInterface>(new DefaultInterface());
}

DefaultInterface::~DefaultInterface() {
    // The client drops this listener's requests by itself; the timers hold this node, so none is left.
    HttpClient::getInstance()->cancelRequestsFor(this);
}

// An empty base stays empty, because makeRequest reads that as "no server is set". Otherwise the
// closing slash lets requestUrl append the command's path directly.
void DefaultInterface::setServerAddress(const std::string& base) {
    base_ = base;
    if (!base_.empty() && base_.back() != '/') base_ += '/';
}

// Only the document is escaped; the base goes in as it was set and the command as a decimal
// number.
std::string DefaultInterface::requestUrl(int cmdid, const std::string& document) const {
    return base_ + "petapi?cmdid=" + std::to_string(cmdid) + "&param=" + HttpClient::escape(document);
}

// Serials are not reused within one object, so each request has a timer of its own: serial 7 gives
// "timeout7".
std::string DefaultInterface::timerKey(uint64_t serial) {
    return "timeout" + std::to_string(serial);
}

// Files the request in pending_ under a fresh serial, sends it and starts its timer. From then on
// onResponse and onTimeout compete for the entry, and take lets the first of them have it.
void DefaultInterface::makeRequest(int cmdid, const std::string& document, Ref* target,
                                   ReplyCallback callback) {
    Pending entry;
    entry.serial = nextSerial_++;
    entry.cmdid = cmdid;
    entry.target = RefPtr<Ref>(target);
    entry.callback = std::move(callback);

    HttpRequest request(base_.empty() ? std::string() : requestUrl(cmdid, document));
    request.setTag(std::to_string(cmdid));
    request.setConnectTimeout(kConnectTimeout);
    request.setTimeout(kTimeout); // the transfer's own limit, in real time; the game's timer is below
    request.setListener(this);
    // The serial is copied out before the entry is moved into the list. The callbacks carry this
    // number and no pointer to the entry, since entries shift in the vector as others are added or
    // removed.
    uint64_t serial = entry.serial;
    request.setCallback([this, serial](HttpResponse& response) { onResponse(serial, response); });
    if (base_.empty()) GLIMBO_WARN("no game server is set: command %d cannot be sent", cmdid);
    pending_.push_back(std::move(entry));
    pending_.back().request = HttpClient::getInstance()->send(request);

    Director::getInstance()->getScheduler()->scheduleOnce([this, serial](float) { onTimeout(serial); }, this,
                                                          static_cast<float>(kTimeout), timerKey(serial));
}

// Whoever takes the entry ends the request. A second caller with the same serial gets false and
// must do nothing, which is what keeps the sender from being told twice. The timer is stopped
// here, so an answered request leaves none running.
bool DefaultInterface::take(uint64_t serial, Pending& out) {
    auto found = std::find_if(pending_.begin(), pending_.end(),
                              [serial](const Pending& entry) { return entry.serial == serial; });
    if (found == pending_.end()) return false;
    out = std::move(*found);
    pending_.erase(found);
    Director::getInstance()->getScheduler()->unschedule(timerKey(serial), this);
    return true;
}

void DefaultInterface::onResponse(uint64_t serial, HttpResponse& response) {
    Pending entry;
    // No entry means that the request timed out or was cancelled before this response came.
    if (!take(serial, entry)) return;
    RefPtr<DefaultInterface> keep(this); // a sender may drop the last reference while it is told
    if (response.statusCode == 200 && response.succeeded) {
        entry.state = State::Answered;
        entry.body.assign(response.body.begin(), response.body.end());
        // The sender reads the body first and only then is it checked for server trouble. The
        // callback gets it as a const reference, so it is still whole for the check.
        deliver(entry);
        ServerReply reply(entry.body);
        if (reply.errorcode() == ServerError::kServerTrouble)
            DialogUtil::showDialog(ConfigLoader::getInstance()->CFS(
                                       "m_80", "The game server is having trouble. Please try again later."),
                                   nullptr, nullptr, DialogUtil::kOk);
        return;
    }
    GLIMBO_WARN("game server command %d failed: %s", entry.cmdid, response.error.c_str());
    entry.state = State::Failed;
    // On a failure the order is the other way round: the message comes before the callback, whose
    // body is still the empty one of a fresh entry.
    tellPlayerOfFailure(entry.cmdid, response.statusCode);
    deliver(entry);
}

void DefaultInterface::onTimeout(uint64_t serial) {
    Pending entry;
    if (!take(serial, entry)) return;
    RefPtr<DefaultInterface> keep(this);
    // take has already removed the entry from the list, so its request id is read from the local
    // copy.
    HttpClient::getInstance()->cancel(entry.request);
    GLIMBO_WARN("game server command %d had no answer within %g s", entry.cmdid, kTimeout);
    entry.state = State::Failed;
    // There is no HTTP status for a timeout, so the message shows 0.
    tellPlayerOfFailure(entry.cmdid, 0);
    deliver(entry);
}

void DefaultInterface::deliver(Pending& entry) {
    if (entry.callback) entry.callback(entry.cmdid, entry.body);
}

void DefaultInterface::tellPlayerOfFailure(int cmdid, long status) {
    if (cmdid == ServerCommand::kRegister || cmdid == ServerCommand::kUpdateProfile) return;
    if (cmdid == ServerCommand::kFriendList) {
        // The house asks for its friends on its own as well; only the player's own asking is answered
        // with a message, once.
        RoomNavigator* house = RoomNavigator::getInst();
        if (!house || house->getIsAutoRequestDataFriends()) return;
        // With the flag set, further failures of the friend list return above without a message.
        house->setIsAutoRequestDataFriends(true);
    }
    std::string message =
        ConfigLoader::getInstance()->CFS("m_71", "No network connection. Please check it and try again.");
    // The text's own closing full stops go, so that the joined message has just one before the
    // error: "...try again." becomes "...try again. Error 200#0" for command 200 without a status.
    while (!message.empty() && message.back() == '.')
        message.pop_back();
    message += ". Error " + std::to_string(cmdid) + "#" + std::to_string(status);
    DialogUtil::showDialog(
        message, [](Node* button) { WaitingControler::getIns()->connectionFail(button); }, nullptr,
        DialogUtil::kOk);
}

// Transfer and timer are both stopped for each entry before the list is cleared. Clearing also
// lets go of the held targets.
void DefaultInterface::cancelAll() {
    for (const Pending& entry : pending_) {
        HttpClient::getInstance()->cancel(entry.request);
        Director::getInstance()->getScheduler()->unschedule(timerKey(entry.serial), this);
    }
    pending_.clear();
}

} // namespace glimbo
