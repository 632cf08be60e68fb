// The quest window: the five daily quests, one row each, on a framed panel over the darkened
// house, with the advertising banner shown while it is open. The close button and the back key
// close it.
#pragma once

#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"
#include "game/progress/DailyQuestItem.h"
#include "game/progress/ModalWindow.h"

#include <vector>

namespace glimbo {

class QuestFinal : public ModalWindow, public LayerBackStackDelegate {
public:
    static constexpr Size kPanelSize{630, 850};
    static constexpr Size kListSize{555, 775};
    static constexpr Vec2 kListCorner{30, 45};
    static constexpr int kTouchPriority = -1100;
    static constexpr int kListPriority = -1101;
    static constexpr uint8_t kShade = 150;
    static constexpr int kZOrderInScene = 100;
    static constexpr int kBannerPlace = 0;
    static constexpr const char* kTitle = "all_gui/title_mission.png";

    static RefPtr<QuestFinal> create();
    ~QuestFinal() override;

    void onClose(MenuItem* sender);
    void onBackButtonPressed() override;

    const std::vector<RefPtr<DailyQuestItem>>& getRows() const { return rows_; }
    MenuItem* getCloseButton() const { return close_.get(); }

private:
    QuestFinal() = default;
    bool init();
    void close();

    std::vector<RefPtr<DailyQuestItem>> rows_;
    RefPtr<MenuItem> close_;
    bool closed_ = false;
};

} // namespace glimbo
