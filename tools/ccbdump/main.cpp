// ccbdump: prints a layout file as the description ccbc compiles back to the same bytes.
#include "LayoutReaderTool.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: ccbdump LAYOUT.ccbi\n"
                         "Prints the layout as a description (XML) on standard output; exits 1 with the\n"
                         "reason and byte offset when the file is not a sound layout file.\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Help is recognised only as the sole argument; the usage text then goes to standard error and
    // the exit status is 0.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage();
        return 0;
    }
    // Exactly one argument, the layout file path, is accepted; anything else prints usage and
    // exits 1.
    if (argc != 2) {
        return usage();
    }
    const std::string input = argv[1];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ccbdump: %s: cannot be read\n", input.c_str());
        return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();

    std::string xml;
    try {
        // The bytes are read into a layout, checked for names and turned back into XML; a
        // LayoutError from any step is reported with the input path.
        const testsupport::LayoutDocument doc = testsupport::readLayout(ss.str());
        testsupport::checkLayoutNames(doc);
        xml = testsupport::layoutToXml(doc);
    } catch (const testsupport::LayoutError& e) {
        std::fprintf(stderr, "ccbdump: %s: %s\n", input.c_str(), e.what());
        return 1;
    }
    std::fwrite(xml.data(), 1, xml.size(), stdout);
    // A failed flush of standard output gives exit status 1 even though the XML was handed to
    // fwrite.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
