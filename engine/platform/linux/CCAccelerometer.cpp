/*
 * Keeps one process-wide accelerometer state. Every CCAccelerometer instance reads and writes the
 * same dispatcher, so setting the delegate on one replaces it for all. didAccelerate remaps the x
 * and y axes by the stored orientation. It then hands the delegate a pointer to the shared
 * acceleration. The interval is only stored and read back here.
 */
#include "platform/CCAccelerometer.h"

namespace engine {

namespace {

// The process's one dispatcher: every accelerometer front hands it its delegate.
struct AccelerometerDispatcher {
    CCAccelerometerDelegate* delegate_ = nullptr;
    CCAcceleration acceleration_{};
    float interval_ = 0.0f;
    // Starts at 1, which takes the default path and leaves the axes unchanged.
    int orientation_ = 1;
};

AccelerometerDispatcher& sharedAccelerometerDispatcher()
{
    // A function-local static, created on first use.
    static AccelerometerDispatcher dispatcher;
    return dispatcher;
}

} // namespace

CCAccelerometer::CCAccelerometer() = default;
CCAccelerometer::~CCAccelerometer() = default;

void CCAccelerometer::setDelegate(CCAccelerometerDelegate* pDelegate)
{
    sharedAccelerometerDispatcher().delegate_ = pDelegate;
}

CCAccelerometerDelegate* CCAccelerometer::getDelegate() const
{
    return sharedAccelerometerDispatcher().delegate_;
}

void CCAccelerometer::setAccelerometerInterval(float interval)
{
    sharedAccelerometerDispatcher().interval_ = interval;
}

float CCAccelerometer::getAccelerometerInterval() const
{
    return sharedAccelerometerDispatcher().interval_;
}

void CCAccelerometer::didAccelerate(double x, double y, double z, double timestamp)
{
    AccelerometerDispatcher& dispatcher = sharedAccelerometerDispatcher();
    // With no delegate the reading is dropped, and the stored acceleration keeps its earlier
    // values.
    if (dispatcher.delegate_ == nullptr) {
        return;
    }
    dispatcher.acceleration_.x = x;
    dispatcher.acceleration_.y = y;
    dispatcher.acceleration_.z = z;
    dispatcher.acceleration_.timestamp = timestamp;
    // The axes follow the interface: a landscape screen has its x along the device's y.
    switch (dispatcher.orientation_) {
    // Example: x 0.5, y 0.2 becomes x -0.2, y 0.5.
    case 3:
        dispatcher.acceleration_.x = -y;
        dispatcher.acceleration_.y = x;
        break;
    case 4:
        dispatcher.acceleration_.x = y;
        dispatcher.acceleration_.y = -x;
        break;
    // Swaps the axes and negates both: x 0.5, y 0.2 becomes x -0.2, y -0.5.
    case 2:
        dispatcher.acceleration_.x = -y;
        dispatcher.acceleration_.y = -x;
        break;
    // Any other value passes x and y through; z is never remapped.
    default:
        break;
    }
    // The pointer is to shared storage that the next reading overwrites, so a delegate must copy
    // whatever it keeps.
    dispatcher.delegate_->didAccelerate(&dispatcher.acceleration_);
}

void CCAccelerometer::setInterfaceOrientation(int orientation)
{
    sharedAccelerometerDispatcher().orientation_ = orientation;
}

int CCAccelerometer::getInterfaceOrientation()
{
    return sharedAccelerometerDispatcher().orientation_;
}

} // namespace engine
