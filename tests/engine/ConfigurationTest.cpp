/*
 * Tests the shared configuration store: the keys it starts with, how its typed getters fall back
 * to the caller's default, capability queries before any GL gathering, purging, and that the
 * director takes its frame rate, stats flag and projection from stored keys. Values the public
 * getters cannot write are planted through the set helper, which wraps the test access hook. Every
 * check goes through sharedConfiguration, so all tests act on one object until it is purged.
 */
#include "ConfigurationAccess.h"
#include "EngineTest.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

#include <cstring>

using namespace engine;
using testsupport::EngineTest;

namespace {

using ConfigurationTest = EngineTest;

// Stores a value of any CCObject kind under key in the shared configuration, so tests can choose
// both the kind and the value a getter will meet.
void set(const char* key, CCObject* value)
{
    ConfigurationTestAccess::set(key, value);
}

} // namespace

TEST_F(ConfigurationTest, ConfigurationCreationKeys)
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    EXPECT_EQ(conf, CCConfiguration::sharedConfiguration());
    EXPECT_STREQ(conf->getCString("engine.version", "none"), "engine 2.2.5");
    EXPECT_STREQ(engineVersion(), "engine 2.2.5");
    EXPECT_FALSE(conf->getBool("engine.compiled_with_profiler", true));
    EXPECT_TRUE(conf->getBool("engine.compiled_with_gl_state_cache", false));

    // Missing keys and values of another kind give the default.
    EXPECT_TRUE(conf->getBool("engine.missing", true));
    // The key holds a bool, so asking for a string does not convert it and the given default comes
    // back.
    EXPECT_STREQ(conf->getCString("engine.compiled_with_gl_state_cache", "dflt"), "dflt");
    // With no default passed, a missing string key yields null.
    EXPECT_EQ(conf->getCString("engine.missing"), nullptr);
    // A bool is not read as a number either; the default 7.5 is returned unchanged.
    EXPECT_EQ(conf->getNumber("engine.compiled_with_profiler", 7.5), 7.5);
    EXPECT_EQ(conf->getNumber("engine.missing", -1), -1);
}

TEST_F(ConfigurationTest, ConfigurationCapabilitiesBeforeGathering)
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    // Before capabilities are gathered, every size is 0 and every support flag is false. Even the
    // empty extension name is not found.
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_EQ(conf->getMaxTextureUnits(), 0);
    EXPECT_FALSE(conf->supportsNPOT());
    EXPECT_FALSE(conf->supportsPVRTC());
    EXPECT_FALSE(conf->supportsBGRA8888());
    EXPECT_FALSE(conf->supportsDiscardFramebuffer());
    EXPECT_FALSE(conf->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_FALSE(conf->checkForGLExtension(""));
}

TEST_F(ConfigurationTest, ConfigurationTypedGetters)
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    set("i", CCInteger::create(4096));
    set("d", CCDouble::create(2.25));
    set("f", CCFloat::create(1.5f));
    set("s", CCString::create("3.5"));
    set("yes", CCString::create("true"));
    set("b", CCBool::create(true));

    struct Case {
        const char* key;
        double number;
    };
    // Integers and doubles read as numbers, and the string "3.5" is parsed to 3.5. Float and bool
    // values give the default -1, so getNumber converts only some kinds.
    for (const Case& c : {Case{"i", 4096}, Case{"d", 2.25}, Case{"f", -1}, Case{"s", 3.5}, Case{"b", -1}}) {
        EXPECT_EQ(conf->getNumber(c.key, -1), c.number) << c.key;
    }
    // The string "true" reads as true.
    EXPECT_TRUE(conf->getBool("yes", false));
    EXPECT_TRUE(conf->getBool("b", false));
    EXPECT_TRUE(conf->getBool("i", true));
    EXPECT_STREQ(conf->getCString("s", nullptr), "3.5");
    // A float is not turned into a string, so the default comes back.
    EXPECT_STREQ(conf->getCString("f", "dflt"), "dflt");
}

TEST_F(ConfigurationTest, ConfigurationPurgeStartsAfresh)
{
    set("engine.fps", CCInteger::create(30));
    // Purging twice in a row must be harmless. The next sharedConfiguration builds a store without
    // the planted fps, so the default 60 is returned.
    CCConfiguration::purgeConfiguration();
    CCConfiguration::purgeConfiguration();
    EXPECT_EQ(CCConfiguration::sharedConfiguration()->getNumber("engine.fps", 60), 60);
}

TEST_F(ConfigurationTest, DirectorReadsItsDefaultsFromTheConfiguration)
{
    set("engine.fps", CCInteger::create(30));
    set("engine.display_fps", CCBool::create(true));
    set("engine.gl.projection", CCString::create("2d"));
    // The keys are set before this first sharedDirector call, which picks them up: 30 fps gives an
    // interval of 1/30 s.
    CCDirector* director = CCDirector::sharedDirector();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), kCCDirectorProjection2D);
}
