#ifndef ENGINE_PLATFORM_CCDEVICE_H
#define ENGINE_PLATFORM_CCDEVICE_H

#include <string>

namespace engine {

// Questions about the device the client runs on.
class CCDevice {
public:
    // Dots per inch, worked out once per process: touch distances are in phone points.
    static int getDPI();
    // A readable model name from the machine identifier.
    static std::string getMODEL();
    // "iOS_" and a UUID made once and kept in the writable folder.
    static std::string getUniqueID();

    // The rules behind the answers. idiom: -1 none reported, 0 phone, 1 tablet, other values
    // other device classes.
    static int dpiFor(float scale, int idiom);
    static std::string modelForMachine(const std::string& machine);
    // True for the standard text form 8-4-4-4-12 of hex digits.
    static bool isWellFormedUUID(const std::string& text);

    // The view's drawable/window ratio; 1 until a window says otherwise. Clears the cached density.
    static void setScreenScale(float scale);
};

} // namespace engine

#endif
