// A pilot for the jump game's model, for the tests and the benchmark: it tilts the way a player would to
// climb (towards the platform it can reach next), or to lose (out from over the next platform down),
// from nothing but what the model shows.
#pragma once

#include "game/minigames/g11/G11_Model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glimbo::testing {

class G11Pilot {
public:
    enum class Aim { Climb, Fall };

    // The tilt for this moment of the run.
    static float tiltFor(const G11_Model& model, Aim aim) {
        Vec2 pet = model.getPetPosition();
        float target = aim == Aim::Climb ? nextPlatform(model, pet) : dodge(model, pet);
        // The tilt that holds a speed: vx settles at ten ninths of the gain times the tilt, and the pet
        // moves 1.4 vx.
        float speed = std::clamp(towards(model, pet.x, target) * 8, -2000.0f, 2000.0f);
        return speed / (1.4f * G11_Model::kTiltGain / 0.9f);
    }

    // Plays a run with `aim` until it is over or `steps` have gone; returns the steps played.
    static long fly(G11_Model& model, Aim aim, long steps) {
        long played = 0;
        while (!model.isOver() && played < steps) {
            model.tilt(tiltFor(model, aim));
            model.advance(MiniGameModel::kStepSeconds);
            model.takeEvents();
            ++played;
        }
        return played;
    }

private:
    // The shorter way from `from` to `to`: leaving one side comes back in at the other.
    static float towards(const G11_Model& model, float from, float to) {
        float width = model.getField().width, way = to - from;
        if (way > width / 2) way -= width;
        if (way < -width / 2) way += width;
        return way;
    }

    // Rising: the highest platform the jump still gets above; falling: the highest one below. With
    // none in reach while the ground is there, the spring in the middle of it throws the pet highest.
    static float nextPlatform(const G11_Model& model, Vec2 pet) {
        float vy = model.getPetSpeed().y;
        // The pet moves at 2 vy under 4 g: it tops out vy^2 / (-4 g) higher.
        float apex = pet.y + (vy > 0 ? vy * vy / (-4 * G11_Model::kGravity) : 0);
        float best = model.hasGround() ? model.getField().width / 2 : pet.x;
        float bestY = -std::numeric_limits<float>::max();
        for (const G11_Land& land : model.getLands()) {
            float y = land.position.y;
            bool candidate = vy > 0 ? y > pet.y + 40 && y < apex - 5 : y < pet.y;
            if (candidate && y > bestY) {
                best = land.position.x;
                bestY = y;
            }
        }
        return best;
    }

    // Clear of the next platform down, and of as many of those under it as can be: the place nearest
    // the pet that is, across the field.
    static float dodge(const G11_Model& model, Vec2 pet) {
        const G11_Land* next = nullptr;
        for (const G11_Land& land : model.getLands())
            if (land.position.y < pet.y && (!next || land.position.y > next->position.y)) next = &land;
        auto clearOf = [](const G11_Land& land, float x) {
            return std::fabs(x - land.position.x) >= land.size.width / 2 + G11_Model::kFeetHalfWidth + 20;
        };
        float best = pet.x, bestScore = std::numeric_limits<float>::max();
        // Every 10 px across, short of the wrap's two ends (which are one place to the rules but not to a
        // landing).
        for (int place = 1; place * 10 < static_cast<int>(model.getField().width); ++place) {
            float x = static_cast<float>(place * 10) - G11_Model::kWrap;
            if (next && !clearOf(*next, x)) continue;
            float score = std::fabs(towards(model, pet.x, x));
            for (const G11_Land& land : model.getLands())
                if (land.position.y < pet.y && !clearOf(land, x)) score += 10000;
            if (score < bestScore) {
                bestScore = score;
                best = x;
            }
        }
        return best;
    }
};

} // namespace glimbo::testing
