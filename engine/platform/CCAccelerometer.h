#ifndef ENGINE_PLATFORM_CCACCELEROMETER_H
#define ENGINE_PLATFORM_CCACCELEROMETER_H

namespace engine {

struct CCAcceleration {
    double x;
    double y;
    double z;
    double timestamp;
};

class CCAccelerometerDelegate {
public:
    virtual ~CCAccelerometerDelegate() = default;
    // The record is reused for every sample: copy what you keep.
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
};

// Forwards samples of the platform's motion source to one delegate: the last one set.
class CCAccelerometer {
public:
    CCAccelerometer();
    ~CCAccelerometer();

    // Null stops the samples.
    void setDelegate(CCAccelerometerDelegate* pDelegate);
    void setAccelerometerInterval(float interval);

    CCAccelerometerDelegate* getDelegate() const;
    float getAccelerometerInterval() const;

    // A sample from the platform, turned to the interface orientation. This system has no
    // motion source: only tests inject samples.
    void didAccelerate(double x, double y, double z, double timestamp);

    // 1 portrait (always, here), 2 upside down, 3 landscape right, 4 landscape left.
    static void setInterfaceOrientation(int orientation);
    static int getInterfaceOrientation();
};

} // namespace engine

#endif
