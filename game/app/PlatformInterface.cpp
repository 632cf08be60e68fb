/*
 * Turns the game's requests into numbered messages for the host and routes the answers back by
 * command number or callback id. Coin purchases wait in a queue that answerPayment checks before
 * it credits anything; big sales have no queue. Both end in finishPurchase, which shows a message
 * and then calls the screen that asked. There is one callback slot for both kinds, so the next
 * accepted answer of either kind takes it. Delegates are held as plain pointers and must
 * unregister before they are destroyed.
 */
#include "game/app/PlatformInterface.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/ModelLocator.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/shop/GetCoinVO.h"

#include <algorithm>

namespace glimbo {

namespace {
const char* const kPaymentKey = "payment";
constexpr int kShareCallbackId = 12312;

// Text that does not parse becomes an empty object, so the lookups that follow find no field: a
// purchase answer then reads as packId -1, a failure.
rapidjson::Document parseAnswer(const std::string& text, const char* what) {
    rapidjson::Document doc;
    if (!Json::parse(text, doc, what)) doc.SetObject();
    return doc;
}
} // namespace

PlatformInterface* PlatformInterface::getIns() {
    return Singleton<PlatformInterface>::get();
}

void PlatformInterface::purgeInstance() {
    Singleton<PlatformInterface>::purge();
}

PlatformInterface::PlatformInterface() = default;

Hook<void(const std::string& text, std::function<void()> onOk)>& PlatformInterface::messageBox() {
    // A handler put in this hook must test onOk before calling it, because the share message
    // passes none.
    static Hook<void(const std::string&, std::function<void()>)> show{
        [](const std::string& text, std::function<void()> onOk) {
            GLIMBO_LOG("message: %s", text.c_str());
            if (onOk) onOk();
        }};
    return show;
}

bool PlatformInterface::advertsAllowed() const {
    // answerPayment sets this key when a coin pack is credited; from then on neither interstitial
    // nor banner commands are sent.
    return !KeyValueStore::getInstance()->getBoolForKey(kPaymentKey);
}

// ---- Commands --------------------------------------------------------------------------------

void PlatformInterface::callOutPayment(int pack) {
    // Queued before sending, because a host that answers from inside the call would otherwise find
    // no purchase waiting and be refused.
    askedPacks_.push_back(pack);
    send(kCmdPayment, pack, "GLMB");
}

void PlatformInterface::callOutCheckNetworkConnection() {
    send(kCmdNetwork);
}

bool PlatformInterface::callOutIsNetworkAvailible() {
    GLIMBO_LOG("callOutIsNetworkAvailible before %d", networkAvailable_);
    callOutCheckNetworkConnection();
    GLIMBO_LOG("callOutIsNetworkAvailible %d", networkAvailable_);
    // This is the fresh state only if the host answered during the call above; otherwise it is the
    // last known one, which starts as false.
    return networkAvailable_;
}

void PlatformInterface::setWakeLock(int mode) {
    send(kCmdWakeLock, mode);
}

void PlatformInterface::pushNotification(int slot, long seconds, const std::string& text) {
    send(kCmdPushNotification, slot, seconds, text);
}

void PlatformInterface::callOutWeb(const std::string& url) {
    send(kCmdWeb, url);
}

void PlatformInterface::callOutBigSale(int pet, float price) {
    send(kCmdBigSale, pet, static_cast<double>(price));
}

void PlatformInterface::showInterstitialAdmob() {
    if (advertsAllowed()) send(kCmdInterstitial);
}

void PlatformInterface::setBannerAdmobVisible(bool visible, int place) {
    if (advertsAllowed()) send(kCmdBanner, visible, place);
}

void PlatformInterface::callOutAnalyticScene(int scene) {
    static const char* const names[] = {"living",   "kitchen",   "bath",    "bed",
                                        "shopFood", "shopDecor", "shopPet", "sceneGame"};
    // Guards the lookup in the eight names: -1 and 8 are logged and nothing is sent.
    if (scene < 0 || scene >= static_cast<int>(std::size(names))) {
        GLIMBO_WARN("no analytics name for scene %d", scene);
        return;
    }
    send(kCmdAnalyticScene, names[scene]);
}

void PlatformInterface::callOutAnalyticAction(int id, const std::string& text, int a, int b) {
    // Since -1 means left out, a real -1 cannot be sent. With only b given, it moves up to the
    // place after the text: a = -1, b = 5 sends the text and 5.
    if (a == -1 && b == -1)
        send(id, text);
    else if (b == -1)
        send(id, text, a);
    else if (a == -1)
        send(id, text, b);
    else
        send(id, text, a, b);
}

// ---- Answers ---------------------------------------------------------------------------------

void PlatformInterface::callIn(int command, const std::string& text) {
    switch (command) {
    case kCmdQuit:
        if (Application* app = Application::getInstance()) app->quit();
        break;
    case kCmdPayment:
        answerPayment(text);
        break;
    case kCmdOrientation:
        // The listener is a plain pointer, so its owner has to clear it with
        // setRotationListener(nullptr) before it goes.
        if (rotationListener_) rotationListener_->onRotationDone(text);
        break;
    case kCmdNetwork:
        // The match is exact: "true" or "1" would count as offline.
        networkAvailable_ = text == "True";
        break;
    case kCmdDeviceId:
        deviceId_ = Json::getString(parseAnswer(text, "device id answer"), "deviceID");
        break;
    case kCmdBigSale:
        answerBigSale(text);
        break;
    default:
        ModelLocator::onUnknownAnswer(command, text);
        break;
    }
}

// The target is held by reference until its answer has been dealt with, so finishPurchase can
// still ask whether it is running. With a null target that test is skipped and the callback is
// called anyway.
void PlatformInterface::setCallBackFc(Node* target, PurchaseCallback callback) {
    purchaseTarget_ = target;
    purchaseCallback_ = std::move(callback);
}

void PlatformInterface::answerPayment(const std::string& text) {
    if (askedPacks_.empty()) {
        GLIMBO_WARN("the store answered a purchase that was never asked for (%s): refused", text.c_str());
        return;
    }
    int pack = Json::getInt(parseAnswer(text, "purchase answer"), "packId", -1);
    // An unlisted pack is turned into a failure and so uses up the oldest request: with 2 and 5
    // waiting, an answer for an unlisted 99 takes 2 off the queue.
    if (pack != -1 && !GetCoinVO::GetIns()->hasPack(pack)) {
        GLIMBO_WARN("the store answered pack %d, which is not on sale: nothing credited", pack);
        pack = -1;
    }
    // A success answers the purchase of its pack; a failure names none, so it answers the oldest.
    auto asked = pack == -1 ? askedPacks_.begin() : std::find(askedPacks_.begin(), askedPacks_.end(), pack);
    if (asked == askedPacks_.end()) {
        GLIMBO_WARN("the store answered pack %d, which is not waiting for an answer: refused", pack);
        return;
    }
    // Erased before anything is credited, so an answer that comes in during the steps below cannot
    // match the same request.
    askedPacks_.erase(asked);
    UserVO::paymentSuccess(pack);
    if (pack == -1) {
        finishPurchase("m_70", -1, false);
        return;
    }
    // The amount comes from the game's own pack table, not from the answer; the hasPack test above
    // ensures that the pack is listed.
    int coins = GetCoinVO::GetIns()->getDataConfig(pack).gold;
    UserVO::updateGold(coins, false);
    callOutAnalyticAction(kCmdAnalyticCoinPack, std::to_string(pack), coins);
    KeyValueStore::getInstance()->setBoolForKey(kPaymentKey, true);
    finishPurchase("m_69", pack, true);
}

void PlatformInterface::answerBigSale(const std::string& text) {
    rapidjson::Document answer = parseAnswer(text, "big sale answer");
    bool success = Json::getBool(answer, "success", false);
    int pet = Json::getInt(answer, "petID", -1);
    // Only a success needs the range check, as a failure's pet is dropped below. With 10 pets, ids
    // 0 to 9 pass.
    if (success && (pet < 0 || pet >= PetVO::getIns()->getTotalPet())) {
        GLIMBO_WARN("the store answered pet %d, which is not in the pet list: nothing granted", pet);
        success = false;
    }
    // The pet is the player's at once, like a coin pack's coins, whether or not the shop that asked is
    // still open. A failed or cancelled purchase carries no pet on, whatever the store said.
    if (success) {
        if (PetVO::getIns()->petIsExists(pet))
            GLIMBO_WARN("the store sold pet %d, which the player already has: its record is kept", pet);
        else
            PetVO::getIns()->buyPet(pet);
    }
    // The last argument stays false even on success: no coins were credited, so a closed screen
    // leads to no paymentSuccess call.
    finishPurchase(success ? "m_69" : "m_70", success ? pet : -1, false);
}

// The waiting callback goes with this answer's message, and is called with this answer's id even
// when another answer has come in before the player closes the message.
void PlatformInterface::finishPurchase(const std::string& messageKey, int answeredId, bool coinsCredited) {
    answeredId_ = answeredId;
    setUserData(&answeredId_);
    RefPtr<Node> target = std::move(purchaseTarget_);
    PurchaseCallback callback = std::move(purchaseCallback_);
    // Both slots are emptied before the message shows, so a purchase started meanwhile can fill
    // them for its own answer. A moved-from std::function is in an unspecified state, hence the
    // explicit nullptr.
    purchaseTarget_.reset();
    purchaseCallback_ = nullptr;
    // Holds a reference for the lambda, which may run long after this method has returned.
    RefPtr<PlatformInterface> self(this);
    messageBox()(ConfigLoader::getInstance()->CFS(messageKey),
                 [self, target, callback, answeredId, coinsCredited] {
                     // The screen that asked may have closed meanwhile: nobody is called, and the counters on
                     // screen count the credited coins in themselves.
                     if (!callback || (target && !target->isRunning())) {
                         if (coinsCredited) UserVO::paymentSuccess(answeredId);
                         return;
                     }
                     // The user data points at one shared field. If pack 5 is answered while pack
                     // 2's message is still open, the field holds 5 until this line puts 2 back.
                     self->answeredId_ = answeredId;
                     self->setUserData(&self->answeredId_);
                     callback(self.get(), self->getUserData());
                 });
}

void PlatformInterface::registerDelegate(PlatformDelegate* delegate) {
    if (delegate) delegates_.push_back(delegate);
}

void PlatformInterface::unregisterDelegate(PlatformDelegate* delegate) {
    // Removes one entry per call, so a delegate registered twice has to unregister twice.
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it != delegates_.end()) delegates_.erase(it);
}

void PlatformInterface::CallFunctionName(int callbackId, const std::string& text) {
    GLIMBO_LOG("facebook callBack: %d %s %d", callbackId, text.c_str(), static_cast<int>(delegates_.size()));
    // Each copied pointer is looked up in the live list before it is used, so a delegate destroyed
    // after unregistering is not touched. One registered during the loop waits for the next
    // callback.
    auto waiting = delegates_; // a delegate may unregister while answering
    for (PlatformDelegate* delegate : waiting)
        if (std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end() &&
            delegate->getCallbackId() == callbackId)
            delegate->platformCallBack(text);
    // The share answer is "1" on success: only then does the player hear that it worked.
    if (callbackId == kShareCallbackId && text == "1") messageBox()("Your photo has been shared.", nullptr);
}

// Asks the host directly and gives an empty string when there is none; the id that arrives as an
// answer is kept apart in deviceId_.
std::string PlatformInterface::getDeviceID() {
    HostObject* host = InterfaceJNI::getJavaActiveObj();
    return host ? host->getDeviceId() : std::string();
}

} // namespace glimbo
