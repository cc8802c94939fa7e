/*
 * Writes the two rich-text fixture files a test directory needs: a PNG built in memory and a
 * layout file built with the layout writer. The directory is made first, then the image is
 * written, then the layout.
 */
#include "RichResources.h"

#include "ImageFixtures.h"
#include "LayoutWriter.h"

#include <fstream>
#include <sys/stat.h>

namespace richtest {

namespace {

using namespace testsupport;

bool writeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Checking the stream's state after writing catches both a file that could not be opened and a
    // failed write.
    if (!out) {
        if (error != nullptr) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

std::string imageBytes()
{
    RgbaImage image = solidImage(32, 20, 255, 0, 255);
    // Rows and columns 0 to 15 are overwritten with white, and the rest of the 32 x 20 image keeps
    // its starting colour.
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            std::uint8_t* px = image.at(x, y);
            px[0] = px[1] = px[2] = 255;
        }
    }
    return encodePng(image);
}

LayoutKeyframe positionFrame(double time, double x)
{
    LayoutKeyframe frame;
    frame.time = time;
    frame.value = {LayoutScalar::f(x), LayoutScalar::f(0)};
    return frame;
}

std::string layoutBytes()
{
    const LayoutTypeSpec* positionType = layoutTypeByName("Position");
    LayoutNode child;
    child.className = "CCNode";
    child.properties = {
        layoutProperty("Position", "position", {LayoutScalar::f(0), LayoutScalar::f(0), LayoutScalar::u(0)})};
    LayoutNodeSequence moves;
    moves.sequenceId = 0;
    moves.properties = {
        {"position", static_cast<unsigned>(positionType->id), {positionFrame(0, 0), positionFrame(2, 60)}}};
    child.sequences = {moves};

    LayoutNode root;
    root.className = "CCLayer";
    root.properties = {
        layoutProperty("Size", "contentSize", {LayoutScalar::f(100), LayoutScalar::f(40), LayoutScalar::u(0)})};
    root.children = {child};

    LayoutDocument doc;
    LayoutSequence spin;
    spin.duration = 2;
    spin.name = "spin";
    spin.id = 0;
    doc.sequences = {spin};
    doc.root = root;
    return writeLayout(doc);
}

} // namespace

bool writeRichResources(const std::string& dir, std::string* error)
{
    ::mkdir(dir.c_str(), 0755);
    // The mkdir result is not checked: an existing directory passes, and any real failure shows up
    // as the first write's error. && skips the layout when the image write fails.
    return writeFile(dir + "/" + kImageFixture, imageBytes(), error) &&
           writeFile(dir + "/" + kLayoutFixture, layoutBytes(), error);
}

} // namespace richtest
