// The house's daily quest button, in the right-hand menu under the games button. Its badge counts
// the quests the player has not seen yet; a golden glow turns behind it while a quest waits to be
// claimed. Pressing it opens the quest window, and every quest counts as seen.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/progress/DailyQuestManagerFinal.h"

namespace glimbo {

class DailyQuestButton : public MenuItemSprite, public DailyQuestGuiDelegate {
public:
    static constexpr const char* kPicture = "static/all_gui/quest.png";
    static constexpr const char* kGlow = "all_gui/toa sang.png";
    static constexpr const char* kBadge = "all_gui/notification.png";
    static constexpr float kGlowTurnSeconds = 3;

    static RefPtr<DailyQuestButton> create();
    ~DailyQuestButton() override;

    void onAQuestComplete(int) override { refresh(); }
    void onHaveANewQuest() override { refresh(); }
    // The badge and the glow from the quests as they stand.
    void refresh();
    void onPressed();

    Sprite* getGlow() const { return glow_.get(); }
    Sprite* getBadge() const { return badge_.get(); }
    LabelBMFont* getBadgeLabel() const { return badgeLabel_.get(); }

private:
    DailyQuestButton() = default;
    bool init();

    RefPtr<Sprite> glow_, badge_;
    RefPtr<LabelBMFont> badgeLabel_;
};

} // namespace glimbo
