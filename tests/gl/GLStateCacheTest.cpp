/*
 * Checks the counting GL wrappers and the state cache in front of them. The tests cover which
 * requests reach GL, when the cache forgets a value, the per-program uniform value cache, what a
 * repeated node draw set-up costs, the table of built-in shaders, the alpha-test shader, and the
 * time and random uniforms. Most cases run a lambda through countCalls, which invalidates the
 * cache and zeroes the counters first, so each case starts from the same state whatever ran before
 * it.
 */
#include "GLTest.h"

#include "CCDirector.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace engine;
using namespace testsupport;

namespace {

using Counts = std::map<std::string, unsigned long>;

// Runs `calls` on a fresh state cache with counting on; answers the counts of `names`.
Counts countCalls(const std::function<void()>& calls, const Counts& expected)
{
    // Invalidating first makes the first request in every case reach GL, so the cases do not
    // depend on one another.
    ccGLInvalidateStateCache();
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    calls();
    ccGLSetCallCounting(false);
    Counts actual;
    // Only the names listed in expected are read, so both maps have the same keys, and an expected
    // 0 checks that no such call was made.
    for (const auto& entry : expected) {
        actual[entry.first] = ccGLCallCount(entry.first.c_str());
    }
    return actual;
}

// Generates the name through the raw wrapper, so the cache's binding entries are left as they
// were.
GLuint newTexture()
{
    GLuint texture = 0;
    engine::glGenTextures(1, &texture);
    return texture;
}

// The program comes from new rather than from the cache, so its uniform cache starts empty. It is
// autoreleased, so the test need not release it.
CCGLProgram* freshProgram(int index)
{
    auto* program = new CCGLProgram();
    CCShaderCache::sharedShaderCache()->loadDefaultShader(program, index);
    program->autorelease();
    return program;
}

} // namespace

using GLStateCacheTest = GLTest;

// Every counter carries the name of the entry point it counts, and a call is counted under it.
TEST_F(GLStateCacheTest, EveryCounterIsNamedForItsEntryPoint)
{
    std::set<std::string> names;
// Each entry point in the two lists expands to a name check and an insert, and a set size equal to
// kCCGLEntryPointCount shows that no name repeats.
#define CHECK_ENTRY_NAME(ret, name, params, args, ...)                                                                 \
    EXPECT_STREQ(ccGLEntryPointName(kCCGL_##name), #name);                                                             \
    names.insert(#name);
    CC_GL_CORE_ENTRY_POINTS(CHECK_ENTRY_NAME)
    CC_GL_OES_ENTRY_POINTS(CHECK_ENTRY_NAME)
#undef CHECK_ENTRY_NAME
    EXPECT_EQ(names.size(), static_cast<size_t>(kCCGLEntryPointCount));
    // kCCGLEntryPointCount, used as an index one past the last entry, names nothing and gives the
    // empty string.
    EXPECT_STREQ(ccGLEntryPointName(kCCGLEntryPointCount), "");

    // Through the wrappers themselves: each call lands on its own counter and no other.
    GLuint vao = 0;
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    engine::glViewport(0, 0, 8, 8);
    engine::glViewport(0, 0, 8, 8);
    engine::glGetError();
    engine::glGenVertexArraysOES(1, &vao);
    engine::glDeleteVertexArraysOES(1, &vao);
    ccGLSetCallCounting(false);
    EXPECT_EQ(ccGLCallCount("glViewport"), 2u);
    EXPECT_EQ(ccGLCallCount("glGetError"), 1u);
    EXPECT_EQ(ccGLCallCount("glGenVertexArraysOES"), 1u);
    EXPECT_EQ(ccGLCallCount("glDeleteVertexArraysOES"), 1u);
    // 2 viewport calls + 1 error query + 1 generate + 1 delete = 5, so no call was counted twice
    // or under another name.
    EXPECT_EQ(ccGLTotalCallCount(), 5u);
    ccGLResetCallCounts();
}

// Some cases are less obvious than their titles. The pair (GL_ONE, GL_ZERO) is handled by
// disabling blending. Binding a VAO forces the cache to unbind it again before it enables
// attribute arrays. Deleting a texture clears only unit 0's entry, so a rebind on unit 3 is
// skipped.
TEST_F(GLStateCacheTest, RedundantRequestsNeverReachGL)
{
    const GLuint program = freshProgram(6)->getProgram();
    const GLuint textureA = newTexture();
    GLuint vao = 0;
    engine::glGenVertexArraysOES(1, &vao);
    ASSERT_NE(vao, 0u);

    struct Case {
        const char* what;
        std::function<void()> calls;
        Counts expected;
    };
    const Case cases[] = {
        {"the first request after invalidation reaches GL, even for name 0",
         [&] { ccGLUseProgram(0); },
         {{"glUseProgram", 1}}},
        {"the same program twice",
         [&] {
             ccGLUseProgram(program);
             ccGLUseProgram(program);
         },
         {{"glUseProgram", 1}}},
        {"the same program after invalidation",
         [&] {
             ccGLUseProgram(program);
             ccGLInvalidateStateCache();
             ccGLUseProgram(program);
         },
         {{"glUseProgram", 2}}},
        {"deleting another program keeps the current one",
         [&] {
             ccGLUseProgram(program);
             ccGLDeleteProgram(engine::glCreateProgram());
             ccGLUseProgram(program);
         },
         {{"glUseProgram", 1}, {"glDeleteProgram", 1}}},
        {"deleting the current program forgets it",
         [&] {
             // Using the deleted name again reaches GL because the cache forgot it. The glGetError
             // call reads and discards whatever error GL sets for that, so later checks do not see
             // it.
             const GLuint doomed = engine::glCreateProgram();
             ccGLUseProgram(doomed);
             ccGLDeleteProgram(doomed);
             ccGLUseProgram(doomed);
             engine::glGetError();
         },
         {{"glUseProgram", 2}, {"glDeleteProgram", 1}}},
        {"(GL_ONE, GL_ZERO) disables blending without a blend function",
         [&] { ccGLBlendFunc(GL_ONE, GL_ZERO); },
         {{"glDisable", 1}, {"glEnable", 0}, {"glBlendFunc", 0}}},
        {"then a real pair enables and sets it; repeating it is free",
         [&] {
             ccGLBlendFunc(GL_ONE, GL_ZERO);
             ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
             ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         },
         {{"glDisable", 1}, {"glEnable", 1}, {"glBlendFunc", 1}}},
        {"unit 3 and unit 0 keep separate entries",
         [&] {
             ccGLBindTexture2DN(3, textureA);
             ccGLBindTexture2D(textureA);
             ccGLBindTexture2D(textureA);
         },
         {{"glActiveTexture", 2}, {"glBindTexture", 2}}},
        {"deleting unit 0's texture lets the same name bind again",
         [&] {
             ccGLBindTexture2D(textureA);
             ccGLDeleteTexture(textureA);
             ccGLBindTexture2D(textureA);
         },
         {{"glBindTexture", 2}, {"glDeleteTextures", 1}}},
        {"deleting a texture cached only on unit 3 leaves unit 3's entry",
         [&] {
             ccGLBindTexture2DN(3, textureA);
             ccGLDeleteTexture(textureA);
             ccGLBindTexture2DN(3, textureA);
         },
         {{"glBindTexture", 1}, {"glDeleteTextures", 1}}},
        {"the VAO starts at 0", [&] { ccGLBindVAO(0); }, {{"glBindVertexArrayOES", 0}}},
        {"attribute arrays after a VAO draw: unbind first, then enable the three",
         [&] {
             ccGLBindVAO(vao);
             ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
             ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
         },
         {{"glBindVertexArrayOES", 2}, {"glEnableVertexAttribArray", 3}, {"glDisableVertexAttribArray", 0}}},
        {"narrowing the attribute set disables only what changes",
         [&] {
             ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
             // Narrowing from three arrays to position only disables the two that were on, colour
             // and texture coordinates, and enables nothing.
             ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
         },
         {{"glEnableVertexAttribArray", 3}, {"glDisableVertexAttribArray", 2}}},
        {"server state and the projection flag make no GL call",
         [&] {
             // These calls change only the cache's own values, so neither glEnable nor glDisable
             // is counted.
             ccGLEnable(CC_GL_NONE);
             ccSetProjectionMatrixDirty();
             ccGLInvalidateStateCache();
         },
         {{"glEnable", 0}, {"glDisable", 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countCalls(c.calls, c.expected), c.expected) << c.what;
    }

    // The unit selected last stays active.
    ccGLInvalidateStateCache();
    // After the bind, GL is left with unit 3 active. The raw reset to unit 0 is not seen by the
    // cache, and the invalidation below brings the cache back in line with GL.
    ccGLBindTexture2DN(3, textureA);
    GLint active = 0;
    engine::glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, static_cast<GLint>(GL_TEXTURE3));
    engine::glActiveTexture(GL_TEXTURE0);

    engine::glDeleteVertexArraysOES(1, &vao);
    engine::glDeleteTextures(1, &textureA);
    ccGLInvalidateStateCache();
}

// The cache keeps the last value sent to each location. Repeating a value costs nothing, a changed
// value is sent, and location -1 is never sent.
TEST_F(GLStateCacheTest, UniformCacheSendsOnlyChangedValues)
{
    CCGLProgram* program = freshProgram(6);
    const int color = program->getUniformLocationForName("u_color");
    ASSERT_GE(color, 0);
    program->use();
    const size_t cachedBefore = program->cachedUniformCount();

    struct Case {
        const char* what;
        std::function<void()> calls;
        Counts expected;
    };
    const Case cases[] = {
        {"a new location is sent", [&] { program->setUniformLocationWith4f(color, 1, 0, 0, 1); }, {{"glUniform4f", 1}}},
        {"the same value again is not",
         [&] { program->setUniformLocationWith4f(color, 1, 0, 0, 1); },
         {{"glUniform4f", 0}}},
        {"a changed value is", [&] { program->setUniformLocationWith4f(color, 0, 1, 0, 1); }, {{"glUniform4f", 1}}},
        {"location -1 never is",
         [&] {
             program->setUniformLocationWith1f(-1, 3.0f);
             program->setUniformLocationWith1i(-1, 3);
         },
         {{"glUniform1f", 0}, {"glUniform1i", 0}}},
    };
    for (const Case& c : cases) {
        // The program is made current again by use() only once: the cache was invalidated.
        EXPECT_EQ(countCalls(c.calls, c.expected), c.expected) << c.what;
    }
    // Across the four cases only u_color's location was added; the repeats and -1 added no entry.
    EXPECT_EQ(program->cachedUniformCount(), cachedBefore + 1);
    EXPECT_FALSE(program->updateUniformLocation(-1, &color, sizeof(color)));
}

// Repeating the set-up with nothing changed makes no GL call. After a translation only the MVP
// matrix is sent again, because the model-view matrix changed.
TEST_F(GLStateCacheTest, NodeDrawSetUpIsFreeWhenNothingChangesAndOneCallForANewModelView)
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    const GLuint texture = newTexture();
    const auto setUp = [&] {
        program->use();
        program->setUniformsForBuiltins();
        ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
        ccGLBindTexture2D(texture);
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    };
    setUp();

    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    setUp();
    EXPECT_EQ(ccGLTotalCallCount(), 0u);

    kmGLTranslatef(1.0f, 0.0f, 0.0f);
    setUp();
    ccGLSetCallCounting(false);
    EXPECT_EQ(ccGLTotalCallCount(), 1u);
    EXPECT_EQ(ccGLCallCount("glUniformMatrix4fv"), 1u);
    ccGLDeleteTexture(texture);
}

// Each of the nine built-in programs links and has an MVP uniform but no separate projection,
// model-view, time or random uniform. The sampler is present only where texture0 is set, and
// attributes sit at position 0, colour 1 and texture coordinate 2. The name "a_texcoord" is
// spelled as it is queried here.
TEST_F(GLStateCacheTest, NineBuiltinProgramsWithTheirUniformsAndAttributeSlots)
{
    struct Expect {
        const char* key;
        bool texture0;
        const char* texcoordName;
        bool color;
    };
    const Expect table[] = {
        {"ShaderPositionTextureColor", true, "a_texCoord", true},
        {"ShaderPositionTextureColorAlphaTest", true, "a_texCoord", true},
        {"ShaderPositionColor", false, nullptr, true},
        {"ShaderPositionTexture", true, "a_texCoord", false},
        {"ShaderPositionTexture_uColor", true, "a_texCoord", false},
        {"ShaderPositionTextureA8Color", true, "a_texCoord", true},
        {"ShaderPosition_uColor", false, nullptr, false},
        {"ShaderPositionLengthTextureColor", false, "a_texcoord", true},
        {"Shader_ControlSwitch", false, "a_texCoord", true},
    };
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    for (const Expect& e : table) {
        SCOPED_TRACE(e.key);
        CCGLProgram* program = cache->programForKey(e.key);
        ASSERT_NE(program, nullptr);
        GLint linked = GL_FALSE;
        engine::glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_NE(program->getUniformLocation(kCCUniformMVPMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(kCCUniformPMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(kCCUniformMVMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(kCCUniformTime), -1);
        EXPECT_EQ(program->getUniformLocation(kCCUniformRandom01), -1);
        EXPECT_FALSE(program->usesTime());
        EXPECT_EQ(program->getUniformLocation(kCCUniformSampler) != -1, e.texture0);
        EXPECT_EQ(engine::glGetAttribLocation(program->getProgram(), "a_position"), 0);
        if (e.color) {
            EXPECT_EQ(engine::glGetAttribLocation(program->getProgram(), "a_color"), 1);
        }
        if (e.texcoordName != nullptr) {
            EXPECT_EQ(engine::glGetAttribLocation(program->getProgram(), e.texcoordName), 2);
        }
    }
    EXPECT_EQ(cache->programForKey("ShaderNoSuchThing"), nullptr);
    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), cache->programForKey(kCCShader_PositionColor));

    CCGLProgram* before = cache->programForKey(kCCShader_PositionColor);
    // The retain keeps the old program's address from being reused, so the program after the purge
    // must be a different object.
    before->retain();
    CCShaderCache::purgeSharedShaderCache();
    CCGLProgram* after = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    EXPECT_NE(after, before);
    EXPECT_NE(after->getProgram(), 0u);
    before->release();

    // An index outside the table leaves the program as it was.
    CCGLProgram untouched;
    // Index 9 lies outside the table, so the program gets no GL object and getProgram stays 0.
    CCShaderCache::sharedShaderCache()->loadDefaultShader(&untouched, 9);
    EXPECT_EQ(untouched.getProgram(), 0u);
}

TEST_F(GLStateCacheTest, AlphaTestDiscardsAtOrBelowTheThreshold)
{
    // The threshold is 128/255. The left texel's alpha of 128 is not above it and is discarded,
    // leaving the blue clear colour. The right texel's alpha of 129 passes and is written
    // unblended as (255, 0, 0, 129).
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    // Texel alpha 128 and 129; an 8-bit texel cannot hold exactly 0.5.
    GLuint textures[2] = {};
    engine::glGenTextures(2, textures);
    const GLubyte texels[2][4] = {{255, 0, 0, 128}, {255, 0, 0, 129}};
    for (int i = 0; i < 2; ++i) {
        ccGLBindTexture2D(textures[i]);
        engine::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels[i]);
        engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    engine::glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    engine::glClear(GL_COLOR_BUFFER_BIT);
    program->use();
    // With identity projection and model-view matrices, the quad coordinates below are clip space.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith1f(program->getUniformLocationForName(kCCUniformAlphaTestValue), 128.0f / 255.0f);
    // This pair turns blending off, so the surviving texel is written as is.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    // The colour array stays disabled, so this constant white is used and multiplies the texel by
    // 1.
    engine::glVertexAttrib4f(kCCVertexAttrib_Color, 1.0f, 1.0f, 1.0f, 1.0f);

    // Left half with alpha 128, right half with alpha 129, in clip space.
    const GLfloat halves[2][8] = {{-1, -1, 0, -1, -1, 1, 0, 1}, {0, -1, 1, -1, 0, 1, 1, 1}};
    const GLfloat texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    for (int i = 0; i < 2; ++i) {
        ccGLBindTexture2D(textures[i]);
        engine::glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, halves[i]);
        engine::glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        engine::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    for (int y : {100, 480, 900}) {
        EXPECT_COLOR(100, y, (RGBA{0, 0, 255, 255}), 0);
        EXPECT_COLOR(500, y, (RGBA{255, 0, 0, 129}), 0);
    }
    ccGLDeleteTexture(textures[0]);
    ccGLDeleteTexture(textures[1]);
}

// A custom program that declares the time and random uniforms. After three drawScene calls the
// test expects the time to be t = 3 × interval, the time uniform to be (t/10, t, 2t, 4t), and sin
// time's last component to be sin(t).
TEST_F(GLStateCacheTest, TimeAndRandomUniformsOfProgramsThatDeclareThem)
{
    static const char* vert = "attribute vec4 a_position;\n"
                              "varying vec4 v;\n"
                              "void main() { v = CC_Time + CC_Random01 + CC_SinTime + CC_CosTime;"
                              " gl_Position = CC_MVPMatrix * a_position; }\n";
    static const char* frag = "varying vec4 v;\nvoid main() { gl_FragColor = v; }\n";
    auto* program = new CCGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(vert, frag));
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    ASSERT_TRUE(program->usesTime());
    ASSERT_NE(program->getUniformLocation(kCCUniformRandom01), -1);

    CCDirector* director = CCDirector::sharedDirector();
    for (int i = 0; i < 3; ++i) {
        director->drawScene();
    }
    const float t = static_cast<float>(3.0 * director->getAnimationInterval());

    float previous[4] = {-1, -1, -1, -1};
    for (int draw = 0; draw < 3; ++draw) {
        ccGLResetCallCounts();
        ccGLSetCallCounting(true);
        program->use();
        program->setUniformsForBuiltins();
        ccGLSetCallCounting(false);
        // Time and random values change on every call, so each set-up sends at least one 4-float
        // uniform, unlike the cached builtins.
        EXPECT_GE(ccGLCallCount("glUniform4f"), 1u);

        float random[4] = {};
        engine::glGetUniformfv(program->getProgram(), program->getUniformLocation(kCCUniformRandom01), random);
        for (float value : random) {
            EXPECT_GE(value, 0.0f);
            EXPECT_LT(value, 1.0f);
        }
        // previous starts at -1, outside [0,1), so the first pass always succeeds, and after that
        // each set-up must give new random values.
        EXPECT_FALSE(random[0] == previous[0] && random[1] == previous[1]) << "random values did not change";
        std::copy(random, random + 4, previous);
    }
    float time[4] = {};
    engine::glGetUniformfv(program->getProgram(), program->getUniformLocation(kCCUniformTime), time);
    EXPECT_FLOAT_EQ(time[0], t / 10.0f);
    EXPECT_FLOAT_EQ(time[1], t);
    EXPECT_FLOAT_EQ(time[2], t * 2.0f);
    EXPECT_FLOAT_EQ(time[3], t * 4.0f);
    float sinTime[4] = {};
    engine::glGetUniformfv(program->getProgram(), program->getUniformLocation(kCCUniformSinTime), sinTime);
    EXPECT_FLOAT_EQ(sinTime[3], std::sin(t));
    // The program came from new without autorelease, so the test releases it itself.
    program->release();
}
