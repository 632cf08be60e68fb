// Fuzz target: particle plists through ParticleConfig::fromPlistText, then the embedded picture.
//
// Whatever the plist says, the config that comes out must be one the particle system can run:
// a particle count within the cap and no negative lifespan, duration or size (but the markers for
// "runs for ever" and "same as the start").
#include "engine/particle/EmbeddedImage.h"
#include "engine/particle/ParticleConfig.h"
#include "fuzz/FuzzSupport.h"

#include <string>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParticleConfig config;
    if (!ParticleConfig::fromPlistText(std::string(fuzz::asText(data, size)), "fuzz.plist", config)) return 0;
    fuzz::check(config.maxParticles >= 0 && config.maxParticles <= ParticleConfig::kMaxParticlesCap,
                "maxParticles outside the cap");
    fuzz::check(config.life >= 0 && config.lifeVar >= 0, "a negative lifespan");
    fuzz::check(config.duration >= 0 || config.duration == -1, "a negative duration");
    fuzz::check(config.startSize >= 0, "a negative start size");
    fuzz::check(config.endSize >= 0 || config.endSize == ParticleConfig::kSameAsStart, "a negative end size");
    fuzz::check(config.emissionRate() >= 0, "a negative emission rate");
    if (!config.textureImageData.empty()) {
        RefPtr<Image> image = EmbeddedImage::decode(config.textureImageData, "fuzz.plist");
        fuzz::check(!image || image->isValid(), "an embedded picture decoded to an empty image");
    }
    return 0;
}
