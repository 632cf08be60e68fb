// A booth of the item shop with 200 shelves (400 drinks), scrolled up and down its whole length, against
// the same booth standing still, drawn headless.
//
// Prints the cells the booth's list made while it scrolled (the shelves alive never exceed those on
// view plus one row: the list recycles them) and the cost of a scrolling frame (updates, drawing and
// glFinish) as a ratio to a still frame of the same scene; the two sides alternate and each keeps its
// best. Needs the built content (the booth's pictures, with every drink showing one of the catalogue's
// pictures); accepts and ignores the Google Benchmark flags `make bench` passes.
#include "bench/support/HeadlessStage.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/LevelConfig.h"
#include "game/data/UserVO.h"
#include "game/shop/BoothView.h"
#include "game/shop/ShopView.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace glimbo;
namespace fs = std::filesystem;

namespace {

constexpr int kShelves = 200;
constexpr int kPictures = 40; // food/0.png to food/39.png, the drawn foods
constexpr int kFrames = 240;
constexpr int kRounds = 3;
constexpr float kScrollPerFrame = 45; // design pixels: a quick flick's pace
constexpr double kFrameSeconds = 1.0 / 60;

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A content root beside the built one: its tables, with a lookup of 400 drinks, and its pictures, with
// food/<id>.png for every drink pointing at one of the drawn foods.
bool makeContent(const fs::path& built, const fs::path& root) {
    std::error_code error;
    fs::create_directories(root / "kanu", error);
    fs::create_directories(root / "static" / "food", error);
    for (const char* table : {"constance.json", "text.json", "level.json", "transform.json"})
        fs::copy_file(built / "kanu" / table, root / "kanu" / table, fs::copy_options::overwrite_existing,
                      error);
    for (const char* folder : {"sounds"})
        if (fs::exists(built / folder)) fs::create_symlink(built / folder, root / folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "static", error))
        if (entry.path().filename() != "food")
            fs::create_symlink(entry.path(), root / "static" / entry.path().filename(), error);
    std::ofstream lookup(root / "kanu" / "lookup");
    lookup << R"({"food": {)";
    for (int id = 0; id < 2 * kShelves; ++id) {
        lookup << (id ? "," : "") << '"' << id << R"(": {"id": )" << id
               << R"(, "type": 1000, "name": "Drink", "price": )" << 10 + id
               << R"(, "level": 0, "rank": 0, "value": 8, "exp": 1})";
        fs::create_symlink(built / "static" / "food" / (std::to_string(id % kPictures) + ".png"),
                           root / "static" / "food" / (std::to_string(id) + ".png"), error);
    }
    lookup << "}, \"item\": {}}";
    return lookup.good() && fs::exists(built / "static" / "all_gui" / "shop" / "bg_shop.png");
}

struct Side {
    double frame = 1e9;
    size_t cellsMade = 0;
};

// One round of one side: the median frame, and the most cells the list held at once.
Side play(MultiRowTableViewUtil* list, bool scrolling) {
    Director* director = Director::getInstance();
    float low = list->minContainerOffset().y, high = list->maxContainerOffset().y;
    float step = kScrollPerFrame;
    std::vector<double> times;
    Side side;
    for (int frame = 0; frame < kFrames; ++frame) {
        double start = seconds();
        if (scrolling) {
            float y = list->getContentOffset().y + step;
            if (y > high || y < low) {
                step = -step;
                y = std::clamp(y, low, high);
            }
            list->setContentOffset({0, y});
        }
        director->drawScene(static_cast<float>(kFrameSeconds));
        glFinish();
        times.push_back(seconds() - start);
        side.cellsMade =
            std::max(side.cellsMade, list->getDisplayedCell().size() + list->getQueuedCellCount());
    }
    side.frame = median(times);
    return side;
}

} // namespace

int main(int, char** argv) {
    bench::HeadlessStage stage;
    if (!stage.open("shop_booth")) return 1;
    fs::path built = fs::absolute(fs::path(argv[0])).parent_path().parent_path() / "content";
    fs::path work = fs::temp_directory_path() / ("bench_shop_booth." + std::to_string(getpid()));
    if (!makeContent(built, work)) {
        std::fprintf(stderr, "shop_booth: no built content at %s\n", built.c_str());
        return 1;
    }
    GameApp::resetGameWorld();
    FileUtils* files = FileUtils::getInstance();
    files->setContentRoot(work.string());
    files->setSearchPaths({"static", "kanu"});
    KeyValueStore::getInstance()->open((work / "data").string());
    ConfigConstance::getIns()->loadData();
    ConfigLoader* loader = ConfigLoader::getInstance();
    loader->loadLookupTransformPet();
    LevelConfig::getInstance()->loadLookupData();
    loader->loadTextConfig();
    loader->loadLookupData();
    UserVO::loadData();

    RefPtr<Scene> scene = ShopView::scene();
    Director::getInstance()->runWithScene(scene);
    ShopView* shop = ShopView::findIn(scene.get());
    shop->goToShop(ShopView::firstBooth());
    Director::getInstance()->drawScene(static_cast<float>(kFrameSeconds));
    BoothView* booth = shop->getBooth();
    MultiRowTableViewUtil* list = booth->getList();
    size_t shelves = booth->numberOfCellsInTableView(list);

    Side still, scrolling;
    for (int round = 0; round < kRounds; ++round) {
        Side a = play(list, false), b = play(list, true);
        still.frame = std::min(still.frame, a.frame);
        scrolling.frame = std::min(scrolling.frame, b.frame);
        scrolling.cellsMade = std::max(scrolling.cellsMade, b.cellsMade);
    }
    float viewHeight = list->getViewSize().height;
    auto rowsOnView = static_cast<size_t>(std::floor(viewHeight / BoothView::kRowHeight)) + 2;
    std::printf("booth of %zu shelves, a view of %.0f px (at most %zu shelves in sight)\n", shelves,
                viewHeight, rowsOnView);
    std::printf(
        "shelves made while scrolling its whole length: %zu (goal: at most %zu, those in sight and one "
        "row) %s\n",
        scrolling.cellsMade, rowsOnView + 1, scrolling.cellsMade <= rowsOnView + 1 ? "ok" : "OVER");
    std::printf("frame: still %.2f ms, scrolling %.2f ms\n", still.frame * 1e3, scrolling.frame * 1e3);
    std::printf("scrolling / still: %.2f\n", scrolling.frame / still.frame);

    scene.reset();
    GameApp::resetGameWorld();
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
