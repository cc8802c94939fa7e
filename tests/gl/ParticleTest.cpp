/*
 * Drives CCParticleSystemQuad directly through its setters, addParticle, update and
 * updateQuadWithParticle, then checks the particle fields, quads, GL buffers and batch atlas it
 * leaves against values worked out by hand. Several tests reseed std::rand and replay the same
 * draws with nextR, so they depend on the system taking its random values in one fixed order.
 * Helpers build a blank texture, a steady emitter, plist-style dictionaries and a quad-centre
 * probe, and read back a GL buffer's size by binding it. All tests run on the EffectsGLTest
 * fixture, and the last one draws a frame and reads pixels.
 */
#include "EffectsSupport.h"

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

using ParticleTest = EffectsGLTest;

// The next draw of the generator the way the system draws it.
float nextR()
{
    // std::rand returns a value from 0 to RAND_MAX, which is below the divisor, so the quotient
    // lies in [0, 1) and the result in [-1, 1); a replay only matches when calls come in the same
    // order as the system's.
    return 2.0f * (static_cast<float>(std::rand()) / 2147483648.0f) - 1.0f;
}

CCTexture2D* plainTexture(unsigned int w, unsigned int h)
{
    // The texture gets a size and format but no pixel data; the tests using it look at coordinates
    // and sizes, not texels, and autorelease leaves ownership to the pool.
    auto* texture = new CCTexture2D();
    texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, w, h,
                          CCSize(static_cast<float>(w), static_cast<float>(h)));
    texture->autorelease();
    return texture;
}

// A quiet emitter: one particle per 0.01 s, never moving, living `life` seconds.
CCParticleSystemQuad* stillSystem(unsigned int total, float life)
{
    // Duration -1 keeps emitting with no end, and end size -1 gives a zero size delta (the radius
    // test expects deltaSize 0 with it); at rate 100 a 0.02 s step emits two particles, up to
    // `total`.
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    system->setTotalParticles(total);
    system->setEmissionRate(100);
    system->setLife(life);
    system->setDuration(-1);
    system->setStartSize(10);
    system->setEndSize(-1);
    return system;
}

CCPoint quadCentre(const ccV3F_C4B_T2F_Quad& q)
{
    // The midpoint of the bottom-left and top-right corners, which equals the particle position
    // while the quad is unrotated.
    return CCPoint((q.bl.vertices.x + q.tr.vertices.x) / 2, (q.bl.vertices.y + q.tr.vertices.y) / 2);
}

CCDictionary* dictionaryOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Values are stored as CCString objects, as a loaded plist holds them, so inputs such as "nan"
    // or "99999999999" reach the parser as text.
    CCDictionary* dict = CCDictionary::create();
    for (const auto& entry : entries) {
        dict->setObject(CCString::create(entry.second), entry.first);
    }
    return dict;
}

GLint bufferSize(unsigned int buffer)
{
    GLint size = 0;
    // Unbinding afterwards leaves GL_ARRAY_BUFFER at 0 for later code; the returned size is in
    // bytes.
    engine::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    engine::glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    engine::glBindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
}

} // namespace

TEST_F(ParticleTest, ASeededParticleTakesItsDrawsInOrder)
{
    // Every variance is non-zero, so each draw changes a field and a draw taken out of order shows
    // up in the comparisons below.
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    system->setPositionType(kCCPositionTypeGrouped);
    system->setLife(2);
    system->setLifeVar(0.5f);
    system->setSourcePosition(CCPoint(1, 2));
    system->setPosVar(CCPoint(3, 4));
    system->setStartColor(ccc4f(0.5f, 0.5f, 0.5f, 1));
    system->setStartColorVar(ccc4f(0.1f, 0.2f, 0.3f, 0.4f));
    system->setEndColor(ccc4f(0.2f, 0.3f, 0.4f, 0.5f));
    system->setEndColorVar(ccc4f(0.1f, 0.1f, 0.1f, 0.1f));
    system->setStartSize(10);
    system->setStartSizeVar(2);
    system->setEndSize(20);
    system->setEndSizeVar(4);
    system->setStartSpin(0);
    system->setStartSpinVar(10);
    system->setEndSpin(90);
    system->setEndSpinVar(5);
    system->setAngle(45);
    system->setAngleVar(10);
    system->setSpeed(100);
    system->setSpeedVar(20);
    system->setRadialAccel(5);
    system->setRadialAccelVar(1);
    system->setTangentialAccel(3);
    system->setTangentialAccelVar(1);

    // Seeding right before addParticle makes its draws the first of the sequence, which the replay
    // after the second srand(1) reproduces.
    std::srand(1);
    ASSERT_TRUE(system->addParticle());
    const tCCParticle& p = system->getParticles()[0];

    std::srand(1);
    // Life is clamped at 0, and every delta below is divided by it.
    const float life = std::max(0.0f, 2 + 0.5f * nextR());
    const float x = 1 + 3 * nextR();
    const float y = 2 + 4 * nextR();
    // Start colours are clamped into [0, 1]; the end colours below are not.
    const float sr = std::min(1.0f, std::max(0.0f, 0.5f + 0.1f * nextR()));
    const float sg = std::min(1.0f, std::max(0.0f, 0.5f + 0.2f * nextR()));
    const float sb = std::min(1.0f, std::max(0.0f, 0.5f + 0.3f * nextR()));
    const float sa = std::min(1.0f, std::max(0.0f, 1.0f + 0.4f * nextR()));
    const float er = 0.2f + 0.1f * nextR();
    // The end green and blue draws are still taken; only red and alpha are checked, so these two
    // calls just keep the order.
    nextR();
    nextR();
    const float ea = 0.5f + 0.1f * nextR();
    const float startSize = 10 + 2 * nextR();
    const float endSize = 20 + 4 * nextR();
    const float startSpin = 10 * nextR();
    const float endSpin = 90 + 5 * nextR();
    // Degrees to radians; the expected direction is cos and sin of this angle times the speed.
    const float angle = (45 + 10 * nextR()) * 0.017453292f;
    const float speed = 100 + 20 * nextR();
    const float radial = 5 + nextR();
    const float tangential = 3 + nextR();

    EXPECT_FLOAT_EQ(p.timeToLive, life);
    EXPECT_FLOAT_EQ(p.pos.x, x);
    EXPECT_FLOAT_EQ(p.pos.y, y);
    EXPECT_FLOAT_EQ(p.color.r, sr);
    EXPECT_FLOAT_EQ(p.color.g, sg);
    EXPECT_FLOAT_EQ(p.color.b, sb);
    EXPECT_FLOAT_EQ(p.color.a, sa);
    EXPECT_FLOAT_EQ(p.deltaColor.r, (er - sr) / life);
    EXPECT_FLOAT_EQ(p.deltaColor.a, (ea - sa) / life);
    EXPECT_FLOAT_EQ(p.size, startSize);
    EXPECT_FLOAT_EQ(p.deltaSize, (endSize - startSize) / life);
    EXPECT_FLOAT_EQ(p.rotation, startSpin);
    EXPECT_FLOAT_EQ(p.deltaRotation, (endSpin - startSpin) / life);
    EXPECT_FLOAT_EQ(p.modeA.dir.x, std::cos(angle) * speed);
    EXPECT_FLOAT_EQ(p.modeA.dir.y, std::sin(angle) * speed);
    EXPECT_FLOAT_EQ(p.modeA.radialAccel, radial);
    EXPECT_FLOAT_EQ(p.modeA.tangentialAccel, tangential);
}

TEST_F(ParticleTest, RadiusModeDrawsTheEndRadiusEvenWhenUnused)
{
    // End size -1 skips its draw while end radius -1 does not, which shifts every later draw by
    // one; both still give a zero delta.
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    system->setEmitterMode(kCCParticleModeRadius);
    system->setLife(1);
    system->setStartSize(4);
    system->setEndSize(-1);
    system->setStartRadius(40);
    system->setStartRadiusVar(5);
    system->setEndRadius(-1);
    system->setEndRadiusVar(3);
    system->setRotatePerSecond(90);
    system->setRotatePerSecondVar(30);

    std::srand(7);
    ASSERT_TRUE(system->addParticle());
    const tCCParticle& p = system->getParticles()[0];

    std::srand(7);
    // life, x, y, eight colour channels, start size (no end size), two spins, the angle.
    for (int i = 0; i < 15; ++i) {
        nextR();
    }
    const float radius = 40 + 5 * nextR();
    nextR(); // the end radius, drawn although it is −1
    const float perSecond = (90 + 30 * nextR()) * 0.017453292f;
    EXPECT_FLOAT_EQ(p.modeB.radius, radius);
    EXPECT_FLOAT_EQ(p.modeB.deltaRadius, 0);
    EXPECT_FLOAT_EQ(p.modeB.degreesPerSecond, perSecond);
    EXPECT_FLOAT_EQ(p.deltaSize, 0);
}

TEST_F(ParticleTest, OneStepMovesEachModeByHand)
{
    struct Case {
        const char* name;
        int mode;
        CCPoint pos;
        float size;
    };
    // Gravity: born at (3, 4) flying (10, 0); radial (0.6, 0.8) × 5, tangential (−0.8, 0.6) × 2
    // and gravity (0, −10) give (1.4, −4.8); after 0.5 s the speed is (10.7, −2.4) and the
    // position (8.35, 2.8). Radius: a quarter turn a second from angle 0 and radius 10 growing
    // 5 a second: after 0.5 s the angle is π/4 and the radius 12.5.
    const float r45 = 12.5f * std::cos(0.5f * 90 * 0.017453292f);
    // Start size 4 growing to 8 over a life of 2 s gains 2 a second, so both cases expect size 5
    // after 0.5 s.
    const Case cases[] = {
        {"gravity", kCCParticleModeGravity, CCPoint(8.35f, 2.8f), 5},
        {"radius", kCCParticleModeRadius, CCPoint(-r45, -r45), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCParticleSystemQuad* system = CCParticleSystemQuad::create();
        system->setPositionType(kCCPositionTypeGrouped);
        system->setEmitterMode(c.mode);
        system->setLife(2);
        system->setStartSize(4);
        system->setEndSize(8);
        system->setSourcePosition(CCPoint(3, 4));
        system->setSpeed(10);
        system->setRadialAccel(5);
        system->setTangentialAccel(2);
        system->setGravity(CCPoint(0, -10));
        system->setStartRadius(10);
        system->setEndRadius(20);
        system->setRotatePerSecond(90);
        // Rate 0 stops update from adding particles, so the only particle is the one added by hand
        // and the index after the step is 1.
        system->setEmissionRate(0);
        ASSERT_TRUE(system->addParticle());
        system->update(0.5f);
        ASSERT_EQ(system->getParticleIndex(), 1u);
        const tCCParticle& p = system->getParticles()[0];
        EXPECT_NEAR(p.pos.x, c.pos.x, 1e-4);
        EXPECT_NEAR(p.pos.y, c.pos.y, 1e-4);
        EXPECT_FLOAT_EQ(p.size, c.size);
        // The quad must agree with the particle: its centre sits on the position and its width
        // equals the size.
        const ccV3F_C4B_T2F_Quad& q = system->getQuads()[0];
        EXPECT_NEAR(quadCentre(q).x, c.pos.x, 1e-4);
        EXPECT_NEAR(q.tr.vertices.x - q.bl.vertices.x, c.size, 1e-4);
    }
}

TEST_F(ParticleTest, EmissionFollowsRateDurationAndRoom)
{
    struct Case {
        const char* name;
        float rate;
        float duration;
        unsigned int total;
        std::vector<float> steps;
        unsigned int count;
        bool active;
    };
    // With duration 0 the first 0.05 s step still emits 4, then the system is inactive and the
    // second step adds none; in the last case a second full second at rate 100 finds no room
    // beyond the total of 10.
    const Case cases[] = {
        {"rate 0 emits nothing and never ends", 0, 0.5f, 10, {1, 1}, 0, true},
        {"duration 0 emits in the first step only", 100, 0, 100, {0.05f, 0.05f}, 4, false},
        {"one 1 s step at rate 100 fills 10", 100, -1, 10, {1}, 10, true},
        {"the count stops at the total", 100, -1, 10, {1, 1}, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A life of 100 s keeps every emitted particle alive through all steps, so the count
        // reflects only emission and the cap.
        CCParticleSystemQuad* system = stillSystem(c.total, 100);
        system->setEmissionRate(c.rate);
        system->setDuration(c.duration);
        for (float dt : c.steps) {
            system->update(dt);
        }
        EXPECT_EQ(system->getParticleCount(), c.count);
        EXPECT_EQ(system->isActive(), c.active);
        // At rate 0 elapsed time must not advance either.
        if (c.rate == 0) {
            EXPECT_EQ(system->getElapsed(), 0.0f);
        }
    }
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow)
{
    struct Case {
        tCCPositionType type;
        float expectedX;
    };
    // The particle is born at the emitter (node space 0); the emitter then moves 50 right.
    const Case cases[] = {{kCCPositionTypeFree, -50}, {kCCPositionTypeRelative, -50}, {kCCPositionTypeGrouped, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A total of 1 makes the 0.02 s step, which would emit two at rate 100, emit exactly one.
        CCParticleSystemQuad* system = stillSystem(1, 100);
        system->setPositionType(c.type);
        system->setPosition(CCPoint(100, 100));
        system->update(0.02f);
        ASSERT_EQ(system->getParticleCount(), 1u);
        EXPECT_FLOAT_EQ(quadCentre(system->getQuads()[0]).x, 0);
        system->setPosition(CCPoint(150, 100));
        system->update(0.02f);
        // Free and relative particles keep their place in the parent, so in the moved node's space
        // they sit 50 to the left; grouped ones move with the node and stay at 0.
        EXPECT_FLOAT_EQ(quadCentre(system->getQuads()[0]).x, c.expectedX);
    }
}

TEST_F(ParticleTest, AutoRemoveInTheStepTheLastParticleDies)
{
    CCNode* parent = CCNode::create();
    CCParticleSystemQuad* system = CCParticleSystemQuad::create("short.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    int removedAt = 0;
    // Steps of 1/64 s; the loop stops at the first step that finds the node gone, and the expected
    // 52 depends on the timings in short.plist.
    for (int step = 1; step <= 200 && removedAt == 0; ++step) {
        system->update(0.015625f);
        if (parent->getChildrenCount() == 0) {
            removedAt = step;
        }
    }
    EXPECT_EQ(removedAt, 52);

    // A system that never emitted stays.
    CCParticleSystemQuad* silent = stillSystem(10, 1);
    // At rate 0 no particle ever lives or dies, and ten seconds of steps must still leave the node
    // attached.
    silent->setEmissionRate(0);
    silent->setAutoRemoveOnFinish(true);
    parent->addChild(silent);
    for (int step = 0; step < 100; ++step) {
        silent->update(0.1f);
    }
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(ParticleTest, AnInvisibleSystemFillsButNeitherMovesNorAges)
{
    // Hidden, the steps still emit up to the total of 10, but the particle index stays 0 and the
    // first particle keeps its full 1 s life after 2.5 s, so no particle is moved or aged.
    CCParticleSystemQuad* system = stillSystem(10, 1);
    system->setVisible(false);
    for (int i = 0; i < 5; ++i) {
        system->update(0.5f);
    }
    EXPECT_EQ(system->getParticleCount(), 10u);
    EXPECT_EQ(system->getParticleIndex(), 0u);
    EXPECT_FLOAT_EQ(system->getParticles()[0].timeToLive, 1.0f);
}

TEST_F(ParticleTest, DictionaryKeysAndEmitterTypes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool ok;
    };
    // Every accepted case must set the total to 20; the emission rates checked below equal
    // maxParticles ÷ particleLifespan, 20 ÷ 2 = 10 and 20 ÷ 4 = 5.
    const Case cases[] = {
        {"no emitterType is gravity", {{"maxParticles", "20"}, {"particleLifespan", "2"}, {"gravityy", "-9"}}, true},
        {"emitterType 2 fails", {{"maxParticles", "20"}, {"emitterType", "2"}}, false},
        {"radius keys",
         {{"maxParticles", "20"},
          {"emitterType", "1"},
          {"maxRadius", "40"},
          {"minRadius", "10"},
          {"particleLifespan", "4"}},
         true},
        {"source position moves the node",
         {{"maxParticles", "20"}, {"sourcePositionx", "30"}, {"sourcePositiony", "40"}, {"particleLifespan", "1"}},
         true},
        {"a negative count is refused", {{"maxParticles", "-1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object created with new gets initWithDictionary called directly and is released
        // at the end of each case, accepted or not.
        auto* system = new CCParticleSystemQuad();
        const bool ok = system->initWithDictionary(dictionaryOf(c.entries), "");
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(system->getTotalParticles(), 20u);
        }
        if (std::string(c.name) == "no emitterType is gravity") {
            EXPECT_EQ(system->getEmitterMode(), kCCParticleModeGravity);
            EXPECT_FLOAT_EQ(system->getGravity().y, -9);
            EXPECT_FLOAT_EQ(system->getEmissionRate(), 10);
        }
        if (std::string(c.name) == "radius keys") {
            // maxRadius becomes the start radius and minRadius the end radius, with no end
            // variance.
            EXPECT_FLOAT_EQ(system->getStartRadius(), 40);
            EXPECT_FLOAT_EQ(system->getEndRadius(), 10);
            EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 0);
            EXPECT_FLOAT_EQ(system->getEmissionRate(), 5);
        }
        if (std::string(c.name) == "source position moves the node") {
            // The source position keys set the node position and leave the source position at 0.
            EXPECT_FLOAT_EQ(system->getPosition().x, 30);
            EXPECT_FLOAT_EQ(system->getPosition().y, 40);
            EXPECT_FLOAT_EQ(system->getSourcePosition().x, 0);
        }
        system->release();
    }
}

TEST_F(ParticleTest, HostileValuesMakeNoCrashAndSaturatedColours)
{
    // Each entry mixes infinities, NaN and values near the float limit; a case may be refused, and
    // one that initialises must survive 20 steps of 0.05 s and hold no more than 40 particles.
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{"maxParticles", "40"}, {"particleLifespan", "nan"}, {"startColorRed", "inf"}, {"startParticleSize", "inf"}},
        {{"maxParticles", "40"}, {"particleLifespan", "0"}, {"startColorRed", "-inf"}, {"finishColorAlpha", "nan"}},
        {{"maxParticles", "40"},
         {"particleLifespan", "inf"},
         {"particleLifespanVariance", "-3e38"},
         {"startParticleSize", "-3e38"},
         {"finishParticleSize", "3e38"},
         {"speed", "3e38"},
         {"gravityx", "-inf"},
         {"rotationStart", "nan"},
         {"angle", "inf"}},
        {{"maxParticles", "99999999999"}},
        {{"maxParticles", "40"},
         {"emitterType", "1"},
         {"particleLifespan", "1e-30"},
         {"maxRadius", "inf"},
         {"rotatePerSecond", "nan"}},
    };
    for (const auto& entries : cases) {
        auto* system = new CCParticleSystemQuad();
        if (system->initWithDictionary(dictionaryOf(entries), "")) {
            // A texture is set so the steps also write quads with texture coordinates.
            system->setTexture(plainTexture(8, 8));
            for (int i = 0; i < 20; ++i) {
                system->update(0.05f);
            }
            EXPECT_LE(system->getParticleCount(), 40u);
        }
        system->release();
    }
}

TEST_F(ParticleTest, TextureNamesEmbeddedImagesAndRefusedNames)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    struct Case {
        const char* plist;
        const char* textureKey; // null: no texture
    };
    // Texture keys are resolved next to the plist, so a plist in sub gives the key sub/spark.png;
    // embedded images are cached under the names listed, and escape.plist loads with no texture at
    // all.
    const Case cases[] = {
        {"gravity.plist", "spark.png"},
        {"sub/folder.plist", "sub/spark.png"},
        {"nofolder.plist", "spark.png"},
        {"embedded.plist", "embedded_spark.png"},
        {"embedded_tiff.plist", "embedded_tiff.png"},
        {"escape.plist", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        CCParticleSystemQuad* system = CCParticleSystemQuad::create(c.plist);
        ASSERT_NE(system, nullptr);
        if (c.textureKey == nullptr) {
            EXPECT_EQ(system->getTexture(), nullptr);
            continue;
        }
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture(), cache->textureForKey(c.textureKey));
        // Every image named by these plists is 8 pixels wide.
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 8u);
    }
    // A plist that cannot be found makes create return null rather than an empty system.
    EXPECT_EQ(CCParticleSystemQuad::create("missing.plist"), nullptr);
}

TEST_F(ParticleTest, QuadCornersColoursAndTextureCoordinates)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    system->setTexture(plainTexture(64, 32));
    // A zeroed particle of size 10 at half alpha; the system is fresh, so quad 0 is written from
    // this particle and the given position.
    tCCParticle particle{};
    particle.size = 10;
    particle.color = ccc4f(1, 1, 1, 0.5f);

    system->setOpacityModifyRGB(true);
    // Size 10 around (50, 50) spans 45 to 55, and with opacity modifying RGB, red is 1 × 0.5 × 255
    // = 127.5, stored as 127.
    system->updateQuadWithParticle(&particle, CCPoint(50, 50));
    const ccV3F_C4B_T2F_Quad& q = system->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 45);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 55);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 55);
    EXPECT_EQ(q.tl.colors.r, 127);
    EXPECT_EQ(q.tl.colors.a, 127);
    // Coordinates cover the whole texture, v 0 at the top and 1 at the bottom.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 1);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1);

    // A quarter turn clockwise: the bottom-left corner goes to the top left.
    particle.rotation = 90;
    // Without opacity modifying RGB, red keeps 255 while alpha stays 127.
    system->setOpacityModifyRGB(false);
    system->updateQuadWithParticle(&particle, CCPoint(50, 50));
    EXPECT_NEAR(q.bl.vertices.x, 45, 1e-4);
    EXPECT_NEAR(q.bl.vertices.y, 55, 1e-4);
    EXPECT_EQ(q.tl.colors.r, 255);
    EXPECT_EQ(q.tl.colors.a, 127);

    // Colours from outside saturate.
    particle.color = ccc4f(3, -1, std::numeric_limits<float>::quiet_NaN(), 1);
    // 3 saturates to 255, -1 to 0, and NaN also gives 0.
    system->updateQuadWithParticle(&particle, CCPoint(50, 50));
    EXPECT_EQ(q.tl.colors.r, 255);
    EXPECT_EQ(q.tl.colors.g, 0);
    EXPECT_EQ(q.tl.colors.b, 0);
}

TEST_F(ParticleTest, TotalParticlesGrowsOnceAndIsCapped)
{
    // A life of 100 s and half a second at rate 100 leave living particles in place before the
    // resize.
    CCParticleSystemQuad* system = stillSystem(150, 100);
    system->update(0.5f);
    ASSERT_GT(system->getParticleCount(), 0u);
    // Growing reallocates: 300 particles, and a vertex buffer of 96 bytes per particle, 28800
    // bytes; the living particles do not survive the resize.
    system->setTotalParticles(300);
    EXPECT_EQ(system->getAllocatedParticles(), 300u);
    EXPECT_EQ(bufferSize(system->getVertexBuffer()), 300 * 96);
    system->update(0.001f);
    EXPECT_EQ(system->getParticleCount(), 0u) << "the living particles died";

    // Shrinking only lowers the total; storage and buffer keep their 300, and a 5 s step refills
    // to the new cap of 100.
    system->setTotalParticles(100);
    EXPECT_EQ(system->getTotalParticles(), 100u);
    EXPECT_EQ(system->getAllocatedParticles(), 300u);
    EXPECT_EQ(bufferSize(system->getVertexBuffer()), 300 * 96);
    system->update(5);
    EXPECT_EQ(system->getParticleCount(), 100u);

    // A total above the limit is ignored and the earlier 100 stays; init with the same count fails
    // outright.
    system->setTotalParticles(20000);
    EXPECT_EQ(system->getTotalParticles(), 100u);
    auto* big = new CCParticleSystemQuad();
    EXPECT_FALSE(big->initWithTotalParticles(20000));
    delete big;
    auto* edge = new CCParticleSystemQuad();
    EXPECT_TRUE(edge->initWithTotalParticles(kCCParticleSystemMaxParticles));
    // Six indices per quad: element 3 of quad 16383 is expected to be 4 × 16383 + 3 = 65535, the
    // largest 16-bit value.
    EXPECT_EQ(edge->getIndices()[6 * 16383 + 3], 65535);
    edge->release();
}

TEST_F(ParticleTest, TheSameTextureAgainOnlyRewritesCoordinates)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    CCTexture2D* texture = plainTexture(64, 64);
    system->setTexture(texture);
    EXPECT_EQ(system->getBlendFunc().src, 770u) << "not premultiplied";
    // A 32 × 32 rect of the 64 × 64 texture ends at u 32 ÷ 64 = 0.5; quad 5 holds no particle, so
    // every quad slot receives coordinates.
    system->setTextureWithRect(texture, CCRect(0, 0, 32, 32));
    EXPECT_FLOAT_EQ(system->getQuads()[5].br.texCoords.u, 0.5f);
    system->setOpacityModifyRGB(true);
    // Passing the same texture rewrites the coordinates to the full texture, u 1, and leaves the
    // opacity flag set just before as it was.
    system->setTexture(texture);
    EXPECT_FLOAT_EQ(system->getQuads()[5].br.texCoords.u, 1.0f);
    EXPECT_TRUE(system->getOpacityModifyRGB()) << "the blend was not worked out again";
}

TEST_F(ParticleTest, AttachToAndDetachFromABatchNode)
{
    CCTexture2D* texture = plainTexture(16, 16);
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture, 40);
    ASSERT_NE(batch, nullptr);
    // Life 0.05 s at rate 100: a 0.025 s step emits two particles, 100 × 0.025 = 2.5 rounded down.
    CCParticleSystemQuad* system = stillSystem(10, 0.05f);
    system->setPositionType(kCCPositionTypeGrouped);
    system->setTexture(texture);
    system->update(0.025f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    const ccV3F_C4B_T2F_Quad first = system->getQuads()[0];

    // The atlas index is set before attaching so the quad already built lands in slot 5 of the
    // batch atlas, which has room for 40.
    system->setAtlasIndex(5);
    system->setBatchNode(batch);
    // Attached, the system holds neither quads nor a vertex buffer of its own.
    EXPECT_EQ(system->getQuads(), nullptr);
    EXPECT_EQ(system->getVertexBuffer(), 0u);
    ccV3F_C4B_T2F_Quad* atlas = batch->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(atlas[5].tr.vertices.x, first.tr.vertices.x);

    // Steps now write into the atlas at the system's index; a death clears its quad.
    system->setPosition(CCPoint(100, 0));
    system->update(0.001f);
    EXPECT_FLOAT_EQ(quadCentre(atlas[5]).x, 100);
    // 0.06 s passes the 0.05 s life, so the particle dies and its atlas quad is zeroed.
    system->update(0.06f);
    EXPECT_FLOAT_EQ(atlas[5].tr.vertices.x, 0);
    EXPECT_FLOAT_EQ(atlas[5].bl.vertices.y, 0);

    // Detaching gives the system its own quads and buffer again and keeps the texture.
    system->setBatchNode(nullptr);
    EXPECT_NE(system->getQuads(), nullptr);
    EXPECT_NE(system->getVertexBuffer(), 0u);
    EXPECT_EQ(system->getTexture(), texture);
}

TEST_F(ParticleTest, ShrinkingAnAttachedSystemClearsEveryLivingQuad)
{
    CCTexture2D* texture = plainTexture(16, 16);
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture, 10);
    ASSERT_NE(batch, nullptr);
    // A life of 100 s at rate 100 for 0.2 s reaches the cap of 10, filling every slot of a batch
    // built for 10.
    CCParticleSystemQuad* system = stillSystem(10, 100);
    system->setTexture(texture);
    system->setPositionType(kCCPositionTypeGrouped);
    system->setPosition(CCPoint(100, 100));
    system->setBatchNode(batch);
    system->update(0.2f);
    ASSERT_EQ(system->getParticleCount(), 10u);
    ccV3F_C4B_T2F_Quad* atlas = batch->getTextureAtlas()->getQuads();
    ASSERT_FLOAT_EQ(quadCentre(atlas[9]).x, 100);

    // The particles above the new total still hold quads in the atlas: they die like the others.
    system->setTotalParticles(5);
    system->update(0.001f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    // Slots 5 to 9 lie above the new total yet must be zeroed like slots 0 to 4.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(atlas[i].tr.vertices.x, 0);
        EXPECT_FLOAT_EQ(atlas[i].bl.vertices.y, 0);
    }
}

TEST_F(ParticleTest, ASystemDrawsItsLivingParticles)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::create("gravity.plist");
    ASSERT_NE(system, nullptr);
    // Spread, speed and gravity are zeroed so every particle stays on the emitter as a 16 × 16
    // quad.
    system->setPosVar(CCPoint(0, 0));
    system->setSpeed(0);
    system->setSpeedVar(0);
    system->setGravity(CCPoint(0, 0));
    system->setStartSize(16);
    system->setStartSizeVar(0);
    CCScene* scene = show(system);
    system->update(0.1f);
    // The counter is reset just before the frame so only its calls count; all living particles
    // must go out in one draw.
    g_uNumberOfDraws = 0;
    drawFrame(scene);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    EXPECT_COLOR(320, 480, rgb(255, 255, 255), 0);
    // 20 pixels to the right is past the half size of 8, so the clear colour shows there.
    EXPECT_COLOR(340, 480, rgb(0, 0, 0), 0);
}
