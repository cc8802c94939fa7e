/*
 * Tests CCDevice's static helpers and how CCAccelerometer turns a reading for the interface
 * orientation. The helpers cover density from the screen scale and an idiom number, model names
 * from machine strings, and a unique id kept in a file in the writable folder. Screen scale and
 * orientation are process-wide, so the fixture sets both back to 1 after each test.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "platform/CCAccelerometer.h"
#include "platform/CCDevice.h"

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::TempRoots;

namespace {

class DeviceTest : public EngineTest {
protected:
    void TearDown() override
    {
        // These are static settings that would otherwise carry over into the next test.
        CCDevice::setScreenScale(1.0f);
        CCAccelerometer::setInterfaceOrientation(1);
        EngineTest::TearDown();
    }
};

} // namespace

TEST_F(DeviceTest, DensityByScaleAndIdiom)
{
    struct Case {
        float scale;
        int idiom;
        int dpi;
    };
    // The table fits a base density per idiom multiplied by the scale: 163 × 2 = 326, 163 × 3 =
    // 489, 132 × 1.5 = 198. Idiom 5 gives 160, and idiom -1 falls back to 163.
    const Case cases[] = {
        {2.0f, 0, 326}, {1.0f, 1, 132}, {1.0f, 5, 160}, {1.0f, -1, 163}, {3.0f, 0, 489}, {1.5f, 1, 198},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCDevice::dpiFor(c.scale, c.idiom), c.dpi) << c.scale << " " << c.idiom;
    }
    CCDevice::setScreenScale(2.0f);
    EXPECT_EQ(CCDevice::getDPI(), 326);
    CCDevice::setScreenScale(0.0f);
    EXPECT_EQ(CCDevice::getDPI(), 163) << "a nonsense scale counts as 1";
}

TEST_F(DeviceTest, ModelNames)
{
    // Only exact strings match: a trailing blank or an unlisted name gives "unknown device".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"iPad3,4", "iPad 3"},  {"iPhone8,1", "unknown device"}, {"x86_64", "Simulator"},
        {"i386", "Simulator"},  {"iPhone7,2", "iPhone 6 Plus"},  {"iPad5,4", "iPad air2"},
        {"", "unknown device"}, {"aarch64", "unknown device"},   {"x86_64 ", "unknown device"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCDevice::modelForMachine(c.first), c.second) << c.first;
    }
}

TEST_F(DeviceTest, UniqueIdIsMadeOnceKeptPrivateAndReplacedWhenDamaged)
{
    TempRoots roots;
    // The id is "iOS_" followed by a UUID, and later calls return the same one.
    const std::string first = CCDevice::getUniqueID();
    ASSERT_EQ(first.substr(0, 4), "iOS_");
    EXPECT_TRUE(CCDevice::isWellFormedUUID(first.substr(4))) << first;
    EXPECT_EQ(CCDevice::getUniqueID(), first);
    struct stat st {};
    ASSERT_EQ(stat((roots.writable() + "device_id").c_str(), &st), 0);
    // Only the owner may read or write the id file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Each damaged content (empty, not a UUID, a path, too long) is replaced by a new well-formed
    // id, which then stays the same on later calls.
    for (const char* damaged : {"", "not-a-uuid", "../../etc/passwd", "0123456789abcdef0123456789abcdef0123"}) {
        roots.write(roots.writable() + "device_id", damaged);
        const std::string id = CCDevice::getUniqueID();
        EXPECT_TRUE(CCDevice::isWellFormedUUID(id.substr(4))) << damaged;
        EXPECT_NE(id, first);
        EXPECT_EQ(CCDevice::getUniqueID(), id);
    }
    TempRoots other;
    EXPECT_NE(CCDevice::getUniqueID(), first) << "another writable folder, another id";
}

TEST_F(DeviceTest, AccelerationTurnsWithTheOrientationInOneRecord)
{
    struct Recording : CCAccelerometerDelegate {
        std::vector<CCAcceleration> samples;
        std::vector<CCAcceleration*> records;
        void didAccelerate(CCAcceleration* value) override
        {
            samples.push_back(*value);
            records.push_back(value);
        }
    } delegate;
    CCAccelerometer accelerometer;
    accelerometer.setDelegate(&delegate);
    struct Case {
        int orientation;
        double x, y;
    };
    // For the reading (1, 2): orientations 1 and 0 leave it as it is, 3 gives (-y, x) = (-2, 1), 4
    // gives (y, -x) = (2, -1), and 2 negates both.
    const Case cases[] = {{1, 1, 2}, {3, -2, 1}, {4, 2, -1}, {2, -2, -1}, {0, 1, 2}};
    for (const Case& c : cases) {
        CCAccelerometer::setInterfaceOrientation(c.orientation);
        accelerometer.didAccelerate(1, 2, 3, 0.5);
        ASSERT_FALSE(delegate.samples.empty());
        EXPECT_EQ(delegate.samples.back().x, c.x) << c.orientation;
        EXPECT_EQ(delegate.samples.back().y, c.y) << c.orientation;
        EXPECT_EQ(delegate.samples.back().z, 3.0);
        EXPECT_EQ(delegate.samples.back().timestamp, 0.5);
    }
    EXPECT_EQ(delegate.records.front(), delegate.records.back()) << "the same record every time";
    // Detached before delegate, a local, goes out of scope.
    accelerometer.setDelegate(nullptr);
}
