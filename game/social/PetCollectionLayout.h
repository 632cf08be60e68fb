// The visited friend's pet collection: a scene over the house with a card for each of the friend's
// pets, two to a row: the pet standing in its slot on its own card colour, its rank in stars, its name
// and its likes. Close and the back key go back to the house.
#pragma once

#include "engine/ui/TableView.h"
#include "game/social/FriendDetailsVO.h"
#include "game/ui/TitledScreen.h"

#include <vector>

namespace glimbo {

class Scene;

class PetCollectionLayout : public TitledScreen, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kTouchPriority = -1100;
    static constexpr int kRankStars = 5;
    static constexpr Size kCardSize{300, 400};
    static constexpr const char* kTitle = "all_gui/TranForm/title_collect.png";
    static constexpr const char* kSlot = "all_gui/minigame/reward_slot.png";
    static constexpr const char* kStar = "all_gui/TranForm/star.png";
    static constexpr const char* kEmptyStar = "all_gui/TranForm/star1.png";

    static RefPtr<Scene> scene();
    static RefPtr<PetCollectionLayout> create();

    const std::vector<str_FriendPet>& getPets() const { return pets_; }
    TableView* getTable() const { return table_.get(); }
    void onClose() override;

    Size cellSizeForTable(TableView* table) override;
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(TableView* table) override;

private:
    PetCollectionLayout() = default;
    bool init();
    RefPtr<Node> card(const str_FriendPet& pet) const;

    std::vector<str_FriendPet> pets_;
    RefPtr<TableView> table_;
    Size rowSize_;
};

} // namespace glimbo
