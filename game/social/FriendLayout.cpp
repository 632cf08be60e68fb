// The friends screen: the list of friends who play, or the login.
#include "game/social/FriendLayout.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigLoader.h"
#include "game/data/LevelConfig.h"
#include "game/pet/Kuvo.h"
#include "game/progress/WaitingLayer.h"
#include "game/rooms/RoomNavigator.h"
#include "game/social/AvatarFacebookAtCell.h"
#include "game/social/Friend.h"
#include "game/social/LikeCount.h"
#include "game/social/NamePlate.h"
#include "game/social/SocialManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/CaptionButton.h"

namespace glimbo {

namespace {

// Ties the two highlight handlers together: the shade added under this tag is the one
// tableCellUnhighlight removes.
constexpr int kHighlightTag = 801;
constexpr float kPanelWidth = 660;
constexpr float kPanelTop = 150;   // below the screen's top
constexpr float kPanelBottom = 40; // above the screen's bottom
constexpr Size kLoginPanel{600, 470};
constexpr Size kLoginButtonSize{320, 96};
constexpr float kAvatarSide = 104;
const Rect kCardInsets{32, 32, 32, 32};

// The frame's face inside a framed panel of `size` (the frame's depth takes the right and bottom).
Size faceOf(Size size) {
    // A 600 x 470 login panel, for example, leaves a face of 571 x 442.
    return {size.width - 29, size.height - 28};
}

} // namespace

RefPtr<Scene> FriendLayout::scene(bool loggedIn) {
    RefPtr<Scene> scene = Scene::create();
    scene->setTag(kSceneTag);
    scene->addChild(create(loggedIn).get());
    return scene;
}

// The screen is pushed at once when nothing has to be fetched: the login needs no friend data, and
// a complete list is already at hand. Otherwise nothing is pushed here; the busy overlay goes up
// first, and the answer leads on to showFriendsLayout.
bool FriendLayout::openFromHouse(bool loggedIn) {
    if (!loggedIn || Friend::getIns()->isLoadDataFromServerComplete()) {
        SceneManager::getIns()->push(scene(loggedIn).get());
        return true;
    }
    WaitingLayer::showOnRunningScene();
    SocialManager::getIns()->getFriendListFromFaceBook(nullptr,
                                                       [] { Friend::getIns()->showFriendsLayout(); });
    return true;
}

RefPtr<FriendLayout> FriendLayout::create(bool loggedIn) {
    // The constructor only records loggedIn_; init() reads it to choose the form, so the flag must
    // be set by then.
    RefPtr<FriendLayout> layout(new FriendLayout(loggedIn));
    layout->init();
    return layout;
}

bool FriendLayout::init() {
    initScreen(kTouchPriority, kTitle, ConfigLoader::getInstance()->CFS("m_730", "FRIENDS"));
    Size visible = getContentSize();
    if (loggedIn_)
        buildList(visible);
    else
        buildLogin(visible);
    return true;
}

void FriendLayout::buildList(Size visible) {
    // The layer keeps its own vector, so the row count, the cells and visit() all index the same
    // list while the screen is open.
    friends_ = Friend::getIns()->getFriendsInfoList();
    // With a visible height of 1000 the panel is 810 high, its face 782 and the table's view 742.
    Size panelSize(kPanelWidth, visible.height - kPanelTop - kPanelBottom);
    Size face = faceOf(panelSize);
    RefPtr<Node> panel = Node::create();
    panel->setContentSize(panelSize);
    panel->setAnchorPoint({0.5f, 0});
    // The shift of 14 is about half the 29 the frame takes on the right, so the face rather than
    // the whole panel sits in the middle of the screen. The anchor makes kPanelBottom the height
    // of the lower edge.
    panel->setPosition(visible.width / 2 + 14, kPanelBottom);

    // Inside the frame's face: the pattern, and the rows scrolling over it, both clipped to its shape.
    RefPtr<Node> inside = Node::create();
    inside->setContentSize(face);
    inside->addChild(BackgroundNode::getRepeatedSpriteBackground(face, kPanelPicture));
    // Must be set before the table loads, since cellSizeForTable and every cell read it. The face
    // is 660 - 29 = 631 wide, so a row is 591 wide, with a margin of 20 on each side.
    rowSize_ = Size(face.width - 40, kRowHeight);
    Size view(rowSize_.width, face.height - 40);
    table_ = TableView::create(this, view);
    table_->setDirection(ScrollDirection::Vertical);
    table_->setVerticalFillOrder(VerticalFillOrder::TopDown);
    table_->setTableDelegate(this);
    table_->setTouchPriority(listPriority());
    table_->setPosition(20, 20);
    inside->addChild(table_);
    // The table is still made for an empty list and simply has no rows; the message takes the
    // middle of the face.
    if (friends_.empty()) {
        RefPtr<LabelBMFont> none = LabelBMFont::create(
            ConfigLoader::getInstance()->CFS("m_732", "None of your friends plays yet. Invite them!"),
            "fonts/font_fotuna.fnt", face.width - 80, TextAlignment::Center);
        none->setPosition(face.width / 2, face.height / 2);
        inside->addChild(none);
    }
    BackgroundNode::addFramedInside(panel.get(), panelSize, inside.get());
    addChild(panel);
    // Comes last because the table asks back for the count, size and cells, which need friends_
    // and rowSize_ filled.
    table_->reloadData();
}

// This form makes loginButton_ but no table_, and buildList does the reverse, so getTable() and
// getLoginButton() each have something to return in one form only.
void FriendLayout::buildLogin(Size visible) {
    RefPtr<Node> panel = BackgroundNode::createBgMarked(kLoginPanel, kPanelPicture);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(visible.width / 2 + 14, visible.height / 2);
    addChild(panel);
    Size face = faceOf(kLoginPanel);

    RefPtr<LabelBMFont> invite =
        LabelBMFont::create(ConfigLoader::getInstance()->CFS(
                                "m_72", "Log in to see which of your friends play, and visit their houses!"),
                            "fonts/font_fotuna.fnt", face.width - 90, TextAlignment::Center);
    // The face starts 28 above the panel's bottom, as the frame's depth lies below it: 28 + 442 *
    // 0.64 puts the text at about 311.
    invite->setPosition(face.width / 2, 28 + face.height * 0.64f);
    panel->addChild(invite);

    CaptionButton::Look look;
    look.normal = kLoginButton;
    look.pressed = kLoginButtonPressed;
    look.capInsets = Rect(100, 30, 100, 30);
    look.captionAt = Vec2(196, 57);
    look.captionScale = 0.9f;
    look.pressedDrop = 4;
    loginButton_ =
        CaptionButton::create(look, kLoginButtonSize, ConfigLoader::getInstance()->CFS("b_730", "Log in"),
                              [this](MenuItem*) { onLogin(); });
    // In the panel's middle, below the invitation; the menu works in the layer's space.
    Vec2 at = panel->convertToWorldSpace({face.width / 2, 28 + face.height * 0.27f});
    loginButton_->setPosition(convertToNodeSpace(at));
    getMenu()->addItem(loginButton_.get());
}

void FriendLayout::onEnter() {
    TitledScreen::onEnter();
    // The house disabled the back key for the wait; the list is here now.
    if (!WaitingControler::getIns()->isWaiting()) LayerBackStack::getInst()->setDisable(false);
}

// Nothing after the pop uses this layer's members, so the rest does not depend on the layer
// outliving its scene. The house and the pet may both be absent and are checked before use.
void FriendLayout::onClose() {
    SoundManager::getInstance()->btnClick();
    SceneManager::getIns()->pop();
    if (RoomNavigator* house = RoomNavigator::getInst()) house->onGoHome();
    if (Kuvo::hasInstance()) Kuvo::getInst()->logicAnimIdle();
}

void FriendLayout::onLogin() {
    SoundManager::getInstance()->btnClick();
    // Keeps a second tap from starting another login while this one is pending. The back key is
    // held too, until onLoginAnswered gives it back.
    loginButton_->setEnabled(false);
    LayerBackStack::getInst()->setDisable(true);
    SocialManager::getIns()->loginFacebook(this, [this](bool loggedIn) { onLoginAnswered(loggedIn); });
}

// The back key returns on either outcome, the button only after a failed login so that the player
// can try again. On success it stays disabled while the friends are fetched, and the list arrives
// through showFriendsLayout, as in openFromHouse.
void FriendLayout::onLoginAnswered(bool loggedIn) {
    LayerBackStack::getInst()->setDisable(false);
    if (!loggedIn) {
        loginButton_->setEnabled(true);
        return;
    }
    SocialManager* social = SocialManager::getIns();
    social->setHeaderState(SocialManager::kHeaderNone);
    social->enableWaiting(true);
    social->getFriendListFromFaceBook(nullptr, [] { Friend::getIns()->showFriendsLayout(); });
}

void FriendLayout::visit(size_t row) {
    // With three friends, rows 0 to 2 pass; anything higher is ignored without a click sound.
    if (row >= friends_.size()) return;
    SoundManager::getInstance()->btnClick();
    Friend::getIns()->requestGetProfileOfFriend(friends_[row].uid, friends_[row].sid);
}

// ---- The rows ---------------------------------------------------------------------------------------

Size FriendLayout::cellSizeForTable(TableView*) {
    return rowSize_;
}

size_t FriendLayout::numberOfCellsInTableView(TableView*) {
    return friends_.size();
}

RefPtr<TableViewCell> FriendLayout::tableCellAtIndex(TableView* table, size_t idx) {
    RefPtr<TableViewCell> cell(table->dequeueCell());
    if (!cell) cell = TableViewCell::create();
    // A reused cell still carries the children of its former row, perhaps a highlight too; without
    // this the new row would be stacked on the old one.
    cell->removeAllChildren();
    cell->setContentSize(rowSize_);
    const str_FriendsInfo& info = friends_[idx];
    float middle = rowSize_.height / 2;

    RefPtr<Scale9Sprite> card = Scale9Sprite::create(BackgroundNode::kCardFrame, kCardInsets);
    // The card is 10 lower than the row, 140 of 150, which leaves 5 above and below and so a gap
    // of 10 between neighbouring cards.
    card->setPreferredSize({rowSize_.width, rowSize_.height - 10});
    card->setPosition(rowSize_.width / 2, middle);
    cell->addChild(card);

    RefPtr<AvatarFacebookAtCell> avatar = AvatarFacebookAtCell::create(info.avatarUrl, kAvatarSide);
    avatar->setPosition(82, middle);
    cell->addChild(avatar);
    RefPtr<Sprite> frame = Sprite::create(kAvatarFrame);
    frame->setScale(0.95f);
    frame->setPosition(82, middle);
    cell->addChild(frame);

    // A friend without a name is shown by sid, so the plate is not left blank.
    RefPtr<NamePlate> plate = NamePlate::create({270, 64}, 40, info.name.empty() ? info.sid : info.name);
    plate->setPosition(300, middle + 24);
    cell->addChild(plate);
    // The last argument, 0, turns off the width limit, so the number keeps its scale of 0.75
    // however long it gets.
    RefPtr<LikeCount> likes = LikeCount::create(0.6f, 0.75f, 0);
    likes->setText(std::to_string(info.like));
    likes->setPosition(190, middle - 34);
    cell->addChild(likes);

    RefPtr<Sprite> badge = Sprite::create(kLevelBadge);
    badge->setScale(0.9f);
    badge->setPosition(rowSize_.width - 70, middle);
    cell->addChild(badge);
    RefPtr<LabelBMFont> level = LabelBMFont::create(
        std::to_string(LevelConfig::getInstance()->getLevel(info.pet.exp)), "fonts/font.fnt");
    level->setScale(0.7f);
    level->setPosition(rowSize_.width - 72, middle - 2);
    cell->addChild(level);
    return cell;
}

void FriendLayout::tableCellTouched(TableView*, TableViewCell* cell) {
    // The cell's index is also the place in friends_, since rows are built in that order.
    visit(cell->getIdx());
}

void FriendLayout::tableCellHighlight(TableView*, TableViewCell* cell) {
    // Matches the card's height and is raised by 5, so it covers the card from 5 to 145 and leaves
    // the gaps between rows alone. Its order of 100 puts it over the row's other children.
    RefPtr<LayerColor> shade =
        LayerColor::create(Color4B{255, 255, 255, 60}, rowSize_.width, rowSize_.height - 10);
    shade->setPosition(0, 5);
    cell->addChild(shade.get(), 100, kHighlightTag);
}

void FriendLayout::tableCellUnhighlight(TableView*, TableViewCell* cell) {
    cell->removeChildByTag(kHighlightTag);
}

} // namespace glimbo
