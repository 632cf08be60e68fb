// The house's daily quest button: its badge, its glow and opening the window.
#include "game/progress/DailyQuestButton.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/progress/QuestFinal.h"
#include "game/sound/SoundManager.h"
#include "game/ui/GrowingButton.h"
#include "game/ui/PackedSheet.h"

namespace glimbo {

namespace {
// Keeps a menu button in step with the quest list. init() builds the picture, glow and badge,
// registers the button with DailyQuestManagerFinal and calls refresh(), which the manager's
// notifications call again later. A press opens the quest window and marks the quests as seen.
constexpr float kBadgeScale = 0.7f;
} // namespace

RefPtr<DailyQuestButton> DailyQuestButton::create() {
    RefPtr<DailyQuestButton> button(new DailyQuestButton());
    if (!button->init()) return nullptr;
    return button;
}

DailyQuestButton::~DailyQuestButton() {
    // The manager keeps plain pointers, so the button must leave its list before it dies.
    // hasInstance() comes first because the manager may already be gone.
    if (DailyQuestManagerFinal::hasInstance()) DailyQuestManagerFinal::getInst()->removeGUI(this);
}

bool DailyQuestButton::init() {
    RefPtr<Sprite> picture = PackedSheet::sprite(PackedSheet::kHud, kPicture);
    glow_ = PackedSheet::sprite(PackedSheet::kHud, kGlow);
    badge_ = PackedSheet::sprite(PackedSheet::kHud, kBadge);
    // Leaves before registering, so a button that lacks a picture is never notified.
    if (!picture || !glow_ || !badge_) return false;
    setNormalImage(picture.get());
    setSelectedImage(GrowingButton::pressedPicture(kPicture));
    setCallback([this](MenuItem*) { onPressed(); });
    setAnchorPoint({0.5f, 0.5f});
    setLocalZOrder(-1); // under the menu's other buttons, so its glow turns behind them too
    const Size size = getContentSize();

    glow_->setPosition(size.width / 2, size.height / 2);
    addChild(glow_, -1);
    badge_->setScale(kBadgeScale);
    badge_->setPosition(size.width - 5, size.height - 7);
    addChild(badge_, 5);
    badgeLabel_ = LabelBMFont::create("", "fonts/font_fotuna.fnt");
    const Size badgeSize = badge_->getContentSize();
    badgeLabel_->setPosition(badgeSize.width / 2, badgeSize.height / 2);
    badge_->addChild(badgeLabel_);

    // Follows the building of all parts, because refresh() uses the badge, its label and the glow
    // without checking them.
    DailyQuestManagerFinal::getInst()->registerGUI(this);
    refresh();
    return true;
}

void DailyQuestButton::refresh() {
    const DailyQuestVOFinal& quests = DailyQuestManagerFinal::getInst()->getQuests();
    const int fresh = quests.countNew();
    badgeLabel_->setString(std::to_string(fresh));
    badge_->setVisible(fresh > 0);
    const bool claimable = quests.hasClaimable();
    glow_->setVisible(claimable);
    // refresh() can run many times while a quest waits, so a new turn starts only when none is
    // running; otherwise the turns would add up and the glow would spin faster than once in three
    // seconds.
    if (!claimable)
        glow_->stopAllActions();
    else if (glow_->getNumberOfRunningActions() == 0)
        glow_->runAction(RepeatForever::create(RotateBy::create(kGlowTurnSeconds, 360)));
}

void DailyQuestButton::onPressed() {
    SoundManager::getInstance()->btnClick();
    Scene* running = Director::getInstance()->getRunningScene();
    RefPtr<QuestFinal> window = QuestFinal::create();
    if (running && window) running->addChild(window, QuestFinal::kZOrderInScene);
    // Hidden by hand because markAsUnnew() saves the quests but notifies no widget. The window has
    // been created by now, while the quests still counted as new.
    badge_->setVisible(false);
    DailyQuestManagerFinal::getInst()->markAsUnnew();
}

} // namespace glimbo
