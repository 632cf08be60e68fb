// GLSL ES 1.00 programs with named uniforms, and the cache of the engine's standard programs.
//
// Every program binds the standard attributes a_position (0), a_color (1) and a_texCoord (2) before
// linking, and the renderer sets the standard uniforms u_projection (mat4) and u_texture (sampler 0)
// whenever it draws with it. Uniform values set through a program are kept by name and sent to GL
// when the program is next used, so they may be set at any time (even before a GL context exists)
// and survive rebuild() after the context is lost.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace glimbo {

class ShaderProgram : public Ref {
public:
    enum Attribute { kPosition = 0, kColor = 1, kTexCoord = 2 };

    // Null (logged) when a shader does not compile or the program does not link.
    static RefPtr<ShaderProgram> create(const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram() override;

    // Compiles and links again from the kept sources (after a context loss); uniforms are sent again.
    bool rebuild();
    unsigned getProgramId() const { return program_; }

    // -1 when the program has no such uniform.
    int getUniformLocation(const std::string& name) const;
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    // Nine floats in row order, sent without transposition.
    void setUniformMat3(const std::string& name, const float* values);
    void setUniformMat4(const std::string& name, const float* values);

    // Makes the program current and sends the uniforms that changed since the last use.
    void use();
    // Bumped by every uniform change, so the renderer can end a batch when a program's uniforms change.
    unsigned getUniformVersion() const { return uniformVersion_; }

    // Every live program, for rebuilding after a context loss.
    static const std::vector<ShaderProgram*>& livePrograms();

private:
    ShaderProgram(std::string vertexSource, std::string fragmentSource);
    struct Uniform {
        int kind = 0; // number of floats; 0 = int, 16 = mat4, 9 = mat3
        float values[16] = {};
        int intValue = 0;
        bool dirty = true;
    };
    void setUniform(const std::string& name, int kind, const float* values, int intValue);
    bool build();
    void destroy();

    std::string vertexSource_, fragmentSource_;
    unsigned program_ = 0;
    std::map<std::string, Uniform> uniforms_;
    mutable std::map<std::string, int> locations_;
    unsigned uniformVersion_ = 0;
};

class ShaderCache {
public:
    // Textured and tinted: the standard sprite program.
    static constexpr const char* kPositionTextureColor = "PositionTextureColor";
    // Flat colour: shapes and colour layers.
    static constexpr const char* kPositionColor = "PositionColor";
    // Textured, discarding texels at or below u_alphaThreshold: stencil masks.
    static constexpr const char* kPositionTextureColorAlphaTest = "PositionTextureColorAlphaTest";

    static const char* const kPositionTextureColorVertex;
    static const char* const kPositionTextureColorFragment;
    static const char* const kPositionColorVertex;
    static const char* const kPositionColorFragment;
    static const char* const kAlphaTestFragment;

    static ShaderCache* getInstance();

    // The standard programs are built on first use (a GL context must be current).
    ShaderProgram* getProgram(const std::string& name);
    void addProgram(ShaderProgram* program, const std::string& name);
    // Rebuilds every live program, standard or not, after the GL context was lost.
    void reloadAllPrograms();
    // Forgets the programs (the GL context is going away).
    void purge();

private:
    std::map<std::string, RefPtr<ShaderProgram>> programs_;
};

} // namespace glimbo
