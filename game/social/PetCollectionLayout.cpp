// The friend's pets on cards.
#include "game/social/PetCollectionLayout.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/pet/MySkeleton.h"
#include "game/social/Friend.h"
#include "game/social/LikeCount.h"
#include "game/social/NamePlate.h"
#include "game/sound/SoundManager.h"

#include <algorithm>

namespace glimbo {

namespace {

constexpr size_t kPerRow = 2;
constexpr float kRowGap = 24;
constexpr float kTableTop = 170;
constexpr Size kSlotSize{230, 230};
constexpr float kFigureHeight = 190;
const Rect kCardInsets{60, 60, 60, 60};
const Rect kSlotInsets{40, 40, 40, 40};

} // namespace

RefPtr<Scene> PetCollectionLayout::scene() {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<PetCollectionLayout> PetCollectionLayout::create() {
    RefPtr<PetCollectionLayout> layout(new PetCollectionLayout());
    layout->init();
    return layout;
}

bool PetCollectionLayout::init() {
    // The screen holds its own list, so row count and cards stay in step with each other while it
    // is open.
    pets_ = Friend::getIns()->getDataFriend().getPetList();
    initScreen(kTouchPriority, kTitle, ConfigLoader::getInstance()->CFS("m_731", "COLLECTION"));
    Size visible = getContentSize();
    // Set before the table exists, because the table's questions to this object are answered from
    // rowSize_ and pets_. A row is 400 + 24 = 424 high.
    rowSize_ = Size(visible.width, kCardSize.height + kRowGap);
    table_ = TableView::create(this, Size(visible.width, visible.height - kTableTop - 20));
    table_->setDirection(ScrollDirection::Vertical);
    table_->setVerticalFillOrder(VerticalFillOrder::TopDown);
    table_->setTableDelegate(this);
    table_->setTouchPriority(listPriority());
    table_->setPosition(0, 20);
    addChild(table_);
    table_->reloadData();
    return true;
}

void PetCollectionLayout::onClose() {
    SoundManager::getInstance()->btnClick();
    SceneManager::getIns()->pop();
}

Size PetCollectionLayout::cellSizeForTable(TableView*) {
    return rowSize_;
}

size_t PetCollectionLayout::numberOfCellsInTableView(TableView*) {
    // Rounds up so that an odd pet gets a row of its own: 5 pets make 3 rows, no pets make none.
    return (pets_.size() + kPerRow - 1) / kPerRow;
}

RefPtr<TableViewCell> PetCollectionLayout::tableCellAtIndex(TableView* table, size_t idx) {
    RefPtr<TableViewCell> cell(table->dequeueCell());
    if (!cell) cell = TableViewCell::create();
    // A reused cell still holds the cards of the row it showed before.
    cell->removeAllChildren();
    cell->setContentSize(rowSize_);
    size_t first = idx * kPerRow;
    // With 5 pets, row 2 starts at pet 4 and takes min(2, 1) = 1 card. The index must be below the
    // row count, since the unsigned subtraction would wrap for a row past the end.
    size_t count = std::min(kPerRow, pets_.size() - first);
    // One card is centred; two share the row with a gap between them.
    float span = static_cast<float>(count) * kCardSize.width + static_cast<float>(count - 1) * kRowGap;
    // In a row 640 wide, two cards span 624 and start at 8, while a single card starts at 170.
    float left = (rowSize_.width - span) / 2;
    for (size_t i = 0; i < count; ++i) {
        RefPtr<Node> shown = card(pets_[first + i]);
        // Half the gap lies below the card and half above it, so neighbouring rows end up a full
        // gap apart.
        shown->setPosition(left + static_cast<float>(i) * (kCardSize.width + kRowGap), kRowGap / 2);
        cell->addChild(shown);
    }
    return cell;
}

// The drawing order comes from the z values and not from the order of the calls: background 0,
// figure 1, slot 2, then stars, name and likes at 3. The slot's image is therefore drawn over the
// pet.
RefPtr<Node> PetCollectionLayout::card(const str_FriendPet& pet) const {
    RefPtr<Node> node = Node::create();
    node->setContentSize(kCardSize);
    st_PetDataConfig config = PetVO::getIns()->getDataConfigByIndex(pet.id);
    float middle = kCardSize.width / 2;

    RefPtr<Scale9Sprite> background = Scale9Sprite::create(config.bg, kCardInsets);
    background->setPreferredSize(kCardSize);
    background->setAnchorPoint({0, 0});
    node->addChild(background);

    // The slot's centre: 400 - 60 - 115 = 225, so the slot reaches from 110 to 340 and leaves the
    // top 60 for the stars.
    float slotY = kCardSize.height - 60 - kSlotSize.height / 2;
    RefPtr<Scale9Sprite> slot = Scale9Sprite::create(kSlot, kSlotInsets);
    slot->setPreferredSize(kSlotSize);
    slot->setPosition(middle, slotY);
    node->addChild(slot, 2);

    // Without a preview figure the card still shows everything else.
    if (RefPtr<MySkeleton> figure = MySkeleton::createPetPreview(pet.id, kFigureHeight)) {
        figure->setPosition(middle, slotY - kSlotSize.height / 2 + 28);
        node->addChild(figure, 1);
    }

    float starsY = kCardSize.height - 34;
    for (int i = 0; i < kRankStars; ++i) {
        RefPtr<Sprite> star = Sprite::create(i < config.rank ? kStar : kEmptyStar);
        // The integer half, 2, makes the offsets run from -92 to 92 around the middle. This is
        // centred only while kRankStars is odd.
        star->setPosition(middle + static_cast<float>(i - kRankStars / 2) * 46, starsY);
        node->addChild(star, 3);
    }

    RefPtr<NamePlate> plate = NamePlate::create({kCardSize.width - 50, 60}, 32, pet.name);
    plate->setPosition(middle, 86);
    node->addChild(plate, 3);
    RefPtr<LikeCount> likes = LikeCount::create(0.5f, 0.7f, 0);
    likes->setText(std::to_string(pet.like));
    likes->setPosition(middle - 30, 34);
    node->addChild(likes, 3);
    return node;
}

} // namespace glimbo
