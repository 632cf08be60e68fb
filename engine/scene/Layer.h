// Layers: full-screen nodes that can take touches, the back key and tilt readings.
//
// A touch-enabled layer registers with the touch dispatcher while it is on a running scene, at its
// touch priority (lower numbers first) and swallowing the touches it claims unless told otherwise.
#pragma once

#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace glimbo {

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public AccelerometerDelegate {
public:
    static RefPtr<Layer> create();
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    bool onTouchBegan(Touch*) override { return false; }
    void didAccelerate(const Acceleration&) override {}

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void updateRegistrations();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor(Color4B color, Size size);
};

} // namespace glimbo
