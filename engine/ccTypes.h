#ifndef ENGINE_CCTYPES_H
#define ENGINE_CCTYPES_H

#include <cstddef>

namespace engine {

// Colours: bytes 0..255 or floats 0..1.
struct _ccColor3B {
    unsigned char r;
    unsigned char g;
    unsigned char b;
};
typedef _ccColor3B ccColor3B;

struct _ccColor4B {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};
typedef _ccColor4B ccColor4B;

struct _ccColor4F {
    float r;
    float g;
    float b;
    float a;
};
typedef _ccColor4F ccColor4F;

constexpr _ccColor3B ccc3(unsigned char r, unsigned char g, unsigned char b)
{
    return _ccColor3B{r, g, b};
}

constexpr _ccColor4B ccc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return _ccColor4B{r, g, b, a};
}

constexpr _ccColor4F ccc4f(float r, float g, float b, float a)
{
    return _ccColor4F{r, g, b, a};
}

constexpr _ccColor4F ccc4FFromccc4B(_ccColor4B c)
{
    return _ccColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// A float channel as a byte: channel × 255 truncated; out-of-range values saturate, NaN gives 0.
constexpr unsigned char ccColorByteFromFloat(float c)
{
    const float v = c * 255.0f;
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}

constexpr _ccColor3B ccWHITE{255, 255, 255};
constexpr _ccColor3B ccYELLOW{255, 255, 0};
constexpr _ccColor3B ccBLUE{0, 0, 255};
constexpr _ccColor3B ccGREEN{0, 255, 0};
constexpr _ccColor3B ccRED{255, 0, 0};
constexpr _ccColor3B ccMAGENTA{255, 0, 255};
constexpr _ccColor3B ccORANGE{255, 127, 0};
constexpr _ccColor3B ccGRAY{166, 166, 166};

// Vertex records go to GL buffers as they are: field order, widths and sizes are a format.
struct _ccPosition2F {
    float x;
    float y;
};
typedef _ccPosition2F ccPosition2F;

struct _ccPosition3F {
    float x;
    float y;
    float z;
};
typedef _ccPosition3F ccPosition3F;

constexpr _ccPosition3F vertex3(float x, float y, float z)
{
    return _ccPosition3F{x, y, z};
}

struct _ccTexCoord2F {
    float u;
    float v;
};
typedef _ccTexCoord2F ccTexCoord2F;

struct _ccV2F_C4B_T2F {
    _ccPosition2F vertices;
    _ccColor4B colors;
    _ccTexCoord2F texCoords;
};
typedef _ccV2F_C4B_T2F ccV2F_C4B_T2F;

struct _ccV3F_C4B_T2F {
    _ccPosition3F vertices;
    _ccColor4B colors;
    _ccTexCoord2F texCoords;
};
typedef _ccV3F_C4B_T2F ccV3F_C4B_T2F;

// The unit of texture atlases.
struct _ccV3F_C4B_T2F_Quad {
    _ccV3F_C4B_T2F tl;
    _ccV3F_C4B_T2F bl;
    _ccV3F_C4B_T2F tr;
    _ccV3F_C4B_T2F br;
};
typedef _ccV3F_C4B_T2F_Quad ccV3F_C4B_T2F_Quad;

static_assert(sizeof(_ccV2F_C4B_T2F) == 20, "vertex record layout");
static_assert(sizeof(_ccV3F_C4B_T2F) == 24, "vertex record layout");
static_assert(sizeof(_ccV3F_C4B_T2F_Quad) == 96, "quad record layout");

// GL blend factors as plain numbers, so that this header needs no GL header.
struct _ccBlendFunc {
    unsigned int src;
    unsigned int dst;
};
typedef _ccBlendFunc ccBlendFunc;

constexpr unsigned int CC_BLEND_SRC = 1;   // GL_ONE
constexpr unsigned int CC_BLEND_DST = 771; // GL_ONE_MINUS_SRC_ALPHA
// Nodes and textures with premultiplied alpha.
constexpr _ccBlendFunc kCCBlendFuncAlphaPremultiplied{CC_BLEND_SRC, CC_BLEND_DST};
// Textures whose alpha is not premultiplied: GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
constexpr _ccBlendFunc kCCBlendFuncAlphaNonPremultiplied{770, 771};

// GL capabilities a node asks the state cache to enable; nodes start with none.
enum ccGLServerState : unsigned int {
    CC_GL_NONE = 0,
};

} // namespace engine

#endif
