// The numbers of the bridge's commands, the one table the game and every host share. The game sends
// a command as {"functionName": number, "params": [...]}; the host answers the ones that have an
// answer through nativeCallIn with the same number.
#pragma once

namespace glimbo {

enum HostCommand : int {
    kCmdQuit = 0,              // answer only: the host asks the game to end
    kCmdPayment = 2,           // [pack id, tag] -> {"packId": the pack, or -1}
    kCmdOrientation = 12,      // [1 portrait or 0 landscape, 0, ""] -> any text once turned
    kCmdNetwork = 13,          // [] -> "True" when there is a network, inside the call
    kCmdSaveData = 15,         // [source path, destination folder, file name]
    kCmdWakeLock = 17,         // [mode]: -1 keeps the screen on, 0 and 1 let it sleep
    kCmdDeviceId = 18,         // answer only: {"deviceID": text}
    kCmdPushNotification = 20, // [slot, delay in seconds, text]
    kCmdWeb = 21,              // [url]
    kCmdBigSale = 23,          // [pet id, price] -> {"success": bool, "petID": the pet}
    kCmdInterstitial = 25,     // []
    kCmdBanner = 26,           // [visible, place]
    kCmdAnalyticScene = 100,   // [scene name]
    // Analytics events: [text, a, b], a and b left out when -1.
    kCmdAnalyticGameEnded = 101,  // a mini-game ended or was quit
    kCmdAnalyticPetBought = 102,  // a pet bought or switched early
    kCmdAnalyticItemBought = 103, // a room item bought
    kCmdAnalyticLevel = 104,      // a level reached: the pet in use, the coin bonus, the level
    kCmdAnalyticTutorial = 105,   // a tutorial step done or skipped
    kCmdAnalyticFoodBought = 106, // food or a suggested item bought
    kCmdAnalyticQuest = 107,      // a daily quest's reward
    kCmdAnalyticDailyGift = 108,  // a daily gift
    kCmdAnalyticCoins = 109,      // coins collected in a room or given, with their source
    kCmdAnalyticCoinPack = 110,   // a coin pack bought: the pack and its coins
};

} // namespace glimbo
