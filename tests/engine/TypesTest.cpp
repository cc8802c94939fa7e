/*
 * Checks at compile time that the colour, vertex, quad and blend records have the exact sizes and
 * field offsets, with no padding. At run time it checks the colour conversion, named colours,
 * blend pair constants and type hashes. ccTypeInfoHash<T> is compared against getHashCodeByString
 * applied to typeid(T).name(), and the hash ignores letter case.
 */
#include "CCProtocols.h"
#include "ccTypeInfo.h"
#include "ccTypes.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace engine;

namespace {

// These records go to GL buffers as they are.
static_assert(sizeof(_ccColor3B) == 3 && offsetof(_ccColor3B, g) == 1 && offsetof(_ccColor3B, b) == 2, "");
static_assert(sizeof(_ccColor4B) == 4 && offsetof(_ccColor4B, g) == 1 && offsetof(_ccColor4B, b) == 2 &&
                  offsetof(_ccColor4B, a) == 3,
              "");
static_assert(sizeof(_ccColor4F) == 16 && offsetof(_ccColor4F, g) == 4 && offsetof(_ccColor4F, b) == 8 &&
                  offsetof(_ccColor4F, a) == 12,
              "");
static_assert(sizeof(_ccPosition2F) == 8 && offsetof(_ccPosition2F, x) == 0 && offsetof(_ccPosition2F, y) == 4, "");
static_assert(sizeof(_ccPosition3F) == 12 && offsetof(_ccPosition3F, y) == 4 && offsetof(_ccPosition3F, z) == 8, "");
static_assert(sizeof(_ccTexCoord2F) == 8 && offsetof(_ccTexCoord2F, u) == 0 && offsetof(_ccTexCoord2F, v) == 4, "");
// 2 floats (8 bytes), then a 4-byte colour, then 2 floats: 8 + 4 + 8 = 20.
static_assert(sizeof(_ccV2F_C4B_T2F) == 20 && offsetof(_ccV2F_C4B_T2F, vertices) == 0 &&
                  offsetof(_ccV2F_C4B_T2F, colors) == 8 && offsetof(_ccV2F_C4B_T2F, texCoords) == 12,
              "");
// 3 floats (12 bytes), then a 4-byte colour, then 2 floats: 12 + 4 + 8 = 24.
static_assert(sizeof(_ccV3F_C4B_T2F) == 24 && offsetof(_ccV3F_C4B_T2F, vertices) == 0 &&
                  offsetof(_ccV3F_C4B_T2F, colors) == 12 && offsetof(_ccV3F_C4B_T2F, texCoords) == 16,
              "");
// A quad is four 24-byte vertices back to back: 4 × 24 = 96.
static_assert(sizeof(_ccV3F_C4B_T2F_Quad) == 96 && offsetof(_ccV3F_C4B_T2F_Quad, tl) == 0 &&
                  offsetof(_ccV3F_C4B_T2F_Quad, bl) == 24 && offsetof(_ccV3F_C4B_T2F_Quad, tr) == 48 &&
                  offsetof(_ccV3F_C4B_T2F_Quad, br) == 72,
              "");
static_assert(sizeof(_ccBlendFunc) == 8 && offsetof(_ccBlendFunc, dst) == 4, "");

// Compares the three channels one by one.
bool same(ccColor3B a, ccColor3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(Types, ColoursAndBlendPairs)
{
    // Each byte is divided by 255, so 127 gives about 0.498 and 255 gives 1.
    const ccColor4F f = ccc4FFromccc4B(ccc4(255, 0, 127, 255));
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.g, 0.0f);
    EXPECT_NEAR(f.b, 0.498f, 0.001f);
    EXPECT_FLOAT_EQ(f.a, 1.0f);

    EXPECT_TRUE(same(ccORANGE, ccc3(255, 127, 0)));
    EXPECT_TRUE(same(ccGRAY, ccc3(166, 166, 166)));
    EXPECT_TRUE(same(ccMAGENTA, ccc3(255, 0, 255)));

    EXPECT_EQ(kCCBlendFuncAlphaPremultiplied.src, 1u);
    EXPECT_EQ(kCCBlendFuncAlphaPremultiplied.dst, 771u);
    EXPECT_EQ(kCCBlendFuncAlphaNonPremultiplied.src, 770u);
    EXPECT_EQ(kCCBlendFuncAlphaNonPremultiplied.dst, 771u);
}

TEST(Types, TypeInfoHashesTheUpperCasedName)
{
    // The empty name hashes to 0.
    EXPECT_EQ(getHashCodeByString(""), 0u);
    // ('A' * 16777619) ^ 'B', in 32 bits.
    EXPECT_EQ(getHashCodeByString("ab"), 0x41006611u);
    // Letters are upper-cased before hashing, so case does not change the result.
    EXPECT_EQ(getHashCodeByString("AB"), getHashCodeByString("ab"));
    EXPECT_EQ(ccTypeInfoHash<_ccColor3B>(), getHashCodeByString(typeid(_ccColor3B).name()));
    // Distinct types have distinct typeid names and, here, distinct hashes.
    EXPECT_NE(ccTypeInfoHash<_ccColor3B>(), ccTypeInfoHash<_ccColor4B>());
}

} // namespace
