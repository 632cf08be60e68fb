// Particle plist reading: one table of keys, each tied to a field of the config and to the emitter
// mode that needs it, so that a missing key is only reported when the system would use it.
#include "engine/particle/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>

namespace glimbo {

namespace {

// Decides when a missing key is worth a warning: in either mode, in one mode only, or never. It
// has no effect on whether the key is read.
enum class Need { Always, Gravity, Radius, Optional };

// One row of the table in fromPlistText. `field` points into the config being filled or at a local
// of that call, so rows must not outlive it.
struct NumberKey {
    const char* key;
    Need need;
    float* field;
};

// Missing and WrongType both leave the caller's value as it was, which is how defaults survive.
// They are kept apart because they are reported under different rules.
enum class Read { Missing, WrongType, Ok };

// A number in full, with nothing after it; numbers written as <string> are taken too.
bool parseNumber(const char* text, float& out) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // strtod skips leading whitespace itself and leaves `end` at the start when it finds no
    // number, as with empty text.
    if (end == text) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    // Trailing whitespace was skipped above, so " 12 " is 12 while "12px" is refused. strtod also
    // accepts "nan" and "inf", which the finite test turns away.
    if (*end != '\0' || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    return true;
}

// Looks the key up and writes `out` only when it returns Ok. The element's name is its plist type:
// <true/> and <false/> carry no text and become 1 and 0, and any element other than those, real,
// integer or string is WrongType.
Read readNumber(const std::map<std::string, pugi::xml_node>& values, const char* key, float& out) {
    auto found = values.find(key);
    if (found == values.end()) return Read::Missing;
    pugi::xml_node value = found->second;
    std::string kind = value.name();
    if (kind == "true" || kind == "false") {
        out = kind == "true" ? 1.0f : 0.0f;
        return Read::Ok;
    }
    if (kind != "real" && kind != "integer" && kind != "string") return Read::WrongType;
    float parsed = 0;
    if (!parseNumber(value.child_value(), parsed)) return Read::WrongType;
    out = parsed;
    return Read::Ok;
}

// Unlike a number, an empty <string/> is Ok and replaces the default with empty text.
Read readString(const std::map<std::string, pugi::xml_node>& values, const char* key, std::string& out) {
    auto found = values.find(key);
    if (found == values.end()) return Read::Missing;
    if (std::string(found->second.name()) != "string") return Read::WrongType;
    out = found->second.child_value();
    return Read::Ok;
}

// Joins key names for a log line: "speed" and "angle" become "speed, angle", and an empty list
// gives empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

// Works in a fixed order: reset `out`, index the dict, settle the mode, read the table, convert
// the non-float fields, then sanitise. It returns false only when there is no plist dict, leaving
// `out` at its defaults; every other problem is a warning and the result is still true.
bool ParticleConfig::fromPlistText(const std::string& xml, const std::string& name, ParticleConfig& out) {
    out = ParticleConfig();
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    pugi::xml_node dict = document.child("plist").child("dict");
    if (!parsed || !dict) {
        GLIMBO_ERROR("ParticleConfig: %s is not a particle plist (%s)", name.c_str(),
                     parsed ? "no <plist><dict>" : parsed.description());
        return false;
    }
    // Maps each key to the element right after it. The nodes are handles into `document`, which
    // must stay alive while the map is used. A repeated key keeps its last value, a final key with
    // nothing after it counts as missing, and a key followed directly by another key is later
    // found to have the wrong type.
    std::map<std::string, pugi::xml_node> values;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        if (value) values[key.child_value()] = value;
    }

    std::vector<std::string> missing, wrongType;
    // Collects names so that each kind of problem makes one log line. Missing keys are listed only
    // if the current mode needs them, but a wrong type is listed whatever the mode, even for
    // optional keys.
    auto note = [&](Read read, const char* key, Need need, bool gravity) {
        bool needed =
            need == Need::Always || (need == Need::Gravity && gravity) || (need == Need::Radius && !gravity);
        if (read == Read::Missing && needed) missing.push_back(key);
        if (read == Read::WrongType) wrongType.push_back(key);
    };

    // Has to be read before the table, because the mode decides which missing keys matter. The
    // `true` passed here has no influence, since the need is Always.
    float emitterType = 0;
    note(readNumber(values, "emitterType", emitterType), "emitterType", Need::Always, true);
    // 0 is gravity mode and 1 is radius mode, with the split halfway so the float needs no exact
    // comparison. A missing or unreadable emitterType stays 0 and so means gravity.
    bool gravity = emitterType < 0.5f;
    out.mode = gravity ? EmitterMode::Gravity : EmitterMode::Radius;

    // The table can only point at floats, so these non-float fields go through locals. They start
    // from the defaults so that an absent key converts back to the same value, for example 100 to
    // 100.0 to 100.
    float maxParticles = static_cast<float>(out.maxParticles);
    float blendSource = static_cast<float>(out.blend.src),
          blendDestination = static_cast<float>(out.blend.dst);
    // Ties plist keys to config fields, whose names often differ: maxRadius is the start radius
    // and minRadius the end radius. A new float setting needs just a row here. Rows for the other
    // mode are still read, so their fields are filled but their absence is not reported.
    const NumberKey keys[] = {
        {"maxParticles", Need::Always, &maxParticles},
        {"duration", Need::Always, &out.duration},
        {"particleLifespan", Need::Always, &out.life},
        {"particleLifespanVariance", Need::Always, &out.lifeVar},
        {"startParticleSize", Need::Always, &out.startSize},
        {"startParticleSizeVariance", Need::Always, &out.startSizeVar},
        {"finishParticleSize", Need::Always, &out.endSize},
        {"finishParticleSizeVariance", Need::Always, &out.endSizeVar},
        {"startColorRed", Need::Always, &out.startColor.r},
        {"startColorGreen", Need::Always, &out.startColor.g},
        {"startColorBlue", Need::Always, &out.startColor.b},
        {"startColorAlpha", Need::Always, &out.startColor.a},
        {"startColorVarianceRed", Need::Always, &out.startColorVar.r},
        {"startColorVarianceGreen", Need::Always, &out.startColorVar.g},
        {"startColorVarianceBlue", Need::Always, &out.startColorVar.b},
        {"startColorVarianceAlpha", Need::Always, &out.startColorVar.a},
        {"finishColorRed", Need::Always, &out.endColor.r},
        {"finishColorGreen", Need::Always, &out.endColor.g},
        {"finishColorBlue", Need::Always, &out.endColor.b},
        {"finishColorAlpha", Need::Always, &out.endColor.a},
        {"finishColorVarianceRed", Need::Always, &out.endColorVar.r},
        {"finishColorVarianceGreen", Need::Always, &out.endColorVar.g},
        {"finishColorVarianceBlue", Need::Always, &out.endColorVar.b},
        {"finishColorVarianceAlpha", Need::Always, &out.endColorVar.a},
        {"angle", Need::Always, &out.angle},
        {"angleVariance", Need::Always, &out.angleVar},
        {"rotationStart", Need::Optional, &out.startSpin},
        {"rotationStartVariance", Need::Optional, &out.startSpinVar},
        {"rotationEnd", Need::Optional, &out.endSpin},
        {"rotationEndVariance", Need::Optional, &out.endSpinVar},
        {"sourcePositionx", Need::Optional, &out.sourcePosition.x},
        {"sourcePositiony", Need::Optional, &out.sourcePosition.y},
        {"sourcePositionVariancex", Need::Always, &out.sourcePositionVar.x},
        {"sourcePositionVariancey", Need::Always, &out.sourcePositionVar.y},
        {"blendFuncSource", Need::Optional, &blendSource},
        {"blendFuncDestination", Need::Optional, &blendDestination},
        {"gravityx", Need::Gravity, &out.gravity.x},
        {"gravityy", Need::Gravity, &out.gravity.y},
        {"speed", Need::Gravity, &out.speed},
        {"speedVariance", Need::Gravity, &out.speedVar},
        {"radialAcceleration", Need::Gravity, &out.radialAccel},
        {"radialAccelVariance", Need::Gravity, &out.radialAccelVar},
        {"tangentialAcceleration", Need::Gravity, &out.tangentialAccel},
        {"tangentialAccelVariance", Need::Gravity, &out.tangentialAccelVar},
        {"maxRadius", Need::Radius, &out.startRadius},
        {"maxRadiusVariance", Need::Radius, &out.startRadiusVar},
        {"minRadius", Need::Radius, &out.endRadius},
        {"minRadiusVariance", Need::Optional, &out.endRadiusVar},
        {"rotatePerSecond", Need::Radius, &out.rotatePerSecond},
        {"rotatePerSecondVariance", Need::Optional, &out.rotatePerSecondVar},
    };
    // Reads straight into the field through its pointer, so a key that is missing or of the wrong
    // type leaves the default there.
    for (const NumberKey& key : keys)
        note(readNumber(values, key.key, *key.field), key.key, key.need, gravity);
    note(readString(values, "textureFileName", out.textureFileName), "textureFileName", Need::Always,
         gravity);
    note(readString(values, "textureImageData", out.textureImageData), "textureImageData", Need::Optional,
         gravity);

    // Clamped before the cast because converting a float outside the int range is undefined. The
    // bounds are wider than the allowed range on purpose: 5000 stays 5000 and -500 becomes -1, so
    // sanitise below still sees both as out of range and reports them.
    out.maxParticles = static_cast<int>(std::clamp(maxParticles, -1.0f, 1e9f));
    // The same guard for the unsigned blend factors. This clamp is silent and does not appear in
    // the out-of-range warning.
    out.blend.src = static_cast<uint32_t>(std::clamp(blendSource, 0.0f, 65535.0f));
    out.blend.dst = static_cast<uint32_t>(std::clamp(blendDestination, 0.0f, 65535.0f));

    if (!missing.empty())
        GLIMBO_WARN("ParticleConfig: %s lacks %s; using defaults", name.c_str(), joined(missing).c_str());
    if (!wrongType.empty())
        GLIMBO_WARN("ParticleConfig: %s has values of the wrong type for %s; using defaults", name.c_str(),
                    joined(wrongType).c_str());
    // Runs last, once every field has its final value, so the limits apply to what was read as
    // well as to the defaults.
    std::vector<std::string> clamped;
    out.sanitise(clamped);
    if (!clamped.empty())
        GLIMBO_WARN("ParticleConfig: %s has out-of-range %s; clamped", name.c_str(), joined(clamped).c_str());
    return true;
}

bool ParticleConfig::fromPlistFile(const std::string& path, ParticleConfig& out) {
    std::string xml = FileUtils::getInstance()->getStringFromFile(path);
    // An empty file and one that cannot be read are treated alike. `out` is reset here too, so the
    // caller gets defaults on failure from either entry point.
    if (xml.empty()) {
        out = ParticleConfig();
        GLIMBO_ERROR("ParticleConfig: cannot read %s", path.c_str());
        return false;
    }
    return fromPlistText(xml, path, out);
}

// Appends to `problems` without clearing it and names fields by their plist keys, so the log
// matches what the plist's author sees. A second call on the same config finds nothing more to
// report.
void ParticleConfig::sanitise(std::vector<std::string>& problems) {
    if (maxParticles < 0 || maxParticles > kMaxParticlesCap) {
        // The value is recorded before it is clamped: 5000 is reported as "maxParticles 5000" and
        // then becomes 2000. Exactly 2000 passes unreported.
        problems.push_back("maxParticles " + std::to_string(maxParticles));
        maxParticles = std::clamp(maxParticles, 0, kMaxParticlesCap);
    }
    // Zero is a workable lifespan: emissionRate() returns 0 for it instead of dividing.
    if (life < 0) {
        problems.push_back("particleLifespan");
        life = 0;
    }
    if (lifeVar < 0) {
        problems.push_back("particleLifespanVariance");
        lifeVar = 0;
    }
    // -1 is the marker for running for ever, so it is let through; any other negative, such as -5,
    // is reported and becomes -1. Zero is left alone.
    if (duration < 0 && duration != -1) {
        problems.push_back("duration");
        duration = -1;
    }
    if (startSize < 0) {
        problems.push_back("startParticleSize");
        startSize = 0;
    }
    // -1 here means "same as the start size" and must survive, while -3 is reported and becomes 0.
    // The start size above has no such marker, so -1 is out of range there.
    if (endSize < 0 && endSize != kSameAsStart) {
        problems.push_back("finishParticleSize");
        endSize = 0;
    }
}

} // namespace glimbo
