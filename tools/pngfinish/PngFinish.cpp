// pngfinish IN.png OUT.png: makes a rasterised picture what the game uploads as it is. A picture with
// no transparent pixel becomes RGB (the game uploads it without alpha); any other has its colours
// multiplied by alpha here, once, instead of at every load, and is marked premultiplied (see
// Image::saveGamePng). IN and OUT may be the same file.
#include "engine/base/Log.h"
#include "tools/common/Image.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngfinish IN.png OUT.png\n");
        return 2;
    }
    glimbo::tools::Image picture;
    if (!picture.loadPng(argv[1])) return 1;
    return picture.saveGamePng(argv[2]) ? 0 : 1;
}
