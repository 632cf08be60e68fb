// The bridge to the host application: numbered commands out, answers in.
//
// Every command is one compact JSON message {"functionName":id,"params":[...]} handed to the host.
// The host answers through nativeCallIn with a command number and a text; social answers come
// through nativeCallback to the delegates waiting for that callback id. Purchases: every one is sent
// (a store that never answers blocks nothing); a screen's callback waits for the next purchase answer,
// and a newer purchase's callback replaces it. Each answer shows its own message; the result is
// credited even if the screen that asked has gone, but only a screen still on stage is called back.
// A coin purchase is credited only as the answer to one that was sent: an answer nobody asked for,
// a second answer to one purchase or an answer naming another pack than those awaited is refused.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Node.h"
#include "engine/storage/Json.h"
#include "game/app/BridgeCommands.h"
#include "game/app/InterfaceJNI.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace glimbo {

class PlatformDelegate {
public:
    virtual ~PlatformDelegate() = default;
    virtual void platformCallBack(std::string text) = 0;
    int getCallbackId() const { return callbackId_; }
    void setCallbackId(int id) { callbackId_ = id; }

private:
    int callbackId_ = 0;
};

// Told when the host has finished turning the screen (the mini-game list waits for it).
class RotationListener {
public:
    virtual ~RotationListener() = default;
    virtual void onRotationDone(const std::string& text) = 0;
};

class PlatformInterface : public Node {
public:
    static PlatformInterface* getIns();
    // Drops the instance (tests).
    static void purgeInstance();

    // ---- Commands to the host
    void callOutPayment(int pack);
    void callOutCheckNetworkConnection();
    bool callOutIsNetworkAvailible();
    void setWakeLock(int mode);
    void pushNotification(int slot, long seconds, const std::string& text);
    void callOutWeb(const std::string& url);
    void callOutBigSale(int pet, float price);
    void showInterstitialAdmob();
    void setBannerAdmobVisible(bool visible, int place);
    // 0 "living", 1 "kitchen", 2 "bath", 3 "bed", 4 "shopFood", 5 "shopDecor", 6 "shopPet", 7 "sceneGame".
    void callOutAnalyticScene(int scene);
    // Events kCmdAnalyticGameEnded to kCmdAnalyticCoinPack; `a` and `b` are left out when -1.
    void callOutAnalyticAction(int id, const std::string& text, int a = -1, int b = -1);

    // Sends one command with its parameters.
    template <typename... Params> void send(int command, Params&&... params) {
        Json::Builder message;
        message.set("functionName", command);
        message.set("params", message.array(std::forward<Params>(params)...));
        InterfaceJNI::callOut(message.str());
    }

    // ---- Answers from the host
    void callIn(int command, const std::string& text);
    void CallFunctionName(int callbackId, const std::string& text);
    std::string getDeviceID();
    const std::string& getAnsweredDeviceId() const { return deviceId_; }
    bool isNetworkAvailable() const { return networkAvailable_; }

    void registerDelegate(PlatformDelegate* delegate);
    void unregisterDelegate(PlatformDelegate* delegate);
    void setRotationListener(RotationListener* listener) { rotationListener_ = listener; }
    RotationListener* getRotationListener() const { return rotationListener_; }

    // What a screen wants when its purchase is answered: the bridge node, whose user data points at
    // the answered id (a pack id, or a pet id after a successful big sale; -1 otherwise).
    using PurchaseCallback = std::function<void(Node* bridge, void* userData)>;
    void setCallBackFc(Node* target, PurchaseCallback callback);

    // How a one-button message reaches the player (a dialog, as GameApp wires it); unwired it logs
    // the text and answers at once.
    static Hook<void(const std::string& text, std::function<void()> onOk)>& messageBox();

private:
    friend class Singleton<PlatformInterface>;
    PlatformInterface();
    bool advertsAllowed() const;
    void answerPayment(const std::string& text);
    void answerBigSale(const std::string& text);
    void finishPurchase(const std::string& messageKey, int answeredId, bool coinsCredited);

    std::vector<PlatformDelegate*> delegates_;
    RotationListener* rotationListener_ = nullptr;
    bool networkAvailable_ = false;
    std::string deviceId_;
    std::deque<int> askedPacks_; // coin purchases sent and not answered yet, oldest first
    RefPtr<Node> purchaseTarget_;
    PurchaseCallback purchaseCallback_;
    int answeredId_ = -1; // what the bridge node's user data points at
};

} // namespace glimbo
