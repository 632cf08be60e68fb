/*
 * Sends the host its orientation and save-data commands through PlatformInterface, and takes the
 * answers that call for no action.
 */
#include "game/app/ModelLocator.h"

#include "engine/base/Log.h"
#include "engine/storage/Json.h"
#include "game/app/PlatformInterface.h"

namespace glimbo {

void ModelLocator::callOutCommon(bool portrait) {
    PlatformInterface::getIns()->send(kCmdOrientation, portrait ? 1 : 0, 0, "");
}

void ModelLocator::callOutSaveData(const std::string& sourcePath, const std::string& destinationFolder,
                                   const std::string& fileName) {
    PlatformInterface::getIns()->send(kCmdSaveData, sourcePath, destinationFolder, fileName);
}

void ModelLocator::onUnknownAnswer(int command, const std::string& text) {
    rapidjson::Document ignored;
    // The document is thrown away and the result not checked, so even unreadable text changes
    // nothing in the game.
    Json::parse(text, ignored, "host answer");
    GLIMBO_DEBUG("host answer %d needs nothing from the game", command);
}

} // namespace glimbo
