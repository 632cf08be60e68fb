// UI kit: the game's shared widgets on one portrait screen — colour-adjusted sprites (plain, hue
// turned both ways, grey, lit), a divider line, floating reward and text tips, and a message box of
// each kind (Yes/No, Ok/Cancel, Ok) on its framed panel.
//
// Usage: ui_kit [--headless] [--screenshot FILE] [--frames N] [--content DIR] [--size WxH]
// The content root defaults to <exe dir>/../content (the built pictures and fonts). The three
// dialogs are shrunk and stacked so that all of them fit; in the game each one fills the centre.
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/LabelBMFont.h"
#include "examples/common/ExampleOptions.h"
#include "game/data/ConfigLoader.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/CommonTip.h"
#include "game/ui/DailyBackground.h"
#include "game/ui/DialogUtil.h"
#include "game/ui/SpriteWithColor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace glimbo;

namespace {

constexpr float kDialogScale = 0.58f;
constexpr Color3B kCocoa{91, 58, 58};

class UiKit : public Application {
public:
    explicit UiKit(std::string content, long frames) : content_(std::move(content)), frames_(frames) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        FileUtils::getInstance()->setContentRoot(content_);
        FileUtils::getInstance()->setSearchPaths({"static", "kanu"});
        ConfigLoader::getInstance()->loadTextConfig();

        scene_ = Scene::create();
        scene_->addChild(BackgroundNode::getRepeatedSpriteBackground({720, 1280}));

        // The top panel: one picture five ways, captioned, over a divider.
        // Above the dialogs' shade, like the tips, so the colours show as they are.
        RefPtr<DailyBackground> shelf = DailyBackground::create({700, 240}, false);
        shelf->setAnchorPoint({0.5f, 0.5f});
        shelf->setPosition(372, 1010);
        scene_->addChild(shelf, DialogUtil::kZOrder + 1);
        struct Look {
            const char* caption;
            float hue, saturation, brightness;
        };
        const Look looks[] = {{"plain", 0, 1, 0},
                              {"hue +2", 2.0f, 1, 0},
                              {"hue -2", -2.0f, 1, 0},
                              {"grey", 0, 0, 0},
                              {"lit", 0, 1, 0.35f}};
        for (int i = 0; i < 5; ++i) {
            RefPtr<SpriteWithColor> star = SpriteWithColor::create(CommonTip::kLevelBadge);
            star->setHue(looks[i].hue);
            star->setSaturation(looks[i].saturation);
            star->setBrightness(looks[i].brightness);
            star->setPosition(92.0f + 126 * i, 145);
            shelf->addChild(star);
            RefPtr<LabelBMFont> caption = LabelBMFont::create(looks[i].caption, DialogUtil::kMessageFont);
            caption->setScale(0.7f);
            caption->setPosition(92.0f + 126 * i, 78);
            shelf->addChild(caption);
        }
        RefPtr<SpriteBatchNode> divider = BackgroundNode::getRepeatedSpriteLine(560);
        divider->setPosition(330, 106);
        shelf->addChild(divider);

        director->runWithScene(scene_);

        DialogUtil::showDialog("Do you want to leave the house?", nullptr, nullptr, DialogUtil::kYesNo);
        DialogUtil::showDialog("Buy the cosy sofa for 120 coins?", nullptr, nullptr, DialogUtil::kOkCancel);
        DialogUtil::showDialog("Your photo has been shared.", nullptr, nullptr, DialogUtil::kOk);

        setFrameHook([this](long frame) {
            if (frame == 2) arrangeDialogs();
            if (frame == tipFrame()) showTips();
            return true;
        });
        return true;
    }

private:
    long tipFrame() const { return frames_ > 20 ? frames_ - 18 : 3; }

    // Shrinks the three open dialogs into a column under the shelf; one shade darkens for all three.
    void arrangeDialogs() {
        const std::vector<DialogUtil*>& dialogs = DialogUtil::openDialogs();
        for (size_t i = 0; i < dialogs.size(); ++i) {
            Node* panel = dialogs[i]->getPanel();
            panel->stopAllActions();
            panel->setScale(kDialogScale);
            panel->setPosition(372, 735.0f - 288 * static_cast<float>(i));
            if (i > 0) dialogs[i]->getChildren().front()->setVisible(false);
        }
    }

    // Tips pop up over the shelf; raised above the dialogs' shade so they show clearly.
    void showTips() {
        std::vector<RefPtr<Node>> tips = {
            CommonTip::createBonusGoldTip(50, {40, 1150}),
            CommonTip::createBonusExpTip(15, {230, 1150}),
            CommonTip::createBonusEnergyTip(5, {410, 1150}),
            CommonTip::createLabelTip("Nibby loves it!", {610, 1150}, {255, 236, 170}, 200),
        };
        for (const RefPtr<Node>& tip : tips)
            if (tip) scene_->reorderChild(tip, DialogUtil::kZOrder + 1);
    }

    std::string content_;
    long frames_;
    RefPtr<Scene> scene_;
};

} // namespace

int main(int argc, char** argv) {
    examples::ExampleOptions options;
    if (!examples::parseExampleOptions(argc, argv, "Glimbo UI kit", "ui_kit", options)) return 2;
    UiKit kit(options.content, options.app.frames);
    return kit.run(options.app);
}
