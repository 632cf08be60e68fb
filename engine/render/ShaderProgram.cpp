// GLSL program building, uniform bookkeeping and the standard programs.
#include "engine/render/ShaderProgram.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstring>

namespace glimbo {

namespace {

// Builds GL programs from source, keeps their uniform values on the CPU side and hands out the
// standard programs by name. Setters only record a value and mark it dirty; use() makes the
// program current and uploads what is dirty. Each ShaderProgram lists itself in a shared registry
// for as long as it lives. After a context loss the cache goes through that registry and rebuilds
// each program from its stored source, and the recorded uniforms are sent again at the next use().
std::vector<ShaderProgram*>& registry() {
    // Never destroyed: programs held by other statics (the shader cache) unregister at exit.
    static auto* programs = new std::vector<ShaderProgram*>();
    return *programs;
}

// Returns 0 on failure, which GL never gives to a real shader, so build() can test the result as a
// flag.
GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        GLIMBO_ERROR("ShaderProgram: %s shader does not compile: %s",
                     type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

const std::vector<ShaderProgram*>& ShaderProgram::livePrograms() {
    return registry();
}

ShaderProgram::ShaderProgram(std::string vertexSource, std::string fragmentSource)
    : vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {
    registry().push_back(this);
}

// Deletes the GL program, so the last reference should be dropped while the context that made it
// is current. Leaving the registry keeps reloadAllPrograms from reaching a dead object.
ShaderProgram::~ShaderProgram() {
    destroy();
    auto& programs = registry();
    programs.erase(std::remove(programs.begin(), programs.end(), this), programs.end());
}

RefPtr<ShaderProgram> ShaderProgram::create(const std::string& vertexSource,
                                            const std::string& fragmentSource) {
    RefPtr<ShaderProgram> program(new ShaderProgram(vertexSource, fragmentSource));
    // The constructor has already registered the program. On failure the RefPtr releases it and
    // the destructor takes it out again.
    if (!program->build()) return nullptr;
    return program;
}

void ShaderProgram::destroy() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

bool ShaderProgram::build() {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource_);
    // The fragment shader is compiled only if the vertex shader was, so a single zero test covers
    // both failures.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource_) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute slots take effect at link time, so they are bound before it. With the same slots
    // in every program, one vertex layout serves them all.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        GLIMBO_ERROR("ShaderProgram: program does not link: %s", log);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    // A newly linked program starts with its uniforms at zero, so each recorded value has to be
    // uploaded again, even one that has not changed.
    for (auto& [name, uniform] : uniforms_)
        uniform.dirty = true;
    return true;
}

// Does not go through destroy(): in the new context the old number may already belong to another
// program, which glDeleteProgram would then delete. If the build fails, program_ stays 0 and use()
// does nothing.
bool ShaderProgram::rebuild() {
    program_ = 0; // the old name died with the context
    locations_.clear();
    return build();
}

int ShaderProgram::getUniformLocation(const std::string& name) const {
    if (!program_) return -1;
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int location = glGetUniformLocation(program_, name.c_str());
    // A result of -1 is stored as well, so a name the program lacks is looked up in GL only once
    // per build.
    locations_[name] = location;
    return location;
}

// `kind` is also the number of floats: 1 to 4 for a float or vector, 9 and 16 for matrices, and 0
// for an int, which travels in intValue with `values` null. No GL call is made, so the program
// need not be current.
void ShaderProgram::setUniform(const std::string& name, int kind, const float* values, int intValue) {
    Uniform& uniform = uniforms_[name];
    int count = kind == 0 ? 0 : kind;
    // Skips a value that is already uploaded. The kind is compared too, so changing a uniform from
    // int 0 to float 0 counts as a change.
    if (uniform.kind == kind && uniform.intValue == intValue && !uniform.dirty &&
        (count == 0 || std::memcmp(uniform.values, values, sizeof(float) * count) == 0))
        return;
    uniform.kind = kind;
    uniform.intValue = intValue;
    if (count) std::memcpy(uniform.values, values, sizeof(float) * count);
    uniform.dirty = true;
    ++uniformVersion_;
}

void ShaderProgram::setUniformInt(const std::string& name, int value) {
    setUniform(name, 0, nullptr, value);
}
void ShaderProgram::setUniformFloat(const std::string& name, float value) {
    setUniform(name, 1, &value, 0);
}
void ShaderProgram::setUniformVec2(const std::string& name, float x, float y) {
    float v[2] = {x, y};
    setUniform(name, 2, v, 0);
}
void ShaderProgram::setUniformVec3(const std::string& name, float x, float y, float z) {
    float v[3] = {x, y, z};
    setUniform(name, 3, v, 0);
}
void ShaderProgram::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    float v[4] = {x, y, z, w};
    setUniform(name, 4, v, 0);
}
void ShaderProgram::setUniformMat3(const std::string& name, const float* values) {
    setUniform(name, 9, values, 0);
}
void ShaderProgram::setUniformMat4(const std::string& name, const float* values) {
    setUniform(name, 16, values, 0);
}

void ShaderProgram::use() {
    if (!program_) return;
    // glUniform calls act on the current program, so this must come before the uploads.
    glUseProgram(program_);
    for (auto& [name, uniform] : uniforms_) {
        if (!uniform.dirty) continue;
        // Cleared before the lookup, so a uniform the program does not have is not tried again on
        // each use() until it is set or the program is rebuilt.
        uniform.dirty = false;
        int location = getUniformLocation(name);
        if (location < 0) continue;
        switch (uniform.kind) {
        case 0:
            glUniform1i(location, uniform.intValue);
            break;
        case 1:
            glUniform1fv(location, 1, uniform.values);
            break;
        case 2:
            glUniform2fv(location, 1, uniform.values);
            break;
        case 3:
            glUniform3fv(location, 1, uniform.values);
            break;
        case 4:
            glUniform4fv(location, 1, uniform.values);
            break;
        case 9:
            // GL_FALSE means the values are taken column by column; OpenGL ES 2.0 accepts nothing
            // else here.
            glUniformMatrix3fv(location, 1, GL_FALSE, uniform.values);
            break;
        case 16:
            glUniformMatrix4fv(location, 1, GL_FALSE, uniform.values);
            break;
        default:
            break;
        }
    }
}

// ---- The standard programs

const char* const ShaderCache::kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Vertex colour and texel are both expected premultiplied, so their product is too and suits the
// default blend function.
const char* const ShaderCache::kPositionTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* const ShaderCache::kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = u_projection * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const ShaderCache::kPositionColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const ShaderCache::kAlphaTestFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main()
{
    vec4 color = v_fragmentColor * texture2D(u_texture, v_texCoord);
    if (color.a <= u_alphaThreshold) discard;
    gl_FragColor = color;
}
)";

ShaderCache* ShaderCache::getInstance() {
    static ShaderCache cache;
    return &cache;
}

// Standard programs are built on first request, so a GL context must be current then. The cache
// holds the reference and the caller gets a plain pointer. A failed build is not stored, so the
// next request compiles again.
ShaderProgram* ShaderCache::getProgram(const std::string& name) {
    auto it = programs_.find(name);
    if (it != programs_.end()) return it->second.get();
    RefPtr<ShaderProgram> program;
    if (name == kPositionTextureColor)
        program = ShaderProgram::create(kPositionTextureColorVertex, kPositionTextureColorFragment);
    else if (name == kPositionColor)
        program = ShaderProgram::create(kPositionColorVertex, kPositionColorFragment);
    else if (name == kPositionTextureColorAlphaTest)
        program = ShaderProgram::create(kPositionTextureColorVertex, kAlphaTestFragment);
    else {
        GLIMBO_WARN("ShaderCache: no program named %s", name.c_str());
        return nullptr;
    }
    if (program) programs_[name] = program;
    return program.get();
}

// Replaces a program already stored under the name. A standard name can be overridden this way,
// since getProgram looks in the map first.
void ShaderCache::addProgram(ShaderProgram* program, const std::string& name) {
    programs_[name] = program;
}

void ShaderCache::reloadAllPrograms() {
    // Covers programs created outside the cache too. rebuild() neither adds to nor removes from
    // the registry, so looping over it directly is sound. One failure does not stop the others.
    for (ShaderProgram* program : ShaderProgram::livePrograms())
        if (!program->rebuild())
            GLIMBO_ERROR("ShaderCache: a program failed to rebuild after the context loss");
}

// Drops only the cache's references; a program held elsewhere lives on and is still rebuilt after
// a context loss.
void ShaderCache::purge() {
    programs_.clear();
}

} // namespace glimbo
