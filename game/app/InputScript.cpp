/*
 * Turns a text script into a list of commands and plays them on a Target, frame by frame. load
 * reads the file and hands its text to parse, which checks each line against a table of command
 * shapes and stops at the first bad one with a numbered error. step, called once a frame, first
 * finishes what an earlier frame began (a wait, a tap's release, a drag) and then runs commands
 * until one needs another frame. It relies on the counts and ranges that parse has checked.
 */
#include "game/app/InputScript.h"

#include "engine/base/Log.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace glimbo {

namespace {
using Kind = InputScript::Command::Kind;

// With five numbers and no text, "drag 10 20 300 20 30" fits its shape exactly; a sixth word would
// be refused.
struct Shape {
    Kind kind;
    int numbers;      // how many numbers follow the word
    bool textFollows; // the rest of the line is text (after the numbers)
};

// step indexes a command's numbers by position without looking at their count, so a count changed
// here must be changed there too.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table = {
        {"wait", {Kind::Wait, 1, false}},
        {"tap", {Kind::Tap, 2, false}},
        {"down", {Kind::Down, 2, false}},
        {"move", {Kind::Move, 2, false}},
        {"up", {Kind::Up, 2, false}},
        {"drag", {Kind::Drag, 5, false}},
        {"back", {Kind::Back, 0, false}},
        {"background", {Kind::Background, 0, false}},
        {"foreground", {Kind::Foreground, 0, false}},
        {"tilt", {Kind::Tilt, 3, false}},
        {"clock", {Kind::Clock, 1, false}},
        {"host", {Kind::Host, 1, true}},
        {"screenshot", {Kind::Screenshot, 0, true}},
        {"quit", {Kind::Quit, 0, false}},
    };
    return table;
}

// from_chars takes no leading plus, hence the skip. The whole word must be used up: "12px" stops
// at the p and is refused.
bool readNumber(const std::string& word, double& out) {
    const char* begin = word.data();
    if (!word.empty() && word[0] == '+') ++begin;
    auto [end, error] = std::from_chars(begin, word.data() + word.size(), out);
    // "nan" and "inf" read as numbers, but no command can wait, touch or answer at them.
    return error == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// A billion frames is months of play: more is a typing slip, and would not fit the frame counters.
constexpr double kMaxFrames = 1e9;
// An error quotes at most this much of the line it refuses.
constexpr size_t kQuotedChars = 40;
} // namespace

bool InputScript::parse(const std::string& text, std::string& error) {
    commands_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The cut comes before any splitting, so a '#' ends the text of host and screenshot too:
        // "host 5 a#b" carries just "a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        auto shape = shapes().find(word);
        if (shape == shapes().end()) {
            error = "line " + std::to_string(number) + ": unknown command '" +
                    Log::printable(word, kQuotedChars) + "'";
            return false;
        }
        Command command{shape->second.kind, number, {}, {}};
        for (int i = 0; i < shape->second.numbers; ++i) {
            double value = 0;
            if (!(words >> word) || !readNumber(word, value)) {
                error = "line " + std::to_string(number) + ": '" + shape->first + "' wants " +
                        std::to_string(shape->second.numbers) + " numbers";
                return false;
            }
            command.numbers.push_back(value);
        }
        // Skipping the leading blanks first leaves rest empty when nothing follows. The trim below
        // also drops the carriage return of a file with Windows line endings, which would
        // otherwise end up in a file name.
        std::string rest;
        std::getline(words >> std::ws, rest);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.pop_back();
        if (shape->second.textFollows) {
            if (rest.empty() && command.kind == Kind::Screenshot) {
                error = "line " + std::to_string(number) + ": 'screenshot' wants a file name";
                return false;
            }
            command.text = rest;
        } else if (!rest.empty()) {
            error = "line " + std::to_string(number) + ": unexpected '" + Log::printable(rest, kQuotedChars) +
                    "'";
            return false;
        }
        // The frame count is the last number of both commands: wait's only one, drag's fifth.
        if ((command.kind == Kind::Wait || command.kind == Kind::Drag) && command.numbers.back() < 0) {
            error = "line " + std::to_string(number) + ": a frame count cannot be negative";
            return false;
        }
        if ((command.kind == Kind::Wait || command.kind == Kind::Drag) &&
            command.numbers.back() > kMaxFrames) {
            error = "line " + std::to_string(number) + ": a frame count above a billion";
            return false;
        }
        // step casts this number to int, which is undefined for a double outside int's range. The
        // text went into rest, so word still holds the number as it was typed.
        if (command.kind == Kind::Host && !(command.numbers[0] >= INT_MIN && command.numbers[0] <= INT_MAX)) {
            error = "line " + std::to_string(number) + ": no host command has the number " +
                    Log::printable(word, kQuotedChars);
            return false;
        }
        commands_.push_back(std::move(command));
    }
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms, so it is caught by name first.
    // With ec a missing path does not throw; it falls through to the read error below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "the script " + path + " is a folder, not a file of commands";
        return false;
    }
    std::ifstream file(path);
    std::stringstream text;
    if (file) text << file.rdbuf();
    // An empty file passes: copying no characters fails text, not file, and parse then yields no
    // commands.
    if (!file || file.bad()) {
        error = "cannot read the script " + path;
        return false;
    }
    return parse(text.str(), error);
}

// False means the script is over. "wait 3" lets three calls return true, its own and the next two;
// the following one counts down to 0 and goes on in that same frame.
bool InputScript::step(Target& target) {
    if (waitFrames_ > 0 && --waitFrames_ > 0) return true;
    if (tapUpPending_) {
        tapUpPending_ = false;
        target.touchUp(tapAt_);
    }
    // A drag over 4 frames presses in its own frame, then moves to 0.25, 0.5, 0.75 and 1 of the
    // way. The last move lands exactly on the end point, lifts there and lets the next commands
    // run at once.
    if (dragFrames_ > 0) {
        ++dragFrame_;
        float t = static_cast<float>(dragFrame_) / static_cast<float>(dragFrames_);
        target.touchMove(Vec2::lerp(dragFrom_, dragTo_, t));
        if (dragFrame_ < dragFrames_) return true;
        dragFrames_ = 0;
        target.touchUp(dragTo_);
    }
    // Commands that take no time share a frame: down, move and up in a row all reach the target in
    // one call.
    while (next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        auto at = [&c](size_t i) {
            return Vec2(static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1]));
        };
        switch (c.kind) {
        case Kind::Wait:
            waitFrames_ = static_cast<long>(c.numbers[0]);
            if (waitFrames_ > 0) return true;
            break;
        case Kind::Tap:
            tapAt_ = at(0);
            target.touchDown(tapAt_);
            // The release waits for the next call, so the game gets a frame with the finger down.
            tapUpPending_ = true;
            return true;
        case Kind::Down:
            target.touchDown(at(0));
            break;
        case Kind::Move:
            target.touchMove(at(0));
            break;
        case Kind::Up:
            target.touchUp(at(0));
            break;
        case Kind::Drag:
            dragFrom_ = at(0);
            dragTo_ = at(2);
            // Counts below 1 become 1, which keeps the division above from zero and makes sure the
            // drag moves and lifts.
            dragFrames_ = std::max(1L, static_cast<long>(c.numbers[4]));
            dragFrame_ = 0;
            target.touchDown(dragFrom_);
            return true;
        case Kind::Back:
            target.backKey();
            break;
        case Kind::Background:
            target.enterBackground();
            break;
        case Kind::Foreground:
            target.enterForeground();
            break;
        case Kind::Tilt:
            target.tilt(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                        static_cast<float>(c.numbers[2]));
            break;
        case Kind::Clock:
            target.advanceClock(c.numbers[0]);
            break;
        case Kind::Host:
            target.hostAnswer(static_cast<int>(c.numbers[0]), c.text);
            break;
        case Kind::Screenshot:
            target.screenshot(c.text);
            break;
        case Kind::Quit:
            // Jumping to the end keeps a later call from running the commands after quit.
            next_ = commands_.size();
            return false;
        }
    }
    // A script ending in a tap still gets its release: the tap returned true, and the next call
    // lifts the finger before arriving here.
    return tapUpPending_ || waitFrames_ > 0;
}

} // namespace glimbo
