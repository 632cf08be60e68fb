// jump_pilot CONTENT_ROOT SEED PET_HEIGHT: plans a run of the jump game on the game's own rules and
// prints it as input-script lines, one step a frame: a tilt whenever the pilot changes it and the waits
// between. The pilot climbs until the run has some height and coins, then lets the pet drop off the
// bottom so the run ends. The first line says what the run will come to; "# coin N" lines say at which
// step each coin is taken. The pictures are measured from CONTENT_ROOT, as the game measures them.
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
constexpr long kClimbPictureAt = 240; // the step the script takes a picture of the climb

Size pictureSize(const std::string& picture) {
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageFile(picture)) return {};
    return {static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())};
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
    G11_Model model({720, 1280}, G11_Art::measure(pictureSize, std::strtof(argv[3], nullptr)));
    model.start(seed);

    std::vector<std::string> lines;
    float shownTilt = 0;
    long waiting = 0, steps = 0;
    auto flushWait = [&] {
        if (waiting > 0) lines.push_back("wait " + std::to_string(waiting));
        waiting = 0;
    };
    G11Pilot::Aim aim = G11Pilot::Aim::Climb;
    while (!model.isOver() && steps < kLongestRun) {
        bool climbed = model.getScore() >= kHeight && model.getGold() >= kCoins;
        if (aim == G11Pilot::Aim::Climb && (climbed || steps >= kLongestClimb)) aim = G11Pilot::Aim::Fall;
        float tilt = G11Pilot::tiltFor(model, aim);
        if (tilt != shownTilt || steps == 0) {
            flushWait();
            char line[64];
            std::snprintf(line, sizeof line, "tilt %.9g 0 -1", static_cast<double>(tilt));
            lines.push_back(line);
            shownTilt = tilt;
        }
        model.tilt(tilt);
        model.advance(MiniGameModel::kStepSeconds);
        ++steps;
        for (const G11_Event& event : model.takeEvents())
            if (event.kind == G11_Event::CoinTaken) {
                flushWait();
                lines.push_back("# coin " + std::to_string(steps));
            }
        ++waiting;
        if (steps == kClimbPictureAt) {
            flushWait();
            lines.push_back("screenshot jump_2_climb.png");
        }
    }
    flushWait();
    if (!model.isOver()) {
        std::fprintf(stderr, "jump_pilot: the run from seed %ld does not end in %ld steps\n", seed, steps);
        return 1;
    }
    std::printf("# planned from seed %ld: score %d, gold %d, over after %ld steps\n", seed, model.getScore(),
                model.getGold(), steps);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
