// The hue matrix, the colour program and the uniforms of SpriteWithColor.
#include "game/ui/SpriteWithColor.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "game/ui/SpriteWithColorReloadObj.h"

#include <cmath>

namespace glimbo {

namespace {

using Matrix3 = std::array<float, 9>; // row order

// The entry at row, col is the sum of a[row][k] * b[k][col]. Colours are row vectors here, so in a
// product the left matrix acts first and hueRotationMatrix can list its steps from left to right.
Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 out{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a[row * 3 + k] * b[k * 3 + col];
            out[row * 3 + col] = sum;
        }
    return out;
}

// Takes a sine and a cosine instead of an angle, so the fixed tilts need no trigonometry. In
// row-vector form y' = y c - z s and z' = y s + z c.
Matrix3 rotationX(float s, float c) {
    return {1, 0, 0, 0, c, s, 0, -s, c};
}
Matrix3 rotationY(float s, float c) {
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}
Matrix3 rotationZ(float s, float c) {
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}

// These tilt the grey axis exactly onto z. The turn about x with 1/sqrt 2 takes (1,1,1) to (0+1,
// 0, 1.4142), and the turn about y with -1/sqrt 3 and sqrt(2/3) takes that to (0, 0, 1.7321).
constexpr float kInvSqrt2 = 0.707107f;
constexpr float kInvSqrt3 = 0.57735f;
constexpr float kSqrtTwoThirds = 0.816497f;

} // namespace

Matrix3 hueRotationMatrix(float radians) {
    // Tip the grey axis onto z, turn about z, tip it back.
    Matrix3 m = rotationX(kInvSqrt2, kInvSqrt2);
    m = multiply(m, rotationY(-kInvSqrt3, kSqrtTwoThirds));
    m = multiply(m, rotationZ(static_cast<float>(std::sin(static_cast<double>(radians))),
                              static_cast<float>(std::cos(static_cast<double>(radians)))));
    // The two tilts are undone in reverse order with the sines negated. At 0 radians the steps
    // cancel out to the identity, up to rounding, and greys stay where they are at any angle.
    m = multiply(m, rotationY(kInvSqrt3, kSqrtTwoThirds));
    return multiply(m, rotationX(-kInvSqrt2, kInvSqrt2));
}

// The hue matrix arrives in row order without transposition, so GL reads it as its transpose and
// `u_hue * rgb` multiplies the colour as a row vector: r' = r H00 + g H10 + b H20.
const char* const SpriteWithColor::kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;
uniform float u_saturation;
uniform float u_brightness;
void main()
{
    vec4 p = texture2D(u_texture, v_texCoord);
    vec3 rgb = u_hue * p.rgb;
    if (u_saturation != 1.0) {
        float level = sqrt(0.299 * rgb.r * rgb.r + 0.587 * rgb.g * rgb.g + 0.114 * rgb.b * rgb.b);
        rgb = vec3(level) + (rgb - vec3(level)) * u_saturation;
    }
    if (u_brightness != 0.0) rgb += vec3(u_brightness * p.a);
    gl_FragColor = vec4(rgb * u_alpha, p.a * u_alpha);
}
)";

RefPtr<SpriteWithColor> SpriteWithColor::create(const std::string& file) {
    RefPtr<SpriteWithColor> sprite(new SpriteWithColor());
    sprite->initWithFile(file);
    return sprite;
}

RefPtr<SpriteWithColor> SpriteWithColor::create(Texture2D* texture) {
    RefPtr<SpriteWithColor> sprite(new SpriteWithColor());
    // A null texture is replaced, so callers get a sprite that can be drawn and never a null
    // result.
    if (!texture) {
        GLIMBO_WARN("SpriteWithColor: no texture; drawing the placeholder");
        texture = TextureCache::getInstance()->getPlaceholder();
    }
    sprite->initWithTexture(texture);
    return sprite;
}

// Listing happens here and not in the init functions, so one add pairs with the destructor's one
// remove however often the sprite is initialised.
SpriteWithColor::SpriteWithColor() {
    SpriteWithColorReloadObj::getIns()->add(this);
}

SpriteWithColor::~SpriteWithColor() {
    SpriteWithColorReloadObj::getIns()->remove(this);
}

bool SpriteWithColor::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The sprite's own init runs the colour update once, before any program exists.
    bool ok = Sprite::initWithTexture(texture, rect, rotated);
    setupDefaultSettings();
    initShader();
    return ok;
}

// Resets the hue alone; saturation and brightness keep their values through a second init.
void SpriteWithColor::setupDefaultSettings() {
    hue_ = 0;
}

// A new program starts with its uniforms at zero, which would draw black and transparent, so
// updateColor() sends all the values right after the program is set. On failure the program is
// null and the setters just store their values, ready for the next successful build.
void SpriteWithColor::initShader() {
    RefPtr<ShaderProgram> program =
        ShaderProgram::create(ShaderCache::kPositionTextureColorVertex, kFragmentShader);
    if (!program) {
        GLIMBO_ERROR("SpriteWithColor: the colour program could not be built; drawing plain");
        setShaderProgram(nullptr);
        return;
    }
    setShaderProgram(program);
    updateColor();
    program->use();
}

void SpriteWithColor::updateColor() {
    Sprite::updateColor();
    if (!getShaderProgram()) return; // still being made, or GL refused the program
    updateColorMatrix();
    updateAlpha();
}

// Must run again whenever the opacity changes, because alpha is folded into the matrix. At opacity
// 51 alpha is 0.2: the colour leaves the matrix at 0.2 and the shader's output scales it to 0.04,
// while a pixel's own alpha is scaled to 0.2. Brightness is added after the matrix and so is
// scaled once.
void SpriteWithColor::updateColorMatrix() {
    ShaderProgram* program = getShaderProgram();
    if (!program) return;
    std::array<float, 9> hue = hueRotationMatrix(hue_);
    float a = alpha();
    for (float& value : hue)
        value *= a;
    program->setUniformMat3("u_hue", hue.data());
    program->setUniformFloat("u_saturation", saturation_);
    program->setUniformFloat("u_brightness", brightness_);
}

void SpriteWithColor::updateAlpha() {
    if (ShaderProgram* program = getShaderProgram()) program->setUniformFloat("u_alpha", alpha());
}

// The hue has no uniform of its own value, so the whole matrix is computed and sent again.
void SpriteWithColor::setHue(float radians) {
    hue_ = radians;
    updateColorMatrix();
}

void SpriteWithColor::setSaturation(float saturation) {
    saturation_ = saturation;
    if (ShaderProgram* program = getShaderProgram()) program->setUniformFloat("u_saturation", saturation_);
}

void SpriteWithColor::setBrightness(float brightness) {
    brightness_ = brightness;
    if (ShaderProgram* program = getShaderProgram()) program->setUniformFloat("u_brightness", brightness_);
}

} // namespace glimbo
