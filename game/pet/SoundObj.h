// One line the pet is asked to say: the sound's path and how often it loops (0 once, -1 for ever).
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace glimbo {

class SoundObj : public Ref {
public:
    static RefPtr<SoundObj> create(const std::string& path, int loops);

    const std::string& getPath() const { return path_; }
    int getLoops() const { return loops_; }

private:
    SoundObj(std::string path, int loops) : path_(std::move(path)), loops_(loops) {}
    std::string path_;
    int loops_;
};

} // namespace glimbo
