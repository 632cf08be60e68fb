// Fuzz target: the pieces of an embedded particle picture on their own, so the fuzzer need not
// build a plist around them: the bytes as base64 text, and the bytes as a gzip or zlib stream.
//
// Checked: base64 gives three bytes for every four symbols at most, and inflating never gives
// more than the cap.
#include "engine/particle/EmbeddedImage.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> decoded;
    EmbeddedImage::decodeBase64(fuzz::asText(data, size), decoded);
    fuzz::check(decoded.size() <= size / 4 * 3 + 3, "base64 gave more bytes than it holds");

    std::vector<uint8_t> inflated;
    bool ok = EmbeddedImage::inflate(std::vector<uint8_t>(data, data + size), inflated);
    fuzz::check(inflated.size() <= EmbeddedImage::kMaxInflatedBytes, "inflating passed the cap");
    fuzz::check(ok || inflated.empty(), "a failed inflate left data behind");

    RefPtr<Image> image = EmbeddedImage::decode(std::string(fuzz::asText(data, size)), "fuzz input");
    fuzz::check(!image || image->isValid(), "an embedded picture decoded to an empty image");
    return 0;
}
