// Fuzz target: scripted play text through InputScript::parse, then played against a target that
// only counts.
//
// A script that parses must hold only commands with the numbers their word takes (a drag five, a
// tap two, ...), no negative frame count, and a file name for every screenshot. Playing it must end:
// the frames are capped here, since a script may well wait a billion frames.
#include "fuzz/FuzzSupport.h"
#include "game/app/InputScript.h"

#include <string>

using namespace glimbo;

namespace {
using Kind = InputScript::Command::Kind;

size_t numbersOf(Kind kind) {
    switch (kind) {
    case Kind::Wait:
    case Kind::Clock:
    case Kind::Host:
        return 1;
    case Kind::Tap:
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
        return 2;
    case Kind::Tilt:
        return 3;
    case Kind::Drag:
        return 5;
    default:
        return 0;
    }
}

struct CountingTarget : InputScript::Target {
    void touchDown(Vec2) override { ++downs; }
    void touchMove(Vec2) override {}
    void touchUp(Vec2) override { ++ups; }
    void backKey() override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void tilt(float, float, float) override {}
    void advanceClock(double) override {}
    void hostAnswer(int, const std::string&) override {}
    void screenshot(const std::string& path) override {
        fuzz::check(!path.empty(), "a screenshot without a file");
    }
    int downs = 0, ups = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    std::string error;
    if (!script.parse(std::string(fuzz::asText(data, size)), error)) {
        fuzz::check(error.rfind("line ", 0) == 0, "a refusal does not name its line");
        return 0;
    }
    int lastLine = 0;
    for (const InputScript::Command& command : script.commands()) {
        fuzz::check(command.numbers.size() == numbersOf(command.kind),
                    "a command with the wrong number count");
        fuzz::check(command.line > lastLine, "commands out of line order");
        lastLine = command.line;
        if (command.kind == Kind::Wait || command.kind == Kind::Drag)
            fuzz::check(command.numbers.back() >= 0, "a negative frame count");
        if (command.kind == Kind::Screenshot)
            fuzz::check(!command.text.empty(), "a screenshot without a file");
    }

    CountingTarget target;
    for (int frame = 0; frame < 2000 && script.step(target); ++frame) {
    }
    return 0;
}
