// The hatching that brings a new pet: its egg rocks twice and bursts open, a flash and confetti go
// off under two turning sunbursts as the pet appears, and a moment later the house comes back with
// the new pet in it. Everything is timed from the egg's own animations, so a longer "open" simply
// hatches later.
//
// The scene stack's top (the pet shop's scene) is popped when the hatching ends; a pet that was
// just bought also has its photo taken then.
#pragma once

#include "engine/base/Hook.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/pet/MySkeleton.h"

#include <array>

namespace glimbo {

class TranformLayout : public Layer {
public:
    // Before the end of "open": the bursts go off, and a little earlier the pet appears.
    static constexpr float kBurstBeforeOpenEnds = 0.45f;
    static constexpr float kPetBeforeOpenEnds = 0.5f;
    // From the pet appearing to the house coming back.
    static constexpr float kWelcomeSeconds = 1.5f;
    static constexpr float kEggDrop = 180;
    static constexpr float kPetScale = 0.8f;

    struct Links {
        // The house takes the new pet: the pet reloads its skeleton, the rooms are rebuilt.
        Hook<void()> welcomeNewPet{[] {}};
        // The photo of a newly bought pet, of this rectangle of the screen (design pixels).
        Hook<void(Rect area)> takePhoto{notBuiltYet("the photo of a newly bought pet")};
    };
    static Links& links();

    // The hatching of `petId`, which is already the pet in use; null (logged) for an unknown pet.
    static RefPtr<TranformLayout> create(int petId);
    void startFXTransForm();

    // Seconds from the start to the pet appearing, for egg animations of these lengths.
    static float petShownAfter(float idleSeconds, float openSeconds);

    MySkeleton* getEgg() const { return egg_.get(); }
    Node* getPetNode() const { return petNode_.get(); }
    Node* getFlare(int group) const { return flares_[static_cast<size_t>(group)].get(); }
    bool isFinished() const { return finished_; }

    bool onTouchBegan(Touch*) override { return true; } // nothing under the hatching is touched

private:
    TranformLayout() = default;
    bool init(int petId);
    void burst();
    void showPet();
    void dropEgg();
    void finish();

    int petId_ = -1;
    bool justBought_ = false;
    bool finished_ = false;
    RefPtr<MySkeleton> egg_;
    RefPtr<Node> petNode_;
    std::array<RefPtr<ParticleSystemQuad>, 2> bursts_;
    std::array<RefPtr<Node>, 2> flares_;
};

} // namespace glimbo
