// Scripted play: one command a line, run frame by frame against the running game. This is how the
// tests and the screenshots play the game as a person would.
//
//   wait FRAMES | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 FRAMES | back
//   background | foreground | tilt AX AY AZ | clock +MINUTES | host COMMAND TEXT
//   screenshot FILE | quit                        (# starts a comment)
//
// X Y are design pixels, origin at the bottom left, y up: the coordinates the game's nodes use.
//
// A tap holds the finger down for one frame. A drag goes down at its start, moves a step each frame
// and lifts at its end. A script that cannot be read is refused whole, naming the line.
#pragma once

#include "engine/base/Math.h"

#include <string>
#include <vector>

namespace glimbo {

class InputScript {
public:
    // What a script drives.
    class Target {
    public:
        virtual ~Target() = default;
        virtual void touchDown(Vec2 location) = 0;
        virtual void touchMove(Vec2 location) = 0;
        virtual void touchUp(Vec2 location) = 0;
        virtual void backKey() = 0;
        virtual void enterBackground() = 0;
        virtual void enterForeground() = 0;
        virtual void tilt(float x, float y, float z) = 0;
        virtual void advanceClock(double minutes) = 0;
        virtual void hostAnswer(int command, const std::string& text) = 0;
        virtual void screenshot(const std::string& path) = 0;
    };

    struct Command {
        enum class Kind {
            Wait,
            Tap,
            Down,
            Move,
            Up,
            Drag,
            Back,
            Background,
            Foreground,
            Tilt,
            Clock,
            Host,
            Screenshot,
            Quit
        };
        Kind kind;
        int line = 0;
        std::vector<double> numbers;
        std::string text;
    };

    // False, with "line N: ..." in `error`, when any line is not a command this player knows.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    // Runs what is due in this frame; false once the script has ended or quit.
    bool step(Target& target);
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
    size_t next_ = 0;
    long waitFrames_ = 0;
    bool tapUpPending_ = false;
    Vec2 tapAt_;
    // A drag in progress.
    long dragFrames_ = 0, dragFrame_ = 0;
    Vec2 dragFrom_, dragTo_;
};

} // namespace glimbo
