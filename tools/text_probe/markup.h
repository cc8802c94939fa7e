#ifndef TOOLS_TEXT_PROBE_MARKUP_H
#define TOOLS_TEXT_PROBE_MARKUP_H

#include <string>

struct MarkupOptions {
    std::string markup;
    bool hasMarkup = false;
    std::string escape; // player text, escaped into a red "font"
    bool hasEscape = false;
    long nest = 0;
    std::string repeatText;
    long repeatCount = 0;
    long width = 300;
    long height = 0;
    bool plain = false;
    bool dump = false;
    std::string png;
    long frames = 0; // frames of 1/60 s run before the facts of embedded layouts
    long tapElement = 0;
    bool tapAt = false;
    float tapX = 0;
    float tapY = 0;
};

// Lays the markup out in a label on a headless stage, draws it and prints its facts; 0 on success.
int runMarkup(const MarkupOptions& o);

// Writes the mutation test's seed markups, one file each, into `dir`.
int writeSeeds(const std::string& dir);

// Writes the image and layout fixtures that markup names into `dir`.
int writeFixtures(const std::string& dir);

#endif
