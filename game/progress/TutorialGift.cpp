// The tutorial's gift window.
#include "game/progress/TutorialGift.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/ConfigLoader.h"
#include "game/data/UserVO.h"
#include "game/progress/DailyGiftVO.h"
#include "game/progress/TutorialManager.h"

namespace glimbo {

// Puts the gift window on the running scene unseen, lets a timed sequence on the window itself
// reveal it, and pays when it is collected. bringOut() builds it through create() and init(),
// after which the scene keeps it. Collecting ends in onCollected(), whose report of the gift step
// to TutorialManager also stops the tutorial's end from paying coins of its own.
RefPtr<TutorialGift> TutorialGift::create() {
    RefPtr<TutorialGift> window(new TutorialGift());
    if (!window->init()) return nullptr;
    return window;
}

TutorialGift* TutorialGift::bringOut() {
    Scene* scene = Director::getInstance()->getRunningScene();
    RefPtr<TutorialGift> window = scene ? create() : nullptr;
    if (!window) return nullptr;
    // The window is on the scene for the whole wait, so it has to be both unseen and deaf until
    // the last callback.
    window->setVisible(false);
    window->setTouchEnabled(false);
    scene->addChild(window, kZOrder, kTag);
    // The sequence runs on the window, so its callback captures a plain pointer: a RefPtr there
    // would let the window keep itself alive through its own action.
    TutorialGift* shown = window.get();
    // The fanfare a moment before the window comes out.
    window->runAction(Sequence::create(DelayTime::create(kShowDelay - kFanfareLead), CallFunc::create([] {
                                           TutorialManager::getIns()->getSoundTutorial();
                                       }),
                                       DelayTime::create(kFanfareLead), CallFunc::create([shown] {
                                           shown->setVisible(true);
                                           shown->setTouchEnabled(true);
                                       })));
    return shown;
}

bool TutorialGift::init() {
    if (!initGift(300, 120, 0.35f)) return false;
    Node* panel = getPanel();
    const Size size = kPanelSize;

    float pictureBottom = size.height / 2 + 300;
    if (Sprite* picture = getGiftPicture()) pictureBottom -= picture->getContentSize().height / 2;
    RefPtr<LabelBMFont> message =
        LabelBMFont::create(ConfigLoader::getInstance()->CFS("m_21", "A present for you and Nibby!"),
                            "fonts/font_fotuna.fnt", 500, TextAlignment::Center);
    // Anchored at its top edge, so a longer text grows downwards, away from the picture.
    message->setAnchorPoint({0.5f, 1});
    message->setColor({175, 71, 0});
    message->setPosition(size.width / 2 - 15, pictureBottom - 80);
    panel->addChild(message, 6);

    st_RewardData coins;
    coins.num = kCoins;
    std::vector<RefPtr<RewardItem>> row;
    if (RefPtr<RewardItem> item = RewardItem::create(coins.picture(), kCoins, RewardItem::Style::Badge))
        row.push_back(item);
    addRewardRow(row, Vec2(size.width / 2 - 20, 270));
    return true;
}

void TutorialGift::onCollected() {
    UserVO::updateGold(kCoins);
    UserVO::links().analyticAction(kAnalyticCollected, "Tutorial", kCoins, -1);
    // When the gift step is current, this makes the greeting step current before greetPet() runs.
    TutorialManager::getIns()->setStepComplete(TutorialManager::kStepGift);
    links().greetPet();
}

} // namespace glimbo
