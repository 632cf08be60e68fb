// The first-start tutorial: ten steps that walk a new player through the house (to the kitchen, feed
// Nibby, to the bathroom, soap, rinse, to the hall, stroke, fling, collect the gift, touch Nibby).
// The game code that performs each action reports it with setStepComplete(); the guide layer
// (TargetTouch) shows the current step's tip and pointing hand and lets through only the touches the
// step needs.
//
// Every part of the game that asks whether the tutorial is complete asks here, and this answers
// from one place, the saved flag "tutComplete". It means "this player is past the tutorial": a start
// that finds it unset prepares a fresh house (the starting food, Nibby, the first sofa, full needs)
// and runs the tutorial from step 1 again, however far an earlier run got.
//
// Its end, by the last step or the skip button, pays 2000 coins once (the gift window's, or here when
// the player skipped before collecting it), opens the day's gift if it is still due, gives the back
// key back and shows the house's menus. After the end no step is current.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Singleton.h"

#include <deque>
#include <vector>

namespace glimbo {

class TargetTouch;

// One step of the tutorial.
struct TutContent {
    int TutID = 0;
    Rect touchArea;      // touches that begin inside reach the game (world space)
    int textNumber = -1; // the tip is the text "m_<number>"; -1 shows none
    Vec2 tipPosition;
    float delay = 0; // seconds between reaching the step and showing its tip
    Vec2 handPosition;
    int handAction = -1; // -1: the hand stands still
};

class TutorialManager {
public:
    // The steps other parts report (the status bar's room arrivals, the pet's touches, the gift).
    static constexpr int kStepKitchen = 1;
    static constexpr int kStepFeed = 2;
    static constexpr int kStepBathroom = 3;
    static constexpr int kStepSoap = 4;
    static constexpr int kStepRinse = 5;
    static constexpr int kStepHall = 6;
    static constexpr int kStepStrokeDown = 7;
    static constexpr int kStepTouchPet = 8;
    static constexpr int kStepGift = 9;
    static constexpr int kStepBedroom = 10;
    static constexpr int kStepGreetPet = 17;

    static constexpr int kEndCoins = 2000;
    static constexpr int kAnalyticStep = 105;
    static constexpr int kFirstFood = 8;
    static constexpr int kFirstFoodUnits = 3;
    static constexpr int kFirstHallItemType = 20;
    static constexpr int kFirstHallItem = 2000;

    static TutorialManager* getIns();

    // At start-up, once the tables and the saved models are loaded: a player not yet past the
    // tutorial gets a fresh house and the steps from the first.
    void start();
    // For scripted runs that test something else: a player not yet past the tutorial starts past it,
    // with nothing paid and nothing shown.
    void completeWithoutTour();

    // The saved flag, or an ending earlier in this run whose flag could not be stored.
    bool isComplete() const;
    bool isEmpty() const { return steps_.empty(); }
    // The current step, 0 when none is queued.
    int getcurrentTutID() const { return steps_.empty() ? 0 : steps_.front().TutID; }
    // The current step; a blank one when none is queued.
    TutContent getCurrentTutContent() const { return steps_.empty() ? TutContent() : steps_.front(); }
    Rect getCurrentTouchArea() const { return steps_.empty() ? Rect() : steps_.front().touchArea; }

    // Appends a step whose touch area is given in the visible area's space.
    void pushTutStep(TutContent step);
    // The player did what step `id` asks: true when that was the current step, which is then done.
    // The last step done ends the tutorial.
    bool setStepComplete(int id);
    // Ends the tutorial (also the skip button's action).
    void setTutComplete();
    bool isGiftCollected() const { return giftCollected_; }

    // Passed to every registered guide layer: callers hide the hand while the player acts and show it
    // again when the action failed.
    void setHandVisible(bool visible);
    void setTipVisible(bool visible);

    // The guide layers over the screens; one registered after the end removes itself at once.
    void pushTargetTouchLayer(TargetTouch* layer);
    void removeTargetTouchLayer(TargetTouch* layer);
    // Only forgets it (a layer going away).
    void forgetTargetTouchLayer(TargetTouch* layer);
    const std::vector<TargetTouch*>& getTargetTouchLayers() const { return guides_; }

    // The fanfare that follows the fling.
    void getSoundTutorial();

private:
    friend class Singleton<TutorialManager>;
    TutorialManager() = default;
    void prepareFreshHouse();
    void queueSteps();
    void storeComplete();

    std::deque<TutContent> steps_;
    std::vector<TargetTouch*> guides_; // not held: each is kept by its parent
    bool completedThisRun_ = false;
    bool giftCollected_ = false;
};

} // namespace glimbo
