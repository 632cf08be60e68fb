// The busy overlay of the network screens: the screen dimmed, a spinner turning at its centre, every
// touch taken and the back key off while the game waits for the server. WaitingControler knows every
// overlay on stage, so whoever hears the answer (or the failure) closes them all at once.
#pragma once

#include "engine/base/Singleton.h"
#include "engine/scene/Layer.h"

#include <vector>

namespace glimbo {

class WaitingLayer : public LayerColor {
public:
    static constexpr int kTouchPriority = -99999;
    // Where the social screens put it on the running scene.
    static constexpr int kZOrder = 10000;
    static constexpr const char* kSpinner = "all_gui/waitting.png";
    static constexpr float kTurnSeconds = 1.5f;

    static RefPtr<WaitingLayer> create();
    // A new overlay added to the running scene at kZOrder; null when no scene runs.
    static WaitingLayer* showOnRunningScene();
    ~WaitingLayer() override;

    bool onTouchBegan(Touch*) override { return true; }

private:
    WaitingLayer();
    bool init();
};

class WaitingControler {
public:
    static WaitingControler* getIns();

    void push(WaitingLayer* layer);
    void remove(WaitingLayer* layer);
    // Closes every overlay and gives the back key back.
    void waitingComplete();
    // The same, as the button callback of the error dialogs.
    void connectionFail(Node* sender);

    bool isWaiting() const { return !layers_.empty(); }
    size_t size() const { return layers_.size(); }

private:
    friend class Singleton<WaitingControler>;
    WaitingControler() = default;
    std::vector<WaitingLayer*> layers_; // not held: an overlay is kept by its parent
};

} // namespace glimbo
