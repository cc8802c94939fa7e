#ifndef TOOLS_UI_PROBE_WIDGETS_H
#define TOOLS_UI_PROBE_WIDGETS_H

#include <string>

struct WidgetOptions {
    std::string name; // box, toast, overlay, floating, sound
    std::string res;  // a folder written by `fixtures`
    int flags = 3;    // box
    std::string tap;  // box: close, ok, cancel, ignore
    std::string text = "你好";
    double seconds = 2.0;     // toast
    double answerAfter = 0.5; // overlay
    long lines = 3;           // floating
    std::string script;       // sound: play0, play1, stop, on, effectN
};

// The sheet, the three widget layouts and the fonts into `folder`.
bool writeWidgetFixtures(const std::string& folder, const std::string& packaged, std::string* error);
int runWidget(const WidgetOptions& o);

#endif
