// Skeleton viewer: plays one animation of a skeleton, or every animation in turn, with its name and
// time underneath; or, with --sheet, a contact sheet of a pet's key poses and the other pets.
//
// Usage: skeleton_viewer [--skeleton BASE] [--anim NAME] [--time T] [--sheet] [--headless]
//                        [--screenshot FILE] [--frames N] [--content DIR] [--size WxH]
// BASE is a skeleton's path without extension under the content root's static folder (default
// Pet_Skeleton/pet0: BASE.json with the atlas BASE.txt). --time poses the animation at T seconds
// and holds it there. Headless runs 60 frames unless --frames says otherwise.
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/LabelTTF.h"
#include "examples/common/ExampleOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace glimbo;

namespace {

// Filled by main's argument callback and then moved into SkeletonViewer. When sheet is set,
// buildSheet works from its own table, so skeleton, animation and time have no effect.
struct ViewerOptions {
    std::string content;
    std::string skeleton = "Pet_Skeleton/pet0";
    std::string animation; // empty: every animation in turn
    // Zero counts as a hold, at the very start of the animation, so only a negative value lets the
    // animation run.
    float time = -1;       // >= 0: hold the pose at this time
    bool sheet = false;
};

// The lookup goes through the content root and search paths, so those must be set before any
// caption is made. When the content has no such font, a system font at an absolute path stands in.
std::string fontFile() {
    if (FileUtils::getInstance()->isFileExist("fonts/font_show_card.ttf")) return "fonts/font_show_card.ttf";
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

RefPtr<LabelTTF> caption(const std::string& text, float size) {
    RefPtr<LabelTTF> label = LabelTTF::create(text, fontFile(), size);
    label->setColor({91, 58, 58});
    return label;
}

// A skeleton posed at `time` into `animation`, not advancing.
RefPtr<SkeletonNode> pose(const std::string& base, const std::string& animation, float time) {
    RefPtr<SkeletonNode> node = SkeletonNode::createWithFile(base + ".json", base + ".txt");
    // A null result travels up through buildSheet, which then makes the launch fail.
    if (!node) return nullptr;
    node->setAnimation(0, animation, false);
    // The order matters: setAnimation picks the track, setTrackTime moves it, and applyTrack poses
    // the skeleton at that time. Dropping the scheduled update afterwards keeps later frames from
    // moving it on.
    node->setTrackTime(time);
    node->applyTrack();
    node->unscheduleUpdate();
    return node;
}

class SkeletonViewer : public Application {
public:
    explicit SkeletonViewer(ViewerOptions options) : options_(std::move(options)) {}

    // The content root and search paths come before either build function, because both load
    // skeletons and fonts by relative name. The scene is handed to the director only once it is
    // complete.
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        FileUtils::getInstance()->setContentRoot(options_.content);
        FileUtils::getInstance()->setSearchPaths({"static", ""});
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create({255, 241, 220, 255}));
        bool built = options_.sheet ? buildSheet(scene) : buildPlayer(scene);
        // A failed build ends the launch here, so a half-filled scene is never run.
        if (!built) return false;
        director->runWithScene(scene);
        return true;
    }

private:
    // Sets up what play and tick depend on: skeleton_, a names_ list with at least one entry, and
    // label_. Each failure prints its reason to stderr and returns false before anything is added
    // to the scene.
    bool buildPlayer(Scene* scene) {
        const std::string& base = options_.skeleton;
        skeleton_ = SkeletonNode::createWithFile(base + ".json", base + ".txt");
        if (!skeleton_) {
            std::fprintf(stderr, "skeleton_viewer: cannot read %s.json\n", base.c_str());
            return false;
        }
        // With no --anim every name is kept, in the skeleton data's order; otherwise only an exact
        // match is.
        for (const auto& animation : skeleton_->getSkeletonData()->getAnimations())
            if (options_.animation.empty() || animation->getName() == options_.animation)
                names_.push_back(animation->getName());
        // Besides catching a mistyped name, this protects play, whose modulo by names_.size()
        // would divide by zero on an empty list. A skeleton without animations also ends here,
        // with empty quotes in the message.
        if (names_.empty()) {
            std::fprintf(stderr, "skeleton_viewer: %s has no animation \"%s\"\n", base.c_str(),
                         options_.animation.c_str());
            return false;
        }
        skeleton_->setScale(1.8f);
        skeleton_->setPosition(360, 420);
        scene->addChild(skeleton_);
        // The text stays empty until the first tick fills it.
        label_ = caption("", 44);
        label_->setPosition(360, 300);
        scene->addChild(label_);
        RefPtr<LabelTTF> title = caption(base, 30);
        title->setPosition(360, 1180);
        scene->addChild(title);
        play(0);
        // The time step is ignored: the skeleton advances by its own update, and tick only reads
        // where it has got to.
        scene->schedule([this](float) { tick(); }, "viewer");
        return true;
    }

    // The index wraps, so tick can pass current_ + 1 without a bounds check: with three names,
    // play(3) gives 3 % 3 = 0 and the tour starts again.
    void play(size_t index) {
        current_ = index % names_.size();
        // A named animation loops for good. In a tour each one plays once, since tick waits for
        // isTrackComplete before moving on.
        skeleton_->setAnimation(0, names_[current_], options_.animation.empty() ? false : true);
        // Holds the pose the same way as pose() does: seek, apply, then stop the updates.
        if (options_.time >= 0) {
            skeleton_->setTrackTime(options_.time);
            skeleton_->applyTrack();
            skeleton_->unscheduleUpdate();
        }
    }

    // Refreshes the caption from the track and, in a tour, starts the next animation once the
    // current one is complete.
    void tick() {
        const Animation* animation = skeleton_->getCurrentAnimation();
        if (!animation) return;
        // snprintf cuts the text at 159 characters plus the terminator, so a very long animation
        // name shortens the caption rather than overrunning the buffer.
        char text[160];
        std::snprintf(text, sizeof text, "%s  %.2f / %.2f s", animation->getName().c_str(),
                      static_cast<double>(skeleton_->getTrackTime()),
                      static_cast<double>(animation->getDuration()));
        label_->setString(text);
        // A named animation or a held time rules out advancing, whatever state the track is in.
        if (options_.animation.empty() && options_.time < 0 && skeleton_->isTrackComplete())
            play(current_ + 1);
    }

    // Nibby's key poses, then the other pets, three to a row.
    bool buildSheet(Scene* scene) {
        struct Cell {
            const char* skeleton;
            const char* animation;
            float time;
            const char* caption;
        };
        // Times are seconds into the animation. Order decides the place on the sheet, and the last
        // three entries must stay the other pets, because the scale below is chosen by index.
        const std::vector<Cell> cells = {
            {"Pet_Skeleton/pet0", "idle50", 0.0f, "idle50"},
            {"Pet_Skeleton/pet0", "idle75v2", 0.3f, "idle75v2"},
            {"Pet_Skeleton/pet0", "idle0", 1.2f, "idle0"},
            {"Pet_Skeleton/pet0", "laugh", 0.25f, "laugh"},
            {"Pet_Skeleton/pet0", "tap", 0.3f, "tap"},
            {"Pet_Skeleton/pet0", "grab", 0.5f, "grab"},
            {"Pet_Skeleton/pet0", "feedme", 0.3f, "feedme"},
            {"Pet_Skeleton/pet0", "chew", 0.05f, "chew"},
            {"Pet_Skeleton/pet0", "angry", 0.7f, "angry"},
            {"Pet_Skeleton/pet0", "sleep", 1.2f, "sleep"},
            {"Pet_Skeleton/pet0", "think", 1.2f, "think"},
            {"Pet_Skeleton/pet0", "hello", 0.6f, "hello"},
            {"Pet_Skeleton/pet1", "idle75", 0.5f, "Rabit"},
            {"Pet_Skeleton/pet2", "idle75v2", 0.3f, "Panda"},
            {"Pet_Skeleton/pet3", "touchv2", 0.6f, "Goat"},
        };
        RefPtr<LabelTTF> title = caption("Nibby's key poses, and friends", 40);
        title->setPosition(360, 1240);
        scene->addChild(title);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            // Integer division gives the row and the remainder the column. Cell 4 lands at x = 120
            // + 240 * 1 = 360 and y = 1200 - 236 * 2 = 728; the last, cell 14, at x = 600 and y =
            // 20.
            float x = 120 + 240 * static_cast<float>(i % 3), y = 1200 - 236 * static_cast<float>(i / 3 + 1);
            RefPtr<SkeletonNode> node = pose(cell.skeleton, cell.animation, cell.time);
            // One unreadable skeleton gives up the whole sheet rather than leaving a gap.
            if (!node) return false;
            // Index 12 is the first cell of the fifth row, where the other pets begin.
            node->setScale(i >= 12 ? 0.7f : 0.8f); // the rabbit's ears need the room
            node->setPosition(x, y + 40);
            // Both tests build a std::string so that the text is compared, not the addresses of
            // two literals.
            if (cell.skeleton == std::string("Pet_Skeleton/pet0") && std::string(cell.animation) == "angry")
                node->findSlot("banL")->color.a = 0.8f; // one muddy patch, to show where dirt goes
            scene->addChild(node);
            RefPtr<LabelTTF> label = caption(cell.caption, 28);
            label->setPosition(x, y + 12);
            scene->addChild(label);
        }
        return true;
    }

    ViewerOptions options_;
    // This and label_ stay null in sheet mode; tick, which uses both, is scheduled only by
    // buildPlayer.
    RefPtr<SkeletonNode> skeleton_;
    RefPtr<LabelTTF> label_;
    std::vector<std::string> names_;
    // Index into names_, kept below its size by the modulo in play.
    size_t current_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    ViewerOptions viewer;
    examples::ExampleOptions options;
    // Handles the options the shared parser doesn't own. Taking i by reference lets ++i consume an
    // option's value, so the parser doesn't see it as an argument of its own; returning false
    // marks the argument as not recognised here.
    auto extra = [&viewer](const std::string& arg, int& i, int argc, char** argv) {
        // An option that needs a value but comes last falls through to the final else and is
        // reported as unrecognised.
        bool hasValue = i + 1 < argc;
        if (arg == "--skeleton" && hasValue)
            viewer.skeleton = argv[++i];
        else if (arg == "--anim" && hasValue)
            viewer.animation = argv[++i];
        else if (arg == "--time" && hasValue)
            viewer.time = static_cast<float>(std::atof(argv[++i]));
        else if (arg == "--sheet")
            viewer.sheet = true;
        else
            return false;
        return true;
    };
    if (!examples::parseExampleOptions(argc, argv, "Glimbo skeleton viewer",
                                       "skeleton_viewer [--skeleton BASE] [--anim NAME] [--time T] [--sheet]",
                                       options, extra))
        return 2;
    // Must come after parsing, which fills options.content, and before viewer is moved into the
    // application.
    viewer.content = options.content;
    SkeletonViewer app(std::move(viewer));
    return app.run(options.app);
}
