// Fuzz target: the host's answers through PlatformInterface::callIn, with the game's data models
// loaded (a purchase answer credits coins, a big sale grants a pet).
//
// The first byte picks the command (one the game knows, or any number); the rest is the answer's
// text. After each answer the coins never go negative and the pet in use is one of the list.
#include "fuzz/FuzzGameWorld.h"
#include "fuzz/FuzzSupport.h"
#include "game/app/PlatformInterface.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"

#include <iterator>
#include <string>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameWorld();
    if (size == 0) return 0;
    static const int known[] = {0, kCmdPayment, kCmdOrientation, kCmdNetwork, kCmdDeviceId, kCmdBigSale, 77};
    int command = data[0] < 128 ? known[data[0] % std::size(known)] : static_cast<int8_t>(data[0]) * 1000;
    std::string text(fuzz::asText(data + 1, size - 1));

    PlatformInterface* bridge = PlatformInterface::getIns();
    bridge->callIn(command, text);
    bridge->CallFunctionName(command, text);
    fuzz::runMainThreadQueue();
    fuzz::check(UserVO::getGold() >= 0, "the coins went negative");
    fuzz::check(PetVO::getIns()->isValidPet(PetVO::getIns()->getMyPetUsing()),
                "the pet in use is not in the list");
    return 0;
}
