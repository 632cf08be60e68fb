// jump_pilot CONTENT_ROOT SEED PET_HEIGHT: plans a run of the jump game on the game's own rules and
// prints it as input-script lines, one step a frame: a tilt whenever the pilot changes it and the waits
// between. The pilot climbs until the run has some height and coins, then lets the pet drop off the
// bottom so the run ends, and has a picture taken as it turns. The first line says what the run will come
// to; "# coin N" lines say at which step each coin is taken. The pictures are measured from CONTENT_ROOT,
// as the game measures them.
//
// A scripted run with these lines, started from SEED (the game logs each run's seed), plays exactly
// this run: tests/scripts/jump_game.py checks that it does.
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"
#include "game/minigames/g11/G11_Art.h"
#include "game/minigames/g11/G11_Model.h"
#include "tests/game/minigames/G11PilotSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace glimbo;
using testing::G11Pilot;

constexpr long kLongestClimb = 45 * 60, kLongestRun = 90 * 60;
constexpr int kHeight = 6, kCoins = 2;

Size pictureSize(const std::string& picture) {
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageFile(picture)) return {};
    return {static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())};
}

struct Plan {
    std::vector<std::string> lines;
    long steps = 0;
    long climbed = 0; // the step the pilot turned from climbing to falling
    int score = 0, gold = 0;
    bool over = false;
};

// The run from `seed`, with a picture of it taken at step `pictureAt`.
Plan fly(const G11_Sizes& sizes, long seed, long pictureAt) {
    G11_Model model({720, 1280}, sizes);
    model.start(seed);
    Plan plan;
    float shownTilt = 0;
    long waiting = 0;
    auto flushWait = [&] {
        if (waiting > 0) plan.lines.push_back("wait " + std::to_string(waiting));
        waiting = 0;
    };
    G11Pilot::Aim aim = G11Pilot::Aim::Climb;
    while (!model.isOver() && plan.steps < kLongestRun) {
        bool climbed = model.getScore() >= kHeight && model.getGold() >= kCoins;
        if (aim == G11Pilot::Aim::Climb && (climbed || plan.steps >= kLongestClimb)) {
            aim = G11Pilot::Aim::Fall;
            plan.climbed = plan.steps;
        }
        float tilt = G11Pilot::tiltFor(model, aim);
        if (tilt != shownTilt || plan.steps == 0) {
            flushWait();
            char line[64];
            std::snprintf(line, sizeof line, "tilt %.9g 0 -1", static_cast<double>(tilt));
            plan.lines.push_back(line);
            shownTilt = tilt;
        }
        model.tilt(tilt);
        model.advance(MiniGameModel::kStepSeconds);
        ++plan.steps;
        for (const G11_Event& event : model.takeEvents())
            if (event.kind == G11_Event::CoinTaken) {
                flushWait();
                plan.lines.push_back("# coin " + std::to_string(plan.steps));
            }
        ++waiting;
        if (plan.steps == pictureAt) {
            flushWait();
            plan.lines.push_back("screenshot jump_2_climb.png");
        }
    }
    flushWait();
    plan.over = model.isOver();
    plan.score = model.getScore();
    plan.gold = model.getGold();
    return plan;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: jump_pilot CONTENT_ROOT SEED PET_HEIGHT\n");
        return 2;
    }
    FileUtils::getInstance()->setContentRoot(argv[1]);
    FileUtils::getInstance()->setSearchPaths({"static"});
    long seed = std::strtol(argv[2], nullptr, 10);
    G11_Sizes sizes = G11_Art::measure(pictureSize, std::strtof(argv[3], nullptr));
    // Flown once to learn when the climb is at its height, then again with the picture taken then.
    Plan first = fly(sizes, seed, -1);
    long pictureAt = first.climbed > 0 ? first.climbed : first.steps / 2;
    Plan plan = fly(sizes, seed, pictureAt);
    if (!plan.over) {
        std::fprintf(stderr, "jump_pilot: the run from seed %ld does not end in %ld steps\n", seed,
                     plan.steps);
        return 1;
    }
    std::printf("# planned from seed %ld: score %d, gold %d, over after %ld steps, pictured at %ld\n", seed,
                plan.score, plan.gold, plan.steps, pictureAt);
    for (const std::string& line : plan.lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
