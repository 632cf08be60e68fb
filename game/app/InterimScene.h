// What start-up opens until the house is built: Nibby's five needs as gauges, the coins, candy and
// level, and the clock, updated every second, so that a run shows the saved models at work.
#pragma once

#include "engine/scene/Scene.h"

#include <array>

namespace glimbo {

class DrawNode;
class LabelBMFont;

class InterimScene : public Scene {
public:
    static RefPtr<InterimScene> create();

    void onEnter() override;

private:
    InterimScene();
    void refresh(float);

    std::array<RefPtr<DrawNode>, 5> gauges_;
    std::array<RefPtr<LabelBMFont>, 5> values_;
    RefPtr<LabelBMFont> profile_;
    RefPtr<LabelBMFont> clock_;
};

} // namespace glimbo
