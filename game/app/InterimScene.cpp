/*
 * Shows the saved models as a fixed page of labels and gauges. The constructor builds every node
 * once and leaves the gauges and value labels empty. Entering the scene loads the needs, fills the
 * page and starts a one-second timer that fills it again. Each refresh reads the models anew and
 * keeps no copy, so a change made elsewhere appears at the next tick.
 */
#include "game/app/InterimScene.h"

#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/ProfileInfo.h"
#include "game/data/TimeVO.h"
#include "game/data/UserVO.h"

#include <cstdio>

namespace glimbo {

namespace {
// The palette of the art direction.
constexpr Color4B kPaper{255, 241, 220, 255};
constexpr Color4F kCocoa{0x5b / 255.f, 0x3a / 255.f, 0x3a / 255.f, 1};
constexpr Color4F kCream{1, 0xf6 / 255.f, 0xe6 / 255.f, 1};

struct NeedLook {
    const char* name;
    Color4F fill;
};
// The order is a contract: the index here is also the tag given to ProfileInfo::need(), so moving
// an entry would pair a name and colour with another need's value.
const NeedLook kNeeds[5] = {
    {"Fun", {0xff / 255.f, 0xa3 / 255.f, 0xb8 / 255.f, 1}},     // rose
    {"Hunger", {0xff / 255.f, 0xb9 / 255.f, 0x38 / 255.f, 1}},  // honey
    {"Clean", {0x9f / 255.f, 0xd6 / 255.f, 0xf2 / 255.f, 1}},   // sky
    {"Energy", {0xc9 / 255.f, 0xb6 / 255.f, 0xf2 / 255.f, 1}},  // lilac
    {"Health", {0x9f / 255.f, 0xe3 / 255.f, 0xc1 / 255.f, 1}},  // mint
};

constexpr float kGaugeLeft = 150, kGaugeRight = 470, kTopRow = 860, kRowStep = 120;
} // namespace

RefPtr<InterimScene> InterimScene::create() { return RefPtr<InterimScene>(new InterimScene()); }

InterimScene::InterimScene()
{
    Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(kPaper));

    auto panel = Scale9Sprite::create("all_gui/bg_nen.png", Rect(72, 72, 72, 72));
    panel->setPreferredSize(Size(640, 820));
    panel->setPosition(win.width / 2, 620);
    addChild(panel);

    auto title = LabelBMFont::create("Glimbo", "fonts/font.fnt");
    title->setScale(1.6f);
    title->setPosition(win.width / 2, 1140);
    addChild(title);

    auto subtitle = LabelBMFont::create("Nibby's needs", "fonts/font_fotuna.fnt");
    subtitle->setPosition(win.width / 2, 970);
    addChild(subtitle);

    for (int tag = 0; tag < 5; ++tag) {
        // Rows go downwards from the top: tag 0 sits at y 860, tag 1 at 740 and tag 4 at 380.
        float y = kTopRow - kRowStep * static_cast<float>(tag);
        auto name = LabelBMFont::create(kNeeds[tag].name, "fonts/font.fnt");
        name->setAnchorPoint({0, 0.5f});
        name->setScale(0.8f);
        name->setPosition(kGaugeLeft - 40, y + 44);
        addChild(name);

        gauges_[tag] = DrawNode::create();
        // Only the row's height is set on the node; x stays 0, so refresh() can draw with the
        // gauge's x constants as they are and y 0.
        gauges_[tag]->setPosition(0, y);
        addChild(gauges_[tag]);

        values_[tag] = LabelBMFont::create("", "fonts/font.fnt");
        values_[tag]->setAnchorPoint({0, 0.5f});
        values_[tag]->setScale(0.8f);
        values_[tag]->setPosition(kGaugeRight + 40, y);
        addChild(values_[tag]);
    }

    profile_ = LabelBMFont::create("", "fonts/font_fotuna.fnt");
    profile_->setPosition(win.width / 2, 280);
    addChild(profile_);

    clock_ = LabelBMFont::create("", "fonts/font_fotuna.fnt");
    clock_->setPosition(win.width / 2, 150);
    addChild(clock_);
}

void InterimScene::onEnter()
{
    Scene::onEnter();
    // The needs come with the house; here they start with this scene and catch up the time away.
    ProfileInfo::getInstance()->loadStatus();
    // Fills the empty labels and gauges at once instead of leaving them blank until the timer's
    // first call.
    refresh(0);
    schedule([this](float dt) { refresh(dt); }, "refresh", 1.0f);
}

void InterimScene::refresh(float)
{
    ProfileInfo* needs = ProfileInfo::getInstance();
    for (int tag = 0; tag < 5; ++tag) {
        ProfileBase& need = needs->need(tag);
        // A need without a positive maximum counts as empty, which also avoids dividing by zero.
        float fraction = need.getMaxValue() > 0 ? need.getStatusValue() / need.getMaxValue() : 0;
        DrawNode* gauge = gauges_[tag].get();
        // The node keeps what was drawn before, so without this the old, longer fill would still
        // show after a need has dropped.
        gauge->clear();
        // Drawn back to front: the wider cocoa bar remains visible as a rim around the cream
        // track, and the fill then covers part of the track.
        gauge->drawSegment({kGaugeLeft, 0}, {kGaugeRight, 0}, 20, kCocoa);
        gauge->drawSegment({kGaugeLeft, 0}, {kGaugeRight, 0}, 16, kCream);
        // An empty need leaves the track bare. Otherwise the fill ends in proportion: 0.75 gives
        // 150 + 320 * 0.75 = 390.
        if (fraction > 0)
            gauge->drawSegment({kGaugeLeft, 0}, {kGaugeLeft + (kGaugeRight - kGaugeLeft) * fraction, 0}, 16,
                               kNeeds[tag].fill);
        char text[16];
        // Adding a half before the cast rounds to the nearest whole number, so 41.6 shows as 42
        // and not 41.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(need.getStatusValue() + 0.5f));
        values_[tag]->setString(text);
    }
    char balances[64];
    std::snprintf(balances, sizeof balances, "Coins %d   Candy %d   Level %d", UserVO::getGold(), UserVO::getCandy(),
                  UserVO::getLevel());
    profile_->setString(balances);

    RefPtr<TimeVO> now = TimeVO::create();
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // The month indexes the table directly, so it must be 0 to 11, and the year counts from 1900:
    // 124 prints as 2024.
    std::snprintf(text, sizeof text, "%d %s %d, %02d:%02d", now->getDay(), months[now->getMonth()],
                  now->getYear() + 1900, now->getHour(), now->getMinutes());
    clock_->setString(text);
}

} // namespace glimbo
