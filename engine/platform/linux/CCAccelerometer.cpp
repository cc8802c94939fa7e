#include "platform/CCAccelerometer.h"

namespace engine {

namespace {

// The process's one dispatcher: every accelerometer front hands it its delegate.
struct AccelerometerDispatcher {
    CCAccelerometerDelegate* delegate_ = nullptr;
    CCAcceleration acceleration_{};
    float interval_ = 0.0f;
};

AccelerometerDispatcher& sharedAccelerometerDispatcher()
{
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
    if (dispatcher.delegate_ == nullptr) {
        return;
    }
    dispatcher.acceleration_.x = x;
    dispatcher.acceleration_.y = y;
    dispatcher.acceleration_.z = z;
    dispatcher.acceleration_.timestamp = timestamp;
    dispatcher.delegate_->didAccelerate(&dispatcher.acceleration_);
}

} // namespace engine
