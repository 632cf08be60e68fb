// The first-start tutorial's state: whether it is over, and the queue of steps still to do. Every
// part of the game that asks whether the tutorial is complete asks here, and this answers from one
// place, the saved flag "tutComplete".
//
// The guided tour itself (its ten steps, the guide layer with its tip and hand, the gift window,
// the fresh house it prepares and the rewards of its end) is not built yet, so nothing queues steps
// and a new player could never finish it. Start-up therefore ends it at once with completeWithoutTour()
// (GameApp), which only stores the flag and says so in the log. When the tour lands it must keep
// that flag meaning "this player is past the tutorial": saves written by the game before the tour
// existed carry it, and preparing a fresh house over them would throw away what they hold.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Singleton.h"

#include <deque>

namespace glimbo {

// One step of the tutorial.
struct TutContent {
    int TutID = 0;
    Rect touchArea;      // touches that begin inside reach the game
    int textNumber = -1; // the tip is the text "m_<number>"; -1 shows none
    Vec2 tipPosition;
    float delay = 0; // seconds between reaching the step and showing its tip
    Vec2 handPosition;
    int handAction = -1; // -1: the hand stands still
};

class TutorialManager {
public:
    // The steps other parts report (the status bar's room arrivals, the pet's touches).
    static constexpr int kStepKitchen = 1;
    static constexpr int kStepFeed = 2;
    static constexpr int kStepBathroom = 3;
    static constexpr int kStepSoap = 4;
    static constexpr int kStepRinse = 5;
    static constexpr int kStepHall = 6;
    static constexpr int kStepStrokeDown = 7;
    static constexpr int kStepTouchPet = 8;
    static constexpr int kStepBedroom = 10;
    static constexpr int kStepGreetPet = 17;

    static TutorialManager* getIns();

    // The saved flag, or an ending earlier in this run whose flag could not be stored.
    bool isComplete() const;
    bool isEmpty() const { return steps_.empty(); }
    // The current step, 0 when none is queued.
    int getcurrentTutID() const { return steps_.empty() ? 0 : steps_.front().TutID; }

    void pushTutStep(const TutContent& step) { steps_.push_back(step); }
    // The player did what step `id` asks: true when that was the current step, which is then done.
    // The last step done ends the tutorial.
    bool setStepComplete(int id);
    // Ends the tutorial: stored, the house's menus shown and the status bar unlocked.
    void setTutComplete();
    // Start-up's stand-in for the tour that is not built yet: a tutorial not yet complete ends here,
    // with nothing paid and nothing shown.
    void completeWithoutTour();

private:
    friend class Singleton<TutorialManager>;
    TutorialManager() = default;
    void storeComplete();

    std::deque<TutContent> steps_;
    bool completedThisRun_ = false;
};

} // namespace glimbo
