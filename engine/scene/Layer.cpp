/*
 * Keeps each layer's touch, keypad and accelerometer registrations in step with its own enabled
 * flags and with whether the node is running. The setters store a flag and then call
 * updateRegistrations(), which compares the wanted state with the dispatchers; onEnter() and
 * onExit() call it again once the base class has changed the running state. Touch priority and
 * swallowing take another path, because they must also reach a registration that already exists.
 * The coloured layer adds drawing: one quad over its content size, tinted by the node's displayed
 * colour and opacity.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace glimbo {

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer());
}

Layer::Layer() {
    // Position then means the bottom-left corner, so a layer at (0, 0) covers the window, while
    // scaling and rotation still turn about its centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

Layer::~Layer() {
    Director* director = Director::getInstance();
    director->getTouchDispatcher()->removeDelegate(this);
    director->getKeypadDispatcher()->removeDelegate(this);
    director->getAccelerometer()->removeDelegate(this);
}

void Layer::updateRegistrations() {
    Director* director = Director::getInstance();
    TouchDispatcher* touches = director->getTouchDispatcher();
    bool wantTouches = touchEnabled_ && isRunning();
    // The isRegistered() test stops a repeated call from adding the layer twice. It also means
    // that this method never updates the priority or swallowing of an existing registration; the
    // two setters do that themselves.
    if (wantTouches && !touches->isRegistered(this))
        touches->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else if (!wantTouches)
        touches->removeDelegate(this);

    if (keypadEnabled_ && isRunning())
        director->getKeypadDispatcher()->addDelegate(this);
    else
        director->getKeypadDispatcher()->removeDelegate(this);

    if (accelerometerEnabled_ && isRunning())
        director->getAccelerometer()->addDelegate(this);
    else
        director->getAccelerometer()->removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateRegistrations();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    // An unregistered layer only stores the value, which addTargetedDelegate() receives when the
    // layer next registers.
    if (touches->isRegistered(this)) touches->setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    if (touches->isRegistered(this)) {
        // Swallowing is passed only when the delegate is added, so a change means removing it and
        // adding it again, with the stored priority.
        touches->removeDelegate(this);
        touches->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    updateRegistrations();
}

void Layer::setAccelerometerEnabled(bool enabled) {
    accelerometerEnabled_ = enabled;
    updateRegistrations();
}

void Layer::onEnter() {
    // The base call comes first because it sets the running state that updateRegistrations()
    // reads. It also enters the children, so they register before this layer does.
    Node::onEnter();
    updateRegistrations();
}

void Layer::onExit() {
    Node::onExit(); // not running any more: every registration goes
    updateRegistrations();
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    return RefPtr<LayerColor>(new LayerColor(color, Director::getInstance()->getWinSize()));
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    return RefPtr<LayerColor>(new LayerColor(color, Size(width, height)));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Size size = getContentSize();
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    Quad quad;
    // Each corner is transformed separately, so the quad follows rotation and uneven scaling. The
    // colour is premultiplied to match the blend function passed below.
    quad.bl = {nodeToWorld.apply({0, 0}), color, {}};
    quad.br = {nodeToWorld.apply({size.width, 0}), color, {}};
    quad.tl = {nodeToWorld.apply({0, size.height}), color, {}};
    quad.tr = {nodeToWorld.apply({size.width, size.height}), color, {}};
    renderer.drawQuads(nullptr, nullptr, BlendFunc::premultiplied(), &quad, 1);
}

LayerColor::LayerColor(Color4B color, Size size) {
    // Replaces the window size set by the Layer constructor. The alpha becomes the node's opacity,
    // so a later setOpacity() replaces it.
    setContentSize(size);
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

} // namespace glimbo
