/*
 * Puts the jump game on screen: the rules run in model_, and the code here turns its state and
 * events into sprites, labels, particles and sounds. The scene is built once in initGameData(),
 * and startRun() then clears the last run's pictures and dresses the shared pet again. After the
 * model steps, onModelStepped() plays the waiting events first and then lets drawModel() copy
 * positions, score and gold. Platforms, crows, rocks and warnings are matched to their pictures by
 * the model's ids. The pet is not owned by the layer, so the gear hung on it has to be taken off
 * again.
 */
#include "game/minigames/g11/G11_GameLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/minigames/MiniGameText.h"
#include "game/minigames/g11/G11_Art.h"
#include "game/minigames/g11/G11_Block.h"
#include "game/minigames/g11/G11_Crow.h"
#include "game/minigames/g11/G11_Spring.h"
#include "game/pet/Kuvo.h"
#include "game/pet/MySkeleton.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace glimbo {

namespace {
namespace Sound {
constexpr const char* kCoin = "sounds/coin_collect.mp3";
constexpr const char* kBird = "sounds/Minigame/minigamejump_bird_impact.mp3";
constexpr const char* kFall = "sounds/Minigame/minigamejump_fall.mp3";
constexpr const char* kRock = "sounds/Minigame/minigamejump_item_impact.mp3";
constexpr const char* kJetpack = "sounds/Minigame/minigamejump_jetpack.mp3";
constexpr const char* kSpring = "sounds/Minigame/minigamejump_loxo.mp3";
constexpr const char* kMagnet = "sounds/Minigame/minigamejump_magnet.mp3";
constexpr const char* kJump = "sounds/Minigame/minigamejump_jump.mp3";
} // namespace Sound

constexpr int kForegroundClouds = 10, kBackgroundClouds = 15;
constexpr int kDustPieces = 14, kGrassPieces = 28;
constexpr float kParked = -200; // where the effect batches wait
constexpr float kSpringAt = G11_Model::kSpringAt;
constexpr float kHudInset = 15, kCoinLabelGap = 10, kHeightBelowIcon = 20;
// The jetpack and shield offsets are in the pet's own units, so on a half-size pet 50 shows as 25.
// The trail hangs on the layer, so its 20 is not scaled.
constexpr float kJetpackBelowCentre = 50, kShieldBelowCentre = 25, kTrailBelowFeet = 20;
constexpr float kShieldDesignHeight = 360; // the pet height the shield skeleton is drawn for
constexpr Color3B kPerfectColour{255, 127, 0};
constexpr Color3B kWarningColour{175, 71, 0};
constexpr const char* kWarningText = "Warning!!!";
constexpr float kCoinFlight = 0.35f;
constexpr float kPerfectRise = 250, kPerfectRiseSeconds = 0.35f, kPerfectFade = 0.15f;
constexpr int kPerfectTag = 12;

void playSound(const char* path) {
    SoundManager::getInstance()->playSound(path, 0);
}

Kuvo* pet() {
    return Kuvo::getInst();
}

// Goes through the whole subtree, since clouds, crows, labels and the pet below the layer each run
// actions of their own.
void pauseTree(Node* node, bool paused) {
    if (paused)
        node->pause();
    else
        node->resume();
    for (const RefPtr<Node>& child : node->getChildren())
        pauseTree(child.get(), paused);
}

// One picture for each thing of a list of the model's, kept by the thing's id: made when the thing first
// shows, brought up to date each frame, and taken off once the thing has gone from the list.
template <typename Picture, typename Thing, typename Make, typename Update>
void syncPictures(std::map<int, RefPtr<Picture>>& pictures, const std::vector<Thing>& things, Make make,
                  Update update) {
    // The new map is filled while the old one stays whole, so the old one can still be searched
    // for pictures whose thing has gone.
    std::map<int, RefPtr<Picture>> kept;
    for (const Thing& thing : things) {
        auto shown = pictures.find(thing.id);
        // make() runs only for an id without a picture, so a picture keeps its running actions
        // from frame to frame.
        RefPtr<Picture> picture = shown != pictures.end() ? shown->second : make(thing);
        update(*picture, thing);
        kept.emplace(thing.id, picture);
    }
    for (auto& [id, picture] : pictures)
        if (!kept.count(id)) picture->removeFromParent();
    pictures = std::move(kept);
}

// `count` sprites of a sheet's frames, taking the frames in turn, in one batch.
template <size_t Frames>
RefPtr<SpriteBatchNode> batchOfFrames(const char* texture, const std::array<const char*, Frames>& frames,
                                      int count) {
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::create(texture, static_cast<size_t>(count));
    // With three frames, pieces 0 to 4 take frames 0, 1, 2, 0 and 1.
    for (int i = 0; i < count; ++i)
        batch->addChild(Sprite::createWithSpriteFrameName(frames[static_cast<size_t>(i) % Frames]));
    return batch;
}

// A picture without a texture measures zero by zero; buildSky() and placeSky() test for that
// before they divide by the height.
Size pictureSize(const char* file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? texture->getContentSize() : Size();
}

float randomScale() {
    return static_cast<float>(5 + Random::below(6)) / 10; // 0.5 to 1.0 in tenths
}
} // namespace

RefPtr<G11_GameLayer> G11_GameLayer::create() {
    RefPtr<G11_GameLayer> layer(new G11_GameLayer());
    if (!layer->initGame()) return nullptr;
    return layer;
}

// The gear hangs on the pet, not on this layer, so it would stay there after the layer is gone.
// Doing this again after onExitGame() changes nothing, as the pointers are empty by then.
G11_GameLayer::~G11_GameLayer() {
    undressPet();
}

// ---- The scene, once a visit ---------------------------------------------------------------------

void G11_GameLayer::initGameData() {
    visible_ = Director::getInstance()->getVisibleSize();
    // The sheets have to be in the frame cache before buildClouds() and initFxLand(), which make
    // their sprites by frame name. onExitGame() takes them out again.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const char* sheet : G11_Art::kSheets)
        frames->addSpriteFramesWithFile(sheet);

    world_ = Node::create();
    addChild(world_, kWorldZ);
    buildHud();
    flyingCoins_ = SpriteBatchNode::create(G11_Art::kCoin, 16);
    addChild(flyingCoins_, kHudZ + 1);
    buildSky();
    buildGround();
    buildClouds();
    initAnimation();
    initFxLand();

    // The field and the measured sizes go in before start(), so the model has them when the run
    // begins.
    model_.setField(visible_);
    model_.setSizes(measureArt());
    // The scene behind the start screen; Start begins a run of its own.
    model_.start(Random::next());
    // Needs the ground, the clouds and the effect batches, so it comes after all the build steps.
    // It also marks both labels as out of date, which makes drawModel() write them.
    clearRunPictures();
    resetKuvo();
    drawModel();

    setModel(&model_);
    setTouchEnabled(true);
    setAccelerometerEnabled(true);
}

G11_Sizes G11_GameLayer::measureArt() const {
    // The pet's content size leaves out its scale, so the height is multiplied by kPetScale to
    // match the size resetKuvo() draws it at.
    return G11_Art::measure([](const std::string& picture) { return pictureSize(picture.c_str()); },
                            pet()->getContentSize().height * kPetScale);
}

void G11_GameLayer::buildHud() {
    hud_ = Node::create();
    addChild(hud_, kHudZ);
    coinIcon_ = Sprite::create(G11_Art::kCoin);
    Size icon = coinIcon_->getContentSize();
    // Sprites are placed by their centre: an icon 40 wide gets x = 20 + 15 = 35, which leaves 15
    // free at the left edge.
    coinIcon_->setPosition(icon.width / 2 + kHudInset, visible_.height - kHudInset - icon.height / 2);
    hud_->addChild(coinIcon_);
    coinLabel_ = LabelBMFont::create("0", MiniGameText::kCaptionFont);
    coinLabel_->setAnchorPoint({0, 0.5f});
    coinLabel_->setPosition(coinIcon_->getPositionX() + icon.width / 2 + kCoinLabelGap,
                            coinIcon_->getPositionY());
    hud_->addChild(coinLabel_);
    heightLabel_ = LabelBMFont::create("0m", MiniGameText::kCaptionFont);
    heightLabel_->setAnchorPoint({0, 1});
    // Placed by its top left corner. Below an icon 40 high the text starts 15 + 40 + 20 = 75 under
    // the top of the screen.
    heightLabel_->setPosition(kHudInset, coinIcon_->getPositionY() - icon.height / 2 - kHeightBelowIcon);
    hud_->addChild(heightLabel_);
}

void G11_GameLayer::buildSky() {
    sky_ = SpriteBatchNode::create(G11_Art::kSky, 8);
    addChild(sky_, -15);
    Size tile = pictureSize(G11_Art::kSky);
    // Two tiles more than fill the height, because the lowest one may be partly below the screen.
    // A height of 960 with tiles of 512 gives 2 + 2 = 4. Without a tile height there is nothing to
    // divide by, and no tile is made.
    int tiles = tile.height > 0 ? static_cast<int>(std::ceil(visible_.height / tile.height)) + 2 : 0;
    for (int i = 0; i < tiles; ++i) {
        RefPtr<Sprite> piece = Sprite::createWithTexture(sky_->getTexture());
        piece->setAnchorPoint({0.5f, 0});
        sky_->addChild(piece);
    }
}

void G11_GameLayer::buildGround() {
    ground_ = Sprite::create(G11_Art::kGround);
    ground_->setAnchorPoint({0, 0});
    addChild(ground_, -15);
    spring_ = G11_Spring::create();
    // As a child of the ground the spring moves and hides with it.
    ground_->addChild(spring_);
}

void G11_GameLayer::buildClouds() {
    clouds_ = batchOfFrames(G11_Art::kCloudTexture, G11_Art::kClouds, kForegroundClouds);
    addChild(clouds_, -1);
    bgClouds_ = batchOfFrames(G11_Art::kBgCloudTexture, G11_Art::kBgClouds, kBackgroundClouds);
    addChild(bgClouds_, -8);
    // The lists keep the clouds in a fixed order for the nextCloud_ and nextBgCloud_ rings. The
    // batches' own child lists can't serve for that, since the resets reorder children by depth.
    for (const RefPtr<Node>& cloud : clouds_->getChildren())
        cloudList_.emplace_back(static_cast<Sprite*>(cloud.get()));
    for (const RefPtr<Node>& cloud : bgClouds_->getChildren())
        bgCloudList_.emplace_back(static_cast<Sprite*>(cloud.get()));
}

void G11_GameLayer::initAnimation() {
    spring5_ = FrameAnimation::createWithFiles({G11_Art::kSmallSpringUp}, 0.1f, true);
    spring7_ = FrameAnimation::createWithFiles({G11_Art::kFlowerOpen}, 0.1f, true);
    crowFlap_ = FrameAnimation::createWithFiles({G11_Art::kCrows.begin(), G11_Art::kCrows.end()}, 0.2f);
}

void G11_GameLayer::initFxLand() {
    dust_ = batchOfFrames(G11_Art::kDustTexture, G11_Art::kDust, kDustPieces);
    grass_ = batchOfFrames(G11_Art::kGrassTexture, G11_Art::kGrass, kGrassPieces);
    // The pieces wait invisible and below the screen; showFXLand() brings the batch back to 0 and
    // makes them opaque.
    for (SpriteBatchNode* batch : {dust_.get(), grass_.get()}) {
        for (const RefPtr<Node>& piece : batch->getChildren())
            piece->setOpacity(0);
        batch->setPositionY(kParked);
        addChild(batch, 2);
    }
}

// ---- Runs --------------------------------------------------------------------------------------

void G11_GameLayer::onStartGame() {
    SoundManager::getInstance()->musicMinigames();
    startRun();
}

void G11_GameLayer::onRestartGame() {
    SoundManager::getInstance()->musicMinigames();
    startRun();
}

void G11_GameLayer::startRun() {
    // Comes before the waiting events are dropped, since a MagnetOff among them would never be
    // played.
    setMagnetSound(false);
    clearRunPictures();
    // Events still waiting are taken and thrown away, so none of them sounds or shows in the new
    // run.
    model_.takeEvents();
    // Has to come before dressPet(), because resetting the pet takes off whatever gear it wears.
    resetKuvo();
    dressPet();
    drawModel();
}

// Takes the last run's pictures away and sets the scenery back to its start. Platforms go to their
// pools for reuse, while crows, rocks and warnings are removed for good.
void G11_GameLayer::clearRunPictures() {
    for (auto& [id, view] : lands_)
        recycle(view);
    lands_.clear();
    for (auto& [id, crow] : crows_)
        crow->removeFromParent();
    crows_.clear();
    for (auto& [id, rock] : rocks_)
        rock->removeFromParent();
    rocks_.clear();
    for (auto& [id, label] : warnings_)
        label->removeFromParent();
    warnings_.clear();
    flyingCoins_->removeAllChildren();
    // The list holds references to coins that have just left the batch; without this,
    // movePulledCoins() would go on moving them.
    pulled_.clear();
    for (SpriteBatchNode* batch : {dust_.get(), grass_.get()})
        batch->setPositionY(kParked);
    // Several labels can be up at once under the same tag and each call removes one, so it repeats
    // until none is found.
    while (getChildByTag(kPerfectTag))
        removeChildByTag(kPerfectTag);

    scrolled_ = 0;
    // A score or gold of 0 differs from -1, so the next drawModel() writes both labels.
    shownScore_ = shownGold_ = -1;
    ground_->setVisible(true);
    // With no last cloud, the first reset starts the stack afresh. Resetting each cloud once then
    // stacks them from the bottom up and brings both ring indices back to 0.
    lastCloud_ = lastBgCloud_ = nullptr;
    nextCloud_ = nextBgCloud_ = 0;
    for (int i = 0; i < kForegroundClouds; ++i)
        resetCloud();
    for (int i = 0; i < kBackgroundClouds; ++i)
        resetBgCloud();
}

void G11_GameLayer::resetKuvo() {
    Kuvo* kuvo = pet();
    // The pet is shared with the rest of the game, so it is moved here only if it hangs elsewhere;
    // a restart finds it in place.
    if (kuvo->getParent() != this) {
        kuvo->addToParent(this);
        kuvo->setLocalZOrder(kPetZ);
    }
    undressPet();
    // Placed by the middle of its feet, the point that drawModel() sets from the model's pet
    // position.
    kuvo->setAnchorPoint({0.5f, 0});
    kuvo->setKuvoScale(kPetScale);
    kuvo->setRotation(0);
    kuvo->visibleAllShadow();
    kuvo->animIdle(kuvo->getHappyByCurrentStatus(), -1);
    kuvo->setPosition(visible_.width / 2, visible_.height / 2);
}

// Makes the gear once per run, with effects stopped and jetpack and shield hidden. The events in
// play() only switch it on and off, so undressPet() must have dropped the last set before.
void G11_GameLayer::dressPet() {
    Kuvo* kuvo = pet();
    Size size = kuvo->getContentSize();
    Vec2 centre{size.width / 2, size.height / 2};
    float unscale = 1 / kPetScale; // drawn 1:1 on the half-size pet

    trail_ = ParticleSystemQuad::create(G11_Art::kTrail);
    trail_->stopSystem();
    // The trail belongs to the layer, not the pet, so it doesn't turn or scale with it;
    // drawModel() moves it along below the feet.
    addChild(trail_, 0);

    startBurst_ = ParticleSystemQuad::create(G11_Art::kStartBurst);
    startBurst_->stopSystem();
    startBurst_->setScale(unscale);
    startBurst_->setPosition(centre - Vec2(0, kJetpackBelowCentre));
    kuvo->getFrontLayer()->addChild(startBurst_);

    magnetEffect_ = ParticleSystemQuad::create(G11_Art::kMagnet);
    magnetEffect_->stopSystem();
    magnetEffect_->setScale(unscale);
    magnetEffect_->setPosition(centre);
    kuvo->getFrontLayer()->addChild(magnetEffect_);

    jetpack_ = Sprite::create(G11_Art::kJetpackWorn);
    jetpack_->setScale(unscale);
    jetpack_->setPosition(centre - Vec2(0, kJetpackBelowCentre));
    jetpack_->setVisible(false);
    // The jetpack goes on the pet's back layer, while the bursts and the shield go on the front
    // one.
    kuvo->getBackLayer()->addChild(jetpack_);

    shield_ = MySkeleton::createWithFile(G11_Art::kShieldSkeleton);
    if (shield_) {
        // Fits the shield to the pet's height and cancels the pet's scale. With a pet 180 high at
        // scale 0.5 this is 2 * 180 / 360 = 1.
        shield_->setScale(unscale * size.height / kShieldDesignHeight);
        shield_->setPosition(centre - Vec2(0, kShieldBelowCentre));
        shield_->setAnimation("idle", -1);
        shield_->setVisible(false);
        kuvo->getFrontLayer()->addChild(shield_);
    }
}

// May be called at any time, dressed or not. The gear leaves its parents first and the pointers
// are dropped after, so the raw pointers in the list stay valid through the loop.
void G11_GameLayer::undressPet() {
    for (Node* gear : getPetGear())
        gear->removeFromParent();
    startBurst_.reset();
    magnetEffect_.reset();
    jetpack_.reset();
    shield_.reset();
    if (trail_) trail_->removeFromParent();
    trail_.reset();
}

std::vector<Node*> G11_GameLayer::getPetGear() const {
    std::vector<Node*> gear;
    for (Node* node : {static_cast<Node*>(startBurst_.get()), static_cast<Node*>(magnetEffect_.get()),
                       static_cast<Node*>(jetpack_.get()), static_cast<Node*>(shield_.get())})
        if (node) gear.push_back(node);
    return gear;
}

void G11_GameLayer::onExitGame() {
    // The magnet's sound belongs to the sound manager and would play on after the layer has gone.
    setMagnetSound(false);
    undressPet();
    // The pet keeps no animation of the game, nor a callback into it.
    if (Kuvo::hasInstance()) pet()->animIdle(pet()->getHappyByCurrentStatus(), -1);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const char* sheet : G11_Art::kSheets)
        frames->removeSpriteFramesFromFile(sheet);
}

void G11_GameLayer::onPause() {
    // Pausing nodes doesn't reach the sound manager, so the magnet is silenced by hand; onResume()
    // starts it again if the magnet still works.
    setMagnetSound(false);
    pauseTree(this, true);
}

void G11_GameLayer::onResume() {
    pauseTree(this, false);
    if (model_.isMagnetActive()) setMagnetSound(true);
}

// Stops a magnet sound that is still playing before anything else, so switching on twice never
// leaves two running. magnetSound_ counts only while magnetSounding_ is true.
void G11_GameLayer::setMagnetSound(bool on) {
    SoundManager* sound = SoundManager::getInstance();
    if (magnetSounding_) sound->stopSound(magnetSound_);
    magnetSounding_ = on;
    if (on) magnetSound_ = sound->playSound(Sound::kMagnet, -1);
}

// ---- What happened in the model's steps ---------------------------------------------------------

void G11_GameLayer::onModelStepped() {
    // Played before drawing, so the picture maps are still those of the last frame. A thing that
    // appeared in this very step has no picture yet, which is why play() checks each lookup.
    for (const G11_Event& event : model_.takeEvents())
        play(event);
    drawModel();
}

void G11_GameLayer::play(const G11_Event& event) {
    Kuvo* kuvo = pet();
    switch (event.kind) {
    case G11_Event::CoinTaken:
        playSound(Sound::kCoin);
        addCoin(event.at, event.flag);
        break;
    case G11_Event::Landed: {
        playSound(Sound::kJump);
        if (event.flag) showPerfect(event.at, event.value);
        // The event carries only the platform's id, so its kind is looked up in the model's
        // current list.
        auto land = std::find_if(model_.getLands().begin(), model_.getLands().end(),
                                 [&](const G11_Land& l) { return l.id == event.id; });
        bool broke = land == model_.getLands().end(); // only a breaking platform goes at once
        // Kinds count from 1 and the sizes from 0, so kind 1 reads entry 0. A platform that has
        // left the list can't give its kind, so entry 2 is used for it.
        Size size = model_.getSizes().land[broke ? 2 : static_cast<size_t>(land->kind) - 1];
        showFXLand(event.at, size, !broke);
        break;
    }
    case G11_Event::SpringUsed: {
        auto spring = static_cast<typeObjOnLand>(event.value);
        // The jetpack has its sound and effects under JetpackOn, so nothing is played for it here.
        if (spring == typeObjOnLand::Jetpack) break;
        playSound(Sound::kSpring);
        auto view = lands_.find(event.id);
        if (view != lands_.end() && view->second.object) {
            // An earlier bounce is stopped first, so that two animations don't change the same
            // picture.
            view->second.object->stopAllActions();
            FrameAnimation* bounce = spring == typeObjOnLand::Flower ? spring7_.get() : spring5_.get();
            view->second.object->runAction(Animate::create(bounce));
        }
        break;
    }
    case G11_Event::JetpackOn:
        playSound(Sound::kJetpack);
        if (trail_) trail_->resetSystem();
        if (startBurst_) startBurst_->resetSystem();
        if (jetpack_) jetpack_->setVisible(true);
        kuvo->setAnim("fly", -1);
        break;
    case G11_Event::JetpackOff:
        if (trail_) trail_->stopSystem();
        if (startBurst_) startBurst_->stopSystem();
        if (jetpack_) jetpack_->setVisible(false);
        break;
    case G11_Event::ShieldTaken:
        if (shield_) {
            shield_->setVisible(true);
            shield_->setAnimation("idle", -1);
        }
        break;
    case G11_Event::ShieldBroke:
        breakShield();
        break;
    case G11_Event::MagnetOn:
        setMagnetSound(true);
        if (magnetEffect_) magnetEffect_->resetSystem();
        break;
    case G11_Event::MagnetOff:
        setMagnetSound(false);
        if (magnetEffect_) magnetEffect_->stopSystem();
        break;
    case G11_Event::CrowHit:
        playSound(Sound::kBird);
        if (auto crow = crows_.find(event.id); crow != crows_.end()) crow->second->isImpact();
        break;
    case G11_Event::RockHit:
        // The rock cracks either way; the sound and the pet's throw pose come only when the
        // event's flag is not set.
        if (auto rock = rocks_.find(event.id); rock != rocks_.end()) rock->second->crack();
        if (!event.flag) {
            playSound(Sound::kRock);
            kuvo->setAnim("throw", -1);
        }
        break;
    case G11_Event::GroundBounce:
        playSound(Sound::kJump);
        // The ground is no platform with a size in the model, so a fixed area is given: pieces
        // spread up to 100 to each side.
        showFXLand(event.at, {200, 50}, true);
        break;
    case G11_Event::GroundSpring:
        playSound(Sound::kSpring);
        spring_->showAction();
        break;
    case G11_Event::PetRising:
        // "jump3" once, then "jump" for as long as the pet rises.
        kuvo->setAnim("jump3", 1, [] { Kuvo::getInst()->setAnim("jump", -1); });
        break;
    case G11_Event::PetFalling:
        kuvo->setAnim("jump2", -1);
        break;
    case G11_Event::Fell:
        setMagnetSound(false);
        playSound(Sound::kFall);
        break;
    }
}

void G11_GameLayer::breakShield() {
    if (!shield_) return;
    // A hit taken by the jetpack shows the bubble bursting too, then nothing is worn.
    shield_->setVisible(true);
    MySkeleton* shield = shield_.get();
    G11_Model* model = &model_;
    // Whether the shield stays visible is asked when the burst ends, not when it starts, so a
    // shield picked up meanwhile is still shown.
    shield_->setAnimation("break", 1, shield_.get(), [shield, model] {
        shield->setAnimation("idle", -1);
        shield->setVisible(model->isShieldActive());
    });
}

// `base` is the middle of the coin's lower edge, so the sprite goes half its height higher. A
// pulled coin gets no action, as movePulledCoins() leads it to the pet; any other flies to the
// coin icon.
void G11_GameLayer::addCoin(Vec2 base, bool pulled) {
    RefPtr<Sprite> coin = Sprite::createWithTexture(flyingCoins_->getTexture());
    coin->setPosition(base + Vec2(0, coin->getContentSize().height / 2));
    flyingCoins_->addChild(coin);
    if (pulled) {
        pulled_.push_back({coin, 0});
        return;
    }
    Vec2 from = coin->getPosition(), to = coinIcon_->getPosition();
    // The coin first goes up, then comes to the icon from its lower right. From (100, 300) to an
    // icon at (35, 900) the control points are (87, 500) and (155, 840).
    BezierConfig curve{{from.x + (to.x - from.x) * 0.2f, from.y + 200}, {to.x + 120, to.y - 60}, to};
    // In the 0.35 s of flight the coin swells to double size and back within the first steps, then
    // fades for 0.1 s. RemoveSelf comes last, so finished coins don't pile up in the batch.
    RefPtr<Action> flight = Sequence::create(
        EaseSineInOut::create(Sequence::create(
            Spawn::create(BezierTo::create(kCoinFlight, curve),
                          Sequence::create(ScaleTo::create(0.1f, 2.0f), ScaleTo::create(0.1f, 1.0f))),
            FadeOut::create(0.1f))),
        RemoveSelf::create());
    coin->runAction(flight);
}

void G11_GameLayer::movePulledCoins() {
    // Aims at the middle of the pet, since the model's position is at its feet.
    Vec2 target = model_.getPetPosition() + Vec2(0, model_.getSizes().petHeight / 2);
    for (auto coin = pulled_.begin(); coin != pulled_.end();) {
        Vec2 at = coin->coin->getPosition();
        // Each call covers a larger tenth of what is left: none, then 10%, 20%, 30%. With the pet
        // still, a coin 100 away is at 100, 90, 72 and 50.4 after four calls. The pace goes by
        // calls, not by time, so this has to run once per drawn frame.
        at = at - (at - target) * 0.1f * static_cast<float>(coin->steps++);
        coin->coin->setPosition(at);
        Size size = coin->coin->getContentSize();
        bool reached = Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height)
                           .containsPoint(target);
        // The coin goes when its picture covers the target or its steps pass 30. erase() returns
        // the next coin, so only the other branch moves on.
        if (reached || coin->steps > 30) {
            coin->coin->removeFromParent();
            coin = pulled_.erase(coin);
        } else {
            ++coin;
        }
    }
}

// A combo of 1 or less shows the plain word, and 3 shows "Perfect X3". The label rises, fades and
// removes itself; its tag lets clearRunPictures() find it earlier.
void G11_GameLayer::showPerfect(Vec2 at, int combo) {
    char text[32];
    if (combo <= 1)
        std::snprintf(text, sizeof text, "Perfect");
    else
        std::snprintf(text, sizeof text, "Perfect X%d", combo);
    RefPtr<LabelBMFont> label = LabelBMFont::create(text, MiniGameText::kCaptionFont);
    label->setColor(kPerfectColour);
    label->setPosition(at);
    label->setTag(kPerfectTag);
    addChild(label, kHudZ + 2);
    label->runAction(Sequence::create(MoveBy::create(kPerfectRiseSeconds, {0, kPerfectRise}),
                                      FadeOut::create(kPerfectFade), RemoveSelf::create()));
}

void G11_GameLayer::showFXLand(Vec2 point, Size size, bool grass) {
    SpriteBatchNode* batch = grass ? grass_.get() : dust_.get();
    // Scrolling has moved the batch down since its last use, so it goes back to 0, where piece
    // positions match the layer's.
    batch->setPositionY(0);
    for (const RefPtr<Node>& child : batch->getChildren()) {
        auto* piece = static_cast<Sprite*>(child.get());
        // The same pieces serve each landing, so a new one within the second cuts the earlier
        // burst short.
        piece->stopAllActions();
        float x =
            point.x - size.width / 2 + static_cast<float>(Random::below(static_cast<long>(size.width) + 1));
        // For a size of 200 by 50, pieces start between 100 left and 100 right of the point and 25
        // - 20 = 5 above it.
        float y = point.y - 20 + size.height / 2;
        piece->setPosition(x, y);
        Vec2 drift{static_cast<float>(Random::between(-100, 100)),
                   -static_cast<float>(Random::between(20, 120))};
        piece->setOpacity(255);
        piece->runAction(Spawn::create(MoveBy::create(1.0f, drift), FadeOut::create(1.0f)));
    }
}

// ---- Drawing the model ---------------------------------------------------------------------------

void G11_GameLayer::drawModel() {
    // The model's world goes down as the pet climbs, so the sign is turned: from -100 to -130 the
    // scenery scrolls by 30. It never scrolls back up.
    float scrolled = -model_.getWorldY();
    if (scrolled > scrolled_) scrollScenery(scrolled - scrolled_);
    scrolled_ = scrolled;
    world_->setPositionY(model_.getWorldY());
    ground_->setVisible(model_.hasGround());
    // Centres the ground by its left edge, which may lie off screen: 800 wide in a view of 640
    // starts at -80.
    ground_->setPosition((visible_.width - ground_->getContentSize().width) / 2, model_.getGroundY());
    spring_->setPosition(ground_->getContentSize().width / 2, kSpringAt);
    placeSky();
    syncLands();
    syncCrows();
    syncRocks();
    syncWarnings();

    Vec2 at = model_.getPetPosition();
    Kuvo* kuvo = pet();
    kuvo->setPosition(at);
    kuvo->setRotation(model_.getPetRotation());
    if (trail_) trail_->setPosition(at - Vec2(0, kTrailBelowFeet));
    // Comes after scrollScenery() has shifted the coins, so their step starts from where the
    // scroll left them.
    movePulledCoins();

    // The labels are written only when their number changes, not every frame.
    if (model_.getGold() != shownGold_) {
        shownGold_ = model_.getGold();
        coinLabel_->setString(std::to_string(shownGold_));
    }
    if (model_.getScore() != shownScore_) {
        shownScore_ = model_.getScore();
        heightLabel_->setString(std::to_string(shownScore_) + "m");
    }
}

// Moves things at different rates to give depth: a scroll of 12 takes the near clouds down 6 and
// the far ones 4, while effects and pulled coins go the full 12.
void G11_GameLayer::scrollScenery(float amount) {
    for (const RefPtr<Sprite>& cloud : cloudList_) {
        cloud->setPositionY(cloud->getPositionY() - amount / 2);
    }
    // The next cloud in the ring is the lowest, so the first one still in view ends the search.
    // The count limits the loop to one round.
    for (int i = 0; i < kForegroundClouds; ++i) {
        Sprite* cloud = cloudList_[nextCloud_].get();
        // Gone once its upper edge is below the screen: a cloud 100 high at scale 0.5 must have
        // its centre under -25.
        if (cloud->getPositionY() >= -cloud->getContentSize().height * cloud->getScale() / 2) break;
        resetCloud();
    }
    for (const RefPtr<Sprite>& cloud : bgCloudList_)
        cloud->setPositionY(cloud->getPositionY() - amount / 3);
    for (int i = 0; i < kBackgroundClouds; ++i) {
        Sprite* cloud = bgCloudList_[nextBgCloud_].get();
        if (cloud->getPositionY() >= -cloud->getContentSize().height / 2) break;
        resetBgCloud();
    }
    // A parked batch is left alone, so it doesn't sink further and further during a long climb.
    for (SpriteBatchNode* batch : {dust_.get(), grass_.get()})
        if (batch->getPositionY() > kParked) batch->setPositionY(batch->getPositionY() - amount);
    for (PulledCoin& coin : pulled_)
        coin.coin->setPositionY(coin.coin->getPositionY() - amount);
}

void G11_GameLayer::placeSky() {
    // The tiles go up from the ground's top at half the scroll, and round again once the ground is gone.
    float tile = pictureSize(G11_Art::kSky).height;
    if (tile <= 0) return;
    // With a ground 300 high and 512 tiles, a scroll of 500 puts the lowest tile at 50. At 2000 it
    // would be -700, which fmod turns into -188. The result stays above -512, so the spare tiles
    // still cover the top.
    float bottom = ground_->getContentSize().height - scrolled_ / 2;
    if (bottom < 0) bottom = std::fmod(bottom, tile);
    float y = bottom;
    for (const RefPtr<Node>& piece : sky_->getChildren()) {
        piece->setPosition(visible_.width / 2, y);
        y += tile;
    }
}

// Takes the lowest cloud and puts it on top of the stack with a new size, place and speed. Its
// place depends on lastCloud_, which therefore changes only at the end.
void G11_GameLayer::resetCloud() {
    Sprite* cloud = cloudList_[nextCloud_].get();
    nextCloud_ = (nextCloud_ + 1) % cloudList_.size();
    float scale = randomScale();
    cloud->stopAllActions();
    cloud->setScale(scale);
    // Larger clouds lie in front and are more solid: scale 0.5 gives depth 5 and opacity 127,
    // scale 1.0 gives 10 and 255.
    clouds_->reorderChild(cloud, static_cast<int>(scale * 10));
    cloud->setOpacity(static_cast<uint8_t>(scale * 255));
    Size size = cloud->getContentSize() * scale;
    float below = lastCloud_ ? lastCloud_->getPositionY() +
                                   lastCloud_->getContentSize().height * lastCloud_->getScale() / 2
                             : 0;
    // Starts somewhere in the right half, at 320 to 639 in a view of 640, because the cloud then
    // drifts left.
    float x = visible_.width / 2 + static_cast<float>(Random::below(static_cast<long>(visible_.width / 2)));
    cloud->setPosition(x, below + 100 + static_cast<float>(Random::below(150)) + size.height / 2);
    float drift = x + size.width;
    // Drifts until it is past the left edge at 50 * scale per second, so small clouds are slower:
    // a drift of 500 at scale 0.5 takes 20 s.
    cloud->runAction(MoveBy::create(drift / (50 * scale), {-drift, 0}));
    lastCloud_ = cloud;
}

void G11_GameLayer::resetBgCloud() {
    Sprite* cloud = bgCloudList_[nextBgCloud_].get();
    nextBgCloud_ = (nextBgCloud_ + 1) % bgCloudList_.size();
    Size size = cloud->getContentSize();
    // The far clouds start from half the screen's height, unlike the near ones, which start from
    // the bottom.
    float below = lastBgCloud_ ? lastBgCloud_->getPositionY() + lastBgCloud_->getContentSize().height / 2
                               : visible_.height / 2;
    // A cloud 80 high leaves a gap of 20 to 59 above the last one.
    float gap = size.height / 4 + static_cast<float>(Random::below(static_cast<long>(size.height / 2)));
    float x = static_cast<float>(Random::below(static_cast<long>(visible_.width)));
    cloud->setPosition(x, below + gap + size.height / 2);
    bgClouds_->reorderChild(cloud, static_cast<int>(Random::between(-10, -7)));
    lastBgCloud_ = cloud;
}

void G11_GameLayer::syncLands() {
    // Unmarks all views, marks those the model still lists, and the last loop recycles the rest.
    for (auto& [id, view] : lands_)
        view.seen = false;
    for (const G11_Land& land : model_.getLands()) {
        // Leaves a known platform's view untouched; only a fresh one needs a sprite, from the pool
        // of its kind or newly made.
        auto [it, fresh] = lands_.try_emplace(land.id);
        LandView& view = it->second;
        view.seen = true;
        size_t kind = static_cast<size_t>(land.kind) - 1;
        if (fresh) {
            std::vector<RefPtr<Sprite>>& pool = freeLands_[kind];
            if (pool.empty()) {
                // A new sprite gets its tag and its parent once. Pooled ones keep both, so they
                // only have to be shown again.
                view.land = Sprite::create(G11_Art::kLands[kind]);
                view.land->setTag(static_cast<int>(land.kind));
                addChild(view.land, 0);
            } else {
                view.land = pool.back();
                pool.pop_back();
            }
            view.land->setVisible(true);
        }
        // Platforms hang on the layer, not on world_, so the world's scroll isn't added to this
        // position.
        view.land->setPosition(land.position);
        // The object's sprite is replaced only when the model's object changes; making it anew
        // each frame would cut off a spring's bounce.
        if (view.shown != land.object) {
            if (view.object) view.object->removeFromParent();
            view.object.reset();
            view.shown = land.object;
            if (land.object != typeObjOnLand::None) {
                view.object = Sprite::create(G11_Art::kObjects[static_cast<size_t>(land.object)]);
                view.object->setAnchorPoint({0.5f, 0});
                view.object->setTag(static_cast<int>(land.object));
                Size size = view.land->getContentSize();
                // Stands 20 below the platform picture's upper edge: on one 60 high its foot is at
                // 40.
                view.object->setPosition(size.width / 2, size.height - 20);
                view.land->addChild(view.object);
            }
        }
    }
    for (auto it = lands_.begin(); it != lands_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = lands_.erase(it);
    }
}

void G11_GameLayer::syncCrows() {
    syncPictures(
        crows_, model_.getCrows(),
        [this](const G11_CrowFlight&) {
            RefPtr<G11_Crow> crow = G11_Crow::create(crowFlap_.get());
            crow->setTag(G11_Model::kCrowTag);
            // Crows hang on world_, so their positions are the model's world ones and the scroll
            // comes from the parent.
            world_->addChild(crow);
            return crow;
        },
        [](G11_Crow& crow, const G11_CrowFlight& flight) {
            crow.setPosition(flight.position);
            crow.setMovingRight(flight.movingRight);
            crow.setRotation(flight.rotation);
        });
}

void G11_GameLayer::syncRocks() {
    syncPictures(
        rocks_, model_.getRocks(),
        [this](const G11_Rock&) {
            RefPtr<G11_Block> rock = G11_Block::create();
            rock->setTag(G11_Model::kRockTag);
            world_->addChild(rock);
            return rock;
        },
        [](G11_Block& rock, const G11_Rock& fall) {
            // A rock marked as hit is told to crack on each frame; crack() returns at once after
            // the first time.
            rock.setPosition(fall.position);
            rock.setRotation(fall.rotation());
            if (fall.hit) rock.crack();
        });
}

void G11_GameLayer::syncWarnings() {
    syncPictures(
        warnings_, model_.getWarnings(),
        [this](const G11_Warning& warning) {
            RefPtr<LabelBMFont> label = LabelBMFont::create(kWarningText, MiniGameText::kMessageFont);
            label->setColor(kWarningColour);
            // Placed once, when the label is made. The update below does nothing, so a warning
            // stays put until the model drops it.
            label->setPosition(warning.position);
            label->runAction(EaseSineOut::create(Blink::create(0.5f, 6)));
            addChild(label, kHudZ + 3);
            return label;
        },
        [](LabelBMFont&, const G11_Warning&) {});
}

// The caller must drop the view afterwards, since it still points to the pooled sprite.
void G11_GameLayer::recycle(LandView& view) {
    // Back to its kind's pool, off the screen, with nothing on it.
    view.land->removeAllChildren();
    view.land->setVisible(false);
    view.land->setPosition(-1000, -1000);
    // The tag still holds the kind from the sprite's making, so kind 1 goes to pool 0. Changing a
    // platform's tag would put it in the wrong pool.
    freeLands_[static_cast<size_t>(view.land->getTag()) - 1].push_back(view.land);
}

// Gives null for an id that isn't shown. Don't keep the pointer between frames: once recycled, the
// same sprite may serve another platform.
Sprite* G11_GameLayer::getLandSprite(int landId) const {
    auto it = lands_.find(landId);
    return it == lands_.end() ? nullptr : it->second.land.get();
}

} // namespace glimbo
