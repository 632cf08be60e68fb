/*
 * Runs the jump game's rules in fixed steps: the scenery moves first, then the pet moves and meets
 * things, then the timers of its states run down. What happens is queued as events for the caller
 * to collect, and the lists hold the state to draw. The pet is held at a line on the screen while
 * the world scrolls down past it, and each platform lost below is replaced by a new one above the
 * last. Platforms and warnings are kept in screen coordinates, crows and rocks in world
 * coordinates, which need worldY_ added to give their place on screen.
 */
#include "game/minigames/g11/G11_Model.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace glimbo {

namespace {
constexpr float kStep = static_cast<float>(MiniGameModel::kStepSeconds);
constexpr float kFallingFast = -200; // below this the pet lands and takes items
constexpr float kRisingAnimation = 100;
// Launch speeds are put straight into vy_, and onFrame moves the pet by 2 * vy_ * dt, so 1050 is
// worth about 35 px in a step of 1/60 s.
constexpr float kStillBounce = 1050, kStillPerfect = 1350;
constexpr float kBreakingBounce = 750, kBreakingPerfect = 1050;
constexpr float kGroundBounce = 750, kGroundSpringBounce = 900, kStomp = 900;
constexpr float kSmallSpring = 1500, kFlower = 2100, kJetpack = 4500;
constexpr float kDipDown = 0.1f, kDipUp = 0.25f, kDipDepth = 50;
constexpr float kSlowSlide = 300, kSlide = 375;
constexpr float kCrowCrossing = 1.0f;
constexpr float kCrowSkippedAbove = 100;
// A crow knocked out of the sky: a pause, a bounce back, then a spinning drop of a screen's height.
constexpr float kCrowStun = 0.1f, kCrowRecoil = 0.25f, kCrowDrop = 1.0f, kCrowKnock = 100;
constexpr float kRockFallSpeed = 1000; // the fall of 1.5 heights takes 1.5 H / this seconds
constexpr float kWarningSeconds = 0.5f;
constexpr float kWarningFromTop = 100, kWarningFromLeft = 65;
constexpr float kStompAbove = 10;
// Sixty steps of 1/60 s add up to a hair under a second: timers count as done that close to their end.
constexpr float kTimeTolerance = 1e-4f;

bool reached(float time, float limit) {
    return time >= limit - kTimeTolerance;
}

// Eases in: slow at first, fastest at the end, with 0.29 of the way done at half time. The clamp
// keeps a time past the end at exactly 1.
float sineIn(float t) {
    return 1 - std::cos(clampf(t, 0, 1) * kPi / 2);
}

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

Rect centred(Vec2 centre, Size size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}
} // namespace

G11_Model::G11_Model(Size field, const G11_Sizes& sizes) : field_(field), sizes_(sizes) {}

// Swapping in an empty list hands each event out once; a second call before the next step gets
// nothing.
std::vector<G11_Event> G11_Model::takeEvents() {
    return std::exchange(events_, {});
}

void G11_Model::event(G11_Event::Kind kind, int id, Vec2 at, int value, bool flag) {
    events_.push_back({kind, id, at, value, flag});
}

// ---- A run ------------------------------------------------------------------------------------

void G11_Model::reset() {
    // Everything the platform makers read has to be cleared before the loop at the end calls them:
    // the placed flags, the id counter and the last platform.
    x_ = field_.width / 2;
    y_ = field_.height / 2;
    vx_ = vy_ = rotation_ = 0;
    gravity_ = kGravity;
    dead_ = rising_ = knockBack_ = false;
    knockBackTime_ = magnetTime_ = 0;
    magnetPlaced_ = magnetActive_ = shieldPlaced_ = shieldActive_ = jetpackPlaced_ = jetpackActive_ = false;
    combo_ = 0;
    worldY_ = 0;
    hasGround_ = true;
    groundY_ = 0;
    lands_.clear();
    crows_.clear();
    rocks_.clear();
    warnings_.clear();
    events_.clear();
    // With no last platform, generatePosForLand starts the column afresh from the middle of the
    // screen.
    hasLast_ = false;
    lastLandId_ = 0;
    nextId_ = 1;
    landsPlaced_ = 0;
    firstLand_ = true;
    // The first call adds an extra still platform, so a run starts with kLandsAtStart + 1. Later
    // ones are replaced one for one, which keeps that number.
    for (int i = 0; i < kLandsAtStart; ++i)
        resetLandT();
}

// Scenery goes first so that the pet is tested against where things are in this step, including a
// rock whose warning has just run out.
void G11_Model::step() {
    moveScenery(kStep);
    onFrame(kStep);
    gameLogic(kStep);
}

void G11_Model::onFrame(float dt) {
    // A rock may have hit the pet on its way up; the climb is cut short here so that it drops at
    // once.
    if (dead_ && vy_ > 0) vy_ = 0;
    // Nine tenths of the old speed goes each step, so a steady tilt settles at kTiltGain * tilt_ /
    // 0.9. A knocked back pet cannot be steered until gameLogic ends the knock.
    if (!dead_ && !knockBack_) vx_ = 0.1f * vx_ + kTiltGain * tilt_;
    // Kept from before the move, to limit the drop at the end of the frame.
    float shownY = y_;

    x_ += vx_ * 1.4f * dt;
    if (x_ > field_.width - kWrap)
        x_ = -kWrap;
    else if (x_ < -kWrap)
        x_ = field_.width - kWrap;
    // Speed changes before position, and both steps are doubled: at a vy_ of -600 the pet falls 20
    // px in 1/60 s.
    vy_ += 2 * gravity_ * dt;
    y_ += 2 * vy_ * dt;
    rotation_ = rotation_ / 2 + dt * (knockBack_ ? vx_ : vx_ / 2);

    // These come before the landing tests because they can change their outcome: a stomp turns vy_
    // upwards and a rock sets dead_, and either one skips landing in this frame.
    if (!dead_) {
        collectCoins();
        hitCrows();
        hitRocks();
    }
    // Each of the last three calls may overwrite vy_, so the order ranks them: a spring beats the
    // platform it stands on, and the ground beats both.
    if (vy_ < kFallingFast && !dead_) {
        takeItems();
        landOnPlatform();
        useSprings();
        bounceOnGround();
    } else {
        scroll();
    }

    // rising_ remembers which animation was last asked for, so an event goes out only on a change.
    // Both are held back while the jetpack burns.
    if (!jetpackActive_ && !dead_) {
        if (vy_ <= kRisingAnimation && rising_) {
            rising_ = false;
            event(G11_Event::PetFalling);
        } else if (vy_ > kRisingAnimation && !rising_) {
            rising_ = true;
            event(G11_Event::PetRising);
        }
    }

    // The pet never drops more than a set distance in one frame, so a fall cannot skip a platform.
    y_ = std::max(y_, shownY - kMostDrop);
    // Waits until the pet is a full height below the edge. A pet killed by a rock ends its run
    // here too, as dead_ alone does not finish it.
    if (y_ < -sizes_.petHeight) {
        event(G11_Event::Fell, 0, {x_, y_});
        finish();
    }
}

void G11_Model::gameLogic(float dt) {
    if (knockBack_) {
        // The push fades by a tenth each step, in place of the tilt, which onFrame ignores during
        // a knock back.
        vx_ -= 0.1f * vx_;
        knockBackTime_ += dt;
        if (reached(knockBackTime_, kKnockBackSeconds)) {
            knockBack_ = false;
            vx_ = 0;
        }
    }
    // The jetpack has no timer: gravity wears its launch speed down until this limit is reached.
    // Clearing the placed flag lets another be put out.
    if (jetpackActive_ && vy_ <= kJetpackUntil) {
        jetpackActive_ = jetpackPlaced_ = false;
        event(G11_Event::JetpackOff);
    }
    // One clock serves two limits. The magnet stops pulling at kMagnetSeconds, but magnetPlaced_
    // holds new ones back until kMagnetPlacedSeconds, which must be the longer: otherwise the
    // first branch would reset the clock before the magnet could be switched off.
    if (magnetActive_ || magnetPlaced_) {
        magnetTime_ += dt;
        if (reached(magnetTime_, kMagnetPlacedSeconds)) {
            magnetPlaced_ = false;
            magnetTime_ = 0;
        } else if (reached(magnetTime_, kMagnetSeconds) && magnetActive_) {
            magnetActive_ = false;
            event(G11_Event::MagnetOff);
        }
    }
}

// ---- The scenery's own motion ------------------------------------------------------------------

void G11_Model::moveScenery(float dt) {
    float width = field_.width;
    for (G11_Land& land : lands_) {
        // A platform as wide as the field has no room to slide, and its low limit would lie above
        // its high one.
        if (land.kind == G11_LandKind::Moving && width > land.size.width) {
            float low = land.size.width / 2, high = width - land.size.width / 2;
            land.position.x += land.heading * land.speed * dt;
            if (land.position.x >= high) {
                land.position.x = high;
                land.heading = -1;
                land.firstLeg = false;
            } else if (land.position.x <= low && !land.firstLeg) {
                // The left limit counts only once the platform has been to the right one, which is
                // where firstLeg is cleared.
                land.position.x = low;
                land.heading = 1;
            }
        }
        if (land.dipTime >= 0) {
            // Down in 0.1 s, back up in 0.25 s.
            land.dipTime += dt;
            // Halfway down, at 0.05 s, the dip is -25; halfway back, at 0.225 s, it is -25 again.
            float dip = land.dipTime < kDipDown ? -kDipDepth * land.dipTime / kDipDown
                        : land.dipTime < kDipDown + kDipUp
                            ? -kDipDepth + kDipDepth * (land.dipTime - kDipDown) / kDipUp
                            : 0;
            // Only the change since the last step is added, so scrolling in the meantime is kept,
            // and a second landing in mid-dip cannot leave the platform off its height.
            land.position.y += dip - land.dip;
            land.dip = dip;
            if (reached(land.dipTime, kDipDown + kDipUp)) land.dipTime = -1;
        }
    }

    // The path runs from half a crow outside one edge to half a crow outside the other, so crows
    // appear and turn out of sight.
    float crossing = width + sizes_.crow.width;
    for (auto crow = crows_.begin(); crow != crows_.end();) {
        bool gone = false;
        // The knocked crow's place is worked out from hitAt and the time since, not step by step:
        // still for 0.1 s, 100 px back against its flight by 0.35 s, then down, gone at 1.35 s.
        if (crow->hit) {
            crow->hitTime += dt;
            float t = crow->hitTime;
            float back = crow->movingRight ? -kCrowKnock : kCrowKnock;
            if (t < kCrowStun) {
                crow->position = crow->hitAt;
            } else if (t < kCrowStun + kCrowRecoil) {
                crow->position = crow->hitAt + Vec2(back * (t - kCrowStun) / kCrowRecoil, 0);
            } else {
                float p = sineIn((t - kCrowStun - kCrowRecoil) / kCrowDrop);
                // While it falls, the crow also drifts back from the knock to the x where it was
                // hit.
                crow->position = crow->hitAt + Vec2(back - back * p, -field_.height * p);
                crow->rotation = 360 * p;
            }
            gone = reached(t, kCrowStun + kCrowRecoil + kCrowDrop);
        } else {
            crow->legTime += dt;
            crow->position.x += (crow->movingRight ? 1 : -1) * crossing / kCrowCrossing * dt;
            if (reached(crow->legTime, kCrowCrossing)) {
                // At the far side: a patrolling crow turns back, any other has flown away.
                crow->position.x = crow->movingRight ? width + sizes_.crow.width / 2 : -sizes_.crow.width / 2;
                crow->legTime = 0;
                crow->movingRight = !crow->movingRight;
                gone = !crow->patrolling;
            }
        }
        // Scrolled away under the screen.
        gone = gone || crow->position.y + worldY_ < -sizes_.crow.height;
        crow = gone ? crows_.erase(crow) : crow + 1;
    }

    // On a field 960 high a rock falls 1440 px in 1.44 s, slowly at first. One that has hit goes
    // on falling, but its hit flag stops it from hitting again.
    float fall = 1.5f * field_.height;
    float fallTime = fall / kRockFallSpeed;
    for (auto rock = rocks_.begin(); rock != rocks_.end();) {
        rock->time += dt;
        rock->position.y = rock->startY - fall * sineIn(rock->time / fallTime);
        rock = reached(rock->time, fallTime) ? rocks_.erase(rock) : rock + 1;
    }

    for (auto warning = warnings_.begin(); warning != warnings_.end();) {
        warning->time += dt;
        if (!reached(warning->time, kWarningSeconds)) {
            ++warning;
            continue;
        }
        // Read before the erase, which destroys the warning. The new rock goes into another list,
        // so this loop's iterator stays good, and it starts to fall in the next step.
        float x = warning->position.x;
        warning = warnings_.erase(warning);
        dropRock(x);
    }
}

// ---- What the pet meets ------------------------------------------------------------------------

Rect G11_Model::objectBox(const G11_Land& land) const {
    Size size = objectSize(land.object);
    Vec2 base = land.objectBase();
    return {base.x - size.width / 2, base.y, size.width, size.height};
}

void G11_Model::collectCoins() {
    Rect body = bodyBox();
    // With the magnet or jetpack on, distance does not matter: coins are taken from the whole
    // screen except a strip of one and a half coin heights at the top and bottom. Otherwise the
    // pet has to touch them.
    bool pulling = magnetActive_ || jetpackActive_;
    float height = objectSize(typeObjOnLand::Coin).height;
    for (G11_Land& land : lands_) {
        if (land.object != typeObjOnLand::Coin) continue;
        float y = land.objectBase().y;
        if (pulling && y > 1.5f * height && y < field_.height - 1.5f * height)
            addCoin(land, true);
        else if (!pulling && y < field_.height && overlaps(objectBox(land), body))
            addCoin(land, false);
    }
}

void G11_Model::addCoin(G11_Land& land, bool pulled) {
    // The combo at the moment of taking sets the coin's worth. The clamp keeps the index inside
    // the table.
    int value = kCoinValue[static_cast<size_t>(std::clamp(combo_, 0, kMaxCombo))];
    gold_ += value;
    event(G11_Event::CoinTaken, land.id, land.objectBase(), value, pulled);
    land.object = typeObjOnLand::None;
}

void G11_Model::hitCrows() {
    Rect body = bodyBox();
    for (G11_CrowFlight& crow : crows_) {
        // A hit crow stays in the list while it falls, so this flag makes it count only once.
        if (crow.hit) continue;
        Vec2 onScreen = crow.position + Vec2(0, worldY_);
        if (onScreen.y - sizes_.crow.height / 2 > field_.height + kCrowSkippedAbove) continue;
        if (!overlaps(centred(onScreen, sizes_.crow), body)) continue;
        // From above, falling, the pet stomps on it: its feet above the crow's middle.
        bool stomped = vy_ <= 0 && y_ - kStompAbove >= onScreen.y;
        // A stomp is checked before the shield, so landing on a crow does not use the shield up.
        if (stomped) {
            vy_ = kStomp;
        } else if (isShield()) {
            breakShield();
        } else {
            // The pet is pushed the way the crow was flying.
            vx_ = crow.movingRight ? kKnockBackSpeed : -kKnockBackSpeed;
            knockBack_ = true;
            knockBackTime_ = 0;
        }
        crow.hit = true;
        crow.hitAt = crow.position;
        crow.hitTime = 0;
        event(G11_Event::CrowHit, crow.id, onScreen, 0, stomped);
    }
}

void G11_Model::hitRocks() {
    Rect body = bodyBox();
    for (G11_Rock& rock : rocks_) {
        if (rock.hit || !overlaps(centred(rock.position + Vec2(0, worldY_), sizes_.rock), body)) continue;
        rock.hit = true;
        bool shielded = isShield();
        if (shielded) {
            breakShield();
        } else {
            dead_ = true; // from the next step on the pet only falls
        }
        event(G11_Event::RockHit, rock.id, rock.position + Vec2(0, worldY_), 0, shielded);
    }
}

void G11_Model::breakShield() {
    // shieldPlaced_ stays set while the pet wears the shield, so no second one is put out until
    // this one breaks.
    shieldActive_ = shieldPlaced_ = false;
    event(G11_Event::ShieldBroke);
}

void G11_Model::takeItems() {
    Rect body = bodyBox();
    for (G11_Land& land : lands_) {
        if (land.object != typeObjOnLand::Shield && land.object != typeObjOnLand::Magnet) continue;
        if (!overlaps(objectBox(land), body)) continue;
        if (land.object == typeObjOnLand::Shield) {
            shieldActive_ = true;
            event(G11_Event::ShieldTaken, land.id);
        } else {
            // magnetPlaced_ is left set when the magnet is taken, and the clock restarts to time
            // both the pull and the wait for the next one.
            magnetActive_ = true;
            magnetTime_ = 0;
            event(G11_Event::MagnetOn, land.id);
        }
        land.object = typeObjOnLand::None;
    }
}

bool G11_Model::isCollision(const G11_Land& land) const {
    bool across = std::fabs(land.position.x - x_) < land.size.width / 2 + kFeetHalfWidth;
    // The window must be deeper than kMostDrop, or a fast fall could pass through. For a platform
    // centred at 400 the pet lands with y_ between 340 and 400, ends excluded.
    return across && y_ > land.position.y - 60 && y_ < land.position.y;
}

bool G11_Model::isCollisionMid(const G11_Land& land) const {
    return std::fabs(x_ - land.position.x) <= kPerfectWithin;
}

void G11_Model::landOnPlatform() {
    for (size_t i = 0; i < lands_.size(); ++i) {
        G11_Land& land = lands_[i];
        if (land.position.y >= field_.height || !isCollision(land)) continue;
        bool perfect = isCollisionMid(land);
        // The combo climbs by one for a landing near the middle and drops by one for any other,
        // between 0 and kMaxCombo.
        combo_ = perfect ? std::min(combo_ + 1, kMaxCombo) : std::max(combo_ - 1, 0);
        event(G11_Event::Landed, land.id, land.position, combo_, perfect);
        if (land.kind == G11_LandKind::Breaking) {
            vy_ = perfect ? kBreakingPerfect : kBreakingBounce;
            // This erases the platform and appends another, so neither land nor i may be used
            // afterwards; the event above had to be queued first.
            clearLand(i, true);
        } else {
            vy_ = perfect ? kStillPerfect : kStillBounce;
            land.dipTime = 0;
        }
        return; // one platform a frame
    }
}

void G11_Model::useSprings() {
    Rect body = bodyBox();
    for (G11_Land& land : lands_) {
        typeObjOnLand spring = land.object;
        if (spring != typeObjOnLand::SmallSpring && spring != typeObjOnLand::Flower &&
            spring != typeObjOnLand::Jetpack)
            continue;
        if (!overlaps(objectBox(land), body)) continue;
        // They stay where they are and can be used again.
        if (spring == typeObjOnLand::Jetpack) {
            vy_ = kJetpack;
            jetpackActive_ = true;
            event(G11_Event::JetpackOn, land.id);
        } else {
            vy_ = spring == typeObjOnLand::Flower ? kFlower : kSmallSpring;
        }
        event(G11_Event::SpringUsed, land.id, land.objectBase(), static_cast<int>(spring));
        // Only the first spring touched counts in a frame.
        return;
    }
}

void G11_Model::bounceOnGround() {
    if (!hasGround_) return;
    float foot = groundY_ + kSpringAt;
    float springMiddle = foot + sizes_.groundSpring.height / 2;
    // Below the foot the plain bounce wins wherever the pet is. The spring works only in the band
    // above that, up to its middle plus a quarter of the pet's height, and only within its width.
    if (y_ < foot) {
        vy_ = kGroundBounce;
        event(G11_Event::GroundBounce, 0, {x_, y_});
    } else if (y_ < springMiddle + sizes_.petHeight / 4 &&
               std::fabs(x_ - field_.width / 2) < sizes_.groundSpring.width / 2) {
        vy_ = kGroundSpringBounce;
        event(G11_Event::GroundSpring, 0, {x_, y_});
    }
}

void G11_Model::scroll() {
    float line = kScrollLine * field_.height;
    if (y_ <= line) return;
    // A little faster the higher the pet has climbed.
    float amount = (y_ - line) + static_cast<float>(std::min(score_ / 50, 35));
    // The pet's climb over the line becomes movement of the world, so worldY_ only goes down
    // during a run and the height score never drops.
    y_ = line;
    worldY_ -= amount;
    score_ = static_cast<int>(std::floor(-worldY_ / kMetre));
    // The last platform may have left the list, so its remembered place has to scroll as well.
    lastLand_.y -= amount;
    for (G11_Land& land : lands_)
        land.position.y -= amount;
    // Those gone under the bottom make room for new ones at the top (on the end of the list, so i then
    // holds the next one to look at).
    for (size_t i = 0; i < lands_.size();) {
        if (lands_[i].position.y < -lands_[i].size.height / 2)
            clearLand(i, true);
        else
            ++i;
    }
    if (hasGround_) {
        // The ground sinks at half the speed of the platforms.
        groundY_ -= amount / 2;
        if (groundY_ <= -sizes_.groundHeight) hasGround_ = false;
    }
}

// ---- Platforms ---------------------------------------------------------------------------------

void G11_Model::resetLandT() {
    if (firstLand_) addLand(G11_LandKind::Still, true);
    bool slow = score_ <= 149;
    if (!slow) {
        // From 150 on, one platform in three breaks, from 1000 on, one in two. Of the others, one
        // in five moves.
        long odds = score_ >= 1000 ? 2 : 3;
        if (random().below(odds) == 0) {
            addLand(G11_LandKind::Breaking, slow);
            return;
        }
    }
    addLand(random().below(5) == 0 ? G11_LandKind::Moving : G11_LandKind::Still, slow);
}

G11_Land& G11_Model::addLand(G11_LandKind kind, bool slow) {
    // The reference holds only until the next platform is added, since the list may then move its
    // contents.
    G11_Land& land = lands_.emplace_back();
    land.id = nextId_++;
    land.kind = kind;
    land.size = landSize(kind);
    // Needs the size and id set above: the size for the gaps, the id to remember this platform as
    // the last.
    generatePosForLand(land);
    ++landsPlaced_;
    if (kind == G11_LandKind::Moving) land.speed = slow ? kSlowSlide : kSlide;
    if (kind != G11_LandKind::Breaking) logicObj(land); // may add more to the lists, not to the lands
    return land;
}

void G11_Model::generatePosForLand(G11_Land& land) {
    float width = field_.width, w = land.size.width, h = land.size.height;
    MiniGameRandom& rand = random();
    Vec2 base = lastLand_;
    // While the last platform is still listed, its present position is used, as it may have slid
    // or dipped since; lastLand_ serves once it is gone.
    for (const G11_Land& other : lands_)
        if (other.id == lastLandId_) base = other.position;
    if (!hasLast_) {
        base = {width / 2, 0.3f * field_.height - static_cast<float>(rand.below(100))};
        firstLand_ = true;
    }

    // Above the last one by two and a half of its heights, and up to 300 px in all.
    long gap = static_cast<long>(std::floor(2.5f * h));
    // The gap must stay under 300, so platforms have to be less than 120 px high. At 40 px high
    // the next one is 100 to 299 px above the last.
    float y = base.y + static_cast<float>(gap + rand.below(300 - gap));

    float x;
    long span = static_cast<long>(width - w); // where its centre may go, less a width
    if (firstLand_) {
        // The first one is off the middle, where the pet drops at the start.
        long side = static_cast<long>(width / 2 - 2 * w);
        bool right = rand.below(2) == 0;
        float offset = static_cast<float>(rand.below(side));
        x = right ? width / 2 + w + offset : w / 2 + offset;
        firstLand_ = false;
    } else if (span <= 0) {
        x = width / 2;
    } else {
        // Anywhere at least half a width off the last one's centre: of the places k = 0..span-1 (centre
        // k + w/2), those up to base - w and those from base on. One draw among them; if there is none,
        // any place will do.
        long lowCount = std::clamp(static_cast<long>(std::floor(base.x - w)) + 1, 0L, span);
        long highFrom = std::clamp(static_cast<long>(std::ceil(base.x)), 0L, span);
        long count = lowCount + (span - highFrom);
        long k = 0;
        if (count <= 0) {
            k = rand.below(span);
        } else {
            long pick = rand.below(count);
            // Skips the barred stretch. For a field of 640, a width of 100 and a base at 320,
            // picks 0 to 220 are k itself and pick 221 becomes k = 320, so x jumps from 270 to
            // 370.
            k = pick < lowCount ? pick : highFrom + (pick - lowCount);
        }
        x = static_cast<float>(k) + w / 2;
    }
    x = w < width ? clampf(x, w / 2, width - w / 2) : width / 2;

    land.position = {x, y};
    hasLast_ = true;
    lastLandId_ = land.id;
    lastLand_ = land.position;
}

void G11_Model::logicObj(G11_Land& land) {
    MiniGameRandom& rand = random();
    // One roll is shared by the choices below, the rocks included. When a magnet or jetpack is
    // already out, its share of the roll passes on to the next branch that accepts it.
    long r = rand.below(100);
    if (!shieldPlaced_ && rand.below(50) < 3) {
        land.object = typeObjOnLand::Shield;
        shieldPlaced_ = true;
        return; // nothing else comes with a shield
    }
    if (!magnetPlaced_ && r <= 2) {
        // Losing this draw leaves the platform bare; it does not fall through to a coin.
        if (rand.below(3) == 0) {
            land.object = typeObjOnLand::Magnet;
            magnetPlaced_ = true;
        }
    } else if (!jetpackPlaced_ && r <= 5) {
        if (rand.below(3) == 0) {
            land.object = typeObjOnLand::Jetpack;
            jetpackPlaced_ = true;
        }
    } else if (r <= 8) {
        land.object = typeObjOnLand::Flower;
    } else if (r <= 18 && r % 3 == 0) {
        // Of the rolls from 9 to 18 only 9, 12, 15 and 18 give a spring; the rest go to the coin
        // draw, whose odds rise from one in five to certain at 900.
        land.object = typeObjOnLand::SmallSpring;
    } else {
        long odds = score_ <= 199 ? 5 : score_ <= 399 ? 4 : score_ <= 899 ? 2 : 1;
        if (rand.below(odds) == 0) land.object = typeObjOnLand::Coin;
    }

    if (score_ > 3 && rand.below(10) == 0) {
        bool fromLeft = rand.below(2) == 0;
        float top =
            field_.height * 0.75f + static_cast<float>(rand.below(static_cast<long>(field_.height / 4)));
        // The crow enters in the top quarter of the screen. Up to a score of 99 it crosses once,
        // after that it patrols.
        launchCrow(fromLeft, score_ > 99, top);
    }
    if (score_ >= 281 && r <= 1)
        warn(kWarningFromLeft +
             static_cast<float>(rand.below(static_cast<long>(field_.width - kWarningFromLeft))));
}

void G11_Model::clearLand(size_t index, bool replace) {
    typeObjOnLand object = lands_[index].object;
    if (lands_[index].id == lastLandId_) lastLand_ = lands_[index].position; // the next one goes above it
    // An item still standing here was never taken, so its kind may be put out again. A taken one
    // has left the platform bare and its flag alone.
    if (object == typeObjOnLand::Shield) shieldPlaced_ = false;
    if (object == typeObjOnLand::Magnet) magnetPlaced_ = false;
    if (object == typeObjOnLand::Jetpack) jetpackPlaced_ = false;
    lands_.erase(lands_.begin() + static_cast<std::ptrdiff_t>(index));
    if (replace) resetLandT();
}

// ---- Setting up a moment of play ---------------------------------------------------------------

void G11_Model::setPet(Vec2 position, Vec2 speed) {
    x_ = position.x;
    y_ = position.y;
    vx_ = speed.x;
    vy_ = speed.y;
}

void G11_Model::clearScenery() {
    lands_.clear();
    crows_.clear();
    rocks_.clear();
    warnings_.clear();
    hasGround_ = false;
    // Nothing is left standing, so new platforms may carry these items again.
    shieldPlaced_ = magnetPlaced_ = jetpackPlaced_ = false;
}

G11_Land& G11_Model::placeLand(G11_LandKind kind, Vec2 centre, typeObjOnLand object) {
    G11_Land& land = lands_.emplace_back();
    land.id = nextId_++;
    land.kind = kind;
    land.size = landSize(kind);
    land.position = centre;
    land.object = object;
    if (kind == G11_LandKind::Moving) land.speed = kSlowSlide;
    // The placed platform counts as the last one, so the next random one goes above it.
    hasLast_ = true;
    lastLandId_ = land.id;
    lastLand_ = centre;
    return land;
}

G11_CrowFlight& G11_Model::launchCrow(bool fromLeft, bool patrolling, float screenY) {
    G11_CrowFlight& crow = crows_.emplace_back();
    crow.id = nextId_++;
    crow.movingRight = fromLeft;
    crow.patrolling = patrolling;
    float half = sizes_.crow.width / 2;
    // Taking worldY_ off turns a screen height into a world height: with worldY_ at -500, a crow
    // wanted at 700 is stored at 1200.
    crow.position = {fromLeft ? -half : field_.width + half, screenY - worldY_};
    return crow;
}

G11_Rock& G11_Model::dropRock(float x) {
    G11_Rock& rock = rocks_.emplace_back();
    rock.id = nextId_++;
    // The start is two rock heights above the top edge of the screen as it is scrolled now; later
    // scrolling carries the rock down with the world.
    rock.startY = field_.height + 2 * sizes_.rock.height - worldY_;
    rock.position = {x, rock.startY};
    return rock;
}

void G11_Model::warn(float x) {
    // The height is a screen one, without worldY_, so the warning stays put while the world
    // scrolls.
    warnings_.push_back({nextId_++, {x, field_.height - kWarningFromTop}, 0});
}

} // namespace glimbo
