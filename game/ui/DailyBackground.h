// The framed panel that windows, dialogs and end screens are laid out on: the caramel frame, the
// standard plaid with its rosette inside, and optionally the stitched ornament (a rosette, a heart
// bracket in each corner and stitches along the edges).
//
// The node has the size asked and honours its anchor point. Its face (what is not the frame's depth)
// is the size less 29 px on the right and 28 px at the bottom.
#pragma once

#include "engine/scene/Node.h"

namespace glimbo {

class DailyBackground : public Node {
public:
    static constexpr const char* kCorner = "all_gui/bg_line_1.png";
    static constexpr const char* kStitch = "all_gui/bg_line_2.png";

    static RefPtr<DailyBackground> create(Size size, bool ornament);

    // How many stitches an edge run of `length` holds, and how far apart they are.
    static int stitchCount(float length);
    static float stitchSpacing(float length);

protected:
    DailyBackground() = default;

private:
    void addOrnament(Size size);
};

} // namespace glimbo
