// The second, small sender of host commands: the screen orientation and file copies to the phone's
// external storage; also where answers that nothing else expects end up.
#pragma once

#include <string>

namespace glimbo {

class ModelLocator {
public:
    // Turns the screen (portrait or landscape); the host answers with call-in 12 when done.
    static void callOutCommon(bool portrait);
    // Copies a file of the writable folder to external storage.
    static void callOutSaveData(const std::string& sourcePath, const std::string& destinationFolder,
                                const std::string& fileName);
    static void onUnknownAnswer(int command, const std::string& text);
};

} // namespace glimbo
