// A layer that swallows every touch inside its rectangle, placed over a screen while a step must not
// be disturbed (the shops put one of the screen's size at priority -9999). Every live instance is
// known to PreventMultipleTouchManager, which can switch them all off at once.
#pragma once

#include "engine/base/Singleton.h"
#include "engine/scene/Layer.h"

#include <vector>

namespace glimbo {

class PreventMultipleTouch : public Layer {
public:
    static RefPtr<PreventMultipleTouch> create(Size size, int priority, bool swallows);
    ~PreventMultipleTouch() override;

    bool onTouchBegan(Touch* touch) override;

protected:
    PreventMultipleTouch(Size size, int priority, bool swallows);
};

class PreventMultipleTouchManager {
public:
    static PreventMultipleTouchManager* getIns();

    void add(PreventMultipleTouch* layer) { layers_.push_back(layer); }
    void remove(PreventMultipleTouch* layer);
    void setPreventTouchEnable(bool enabled);
    size_t size() const { return layers_.size(); }

private:
    friend class Singleton<PreventMultipleTouchManager>;
    PreventMultipleTouchManager() = default;
    std::vector<PreventMultipleTouch*> layers_;
};

} // namespace glimbo
