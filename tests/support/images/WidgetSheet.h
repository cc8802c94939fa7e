#ifndef TESTS_SUPPORT_IMAGES_WIDGETSHEET_H
#define TESTS_SUPPORT_IMAGES_WIDGETSHEET_H

#include <cstdint>
#include <string>

namespace testsupport {

// The sheet the common widgets' layouts name: "ui_common.plist" + "ui_common.png" (format 2,
// 256 x 256), each frame one solid colour. Only the names are fixed; the look is free.
struct WidgetFrame {
    const char* name;
    unsigned x, y, width, height;
    std::uint8_t r, g, b;
};
// btn_104.png (OK), btn_102.png (Cancel and Ignore), btn_close.png, panel_bg.png,
// title_bg.png, loading_wheel.png.
extern const WidgetFrame kWidgetFrames[6];

// Writes the sheet into `folder`; answers whether both files were written.
bool writeWidgetSheet(const std::string& folder, std::string* error = nullptr);

} // namespace testsupport

#endif
