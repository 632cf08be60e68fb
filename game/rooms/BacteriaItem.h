// One germ on a sick pet's house: a layer holding the germ's skeleton, added to the room view at its
// origin, so germ positions are screen positions and the germs float over whatever room is shown.
//
// A large germ (six come when the pet's health reaches 0) bounces in place; tapped, it swells and
// pops into four small ones that jump apart. A tapped small germ is squashed flat and fades. Each
// kill pays experience (3 for a large germ, 2 for a small one) and reports to BacteriaManager, whose
// last kill heals the pet. The skeleton's tag tells the kind: kLargeTag or kSmallTag.
//
// Germs are hit in a square standing on the skeleton's root (its feet). A killed germ keeps its touch
// registration until it leaves, answering no more touches: letting go of the touch while claiming it
// would pass the same tap on to the germs below.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class MySkeleton;

class BacteriaItem : public Layer {
public:
    enum Kind { kLarge = 0, kSmall = 1 };
    static constexpr int kLargeTag = 0;
    static constexpr int kSmallTag = 10;
    static constexpr int kLargeCount = 6;
    static constexpr int kSmallCount = 4;
    static constexpr int kLargeExp = 3;
    static constexpr int kSmallExp = 2;
    static constexpr float kLargeHitSize = 150;
    static constexpr float kSmallHitSize = 100;
    static constexpr int kTouchPriority = -2010; // before the menus and the pet
    static constexpr int kSkeletonZ = 123;
    static constexpr int kFlashZ = 125;
    static constexpr const char* kSkeleton = "bacteria_skeleton/dirty";
    static constexpr const char* kFlash = "all_gui/bing.png";

    // A large germ placed by its index (0 to 5), or a small one leaving `point` by its index (0 to 3);
    // listed with BacteriaManager. Null (logged) without the germ's skeleton.
    static RefPtr<BacteriaItem> create(int kind, Vec2 point, int index);

    MySkeleton* getSkeleton() const { return skeleton_.get(); }
    bool isLarge() const;
    bool isDead() const { return dead_; }

    bool onTouchBegan(Touch* touch) override;

private:
    BacteriaItem() = default;
    bool init(int kind, Vec2 point, int index);
    void setAnimFather(int index);
    void setAnimChildren(Vec2 point, int index);
    bool isHit(Vec2 point) const;
    void killLarge();
    void killSmall();

    RefPtr<MySkeleton> skeleton_;
    bool dead_ = false;
};

} // namespace glimbo
