#ifndef TOOLS_TEXT_PROBE_LAYOUT_H
#define TOOLS_TEXT_PROBE_LAYOUT_H

#include <string>
#include <vector>

struct LayoutOptions {
    std::string name;
    long zone = 100;
    std::string align = "left";
    bool rule = false;
    long padding = 0;
    long height = 14;
    std::string alias = "Font_24";
    std::vector<unsigned long> codes;
};

// Prints the numbers of the named case; 0 on success.
int runLayout(const LayoutOptions& o);

#endif
