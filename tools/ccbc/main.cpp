// ccbc: compiles a layout description (XML) into a layout file.
#include "LayoutReaderTool.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Prints the usage text to standard error and returns 1, so callers can return its result as the
// exit status; the help path discards it and exits 0.
int usage()
{
    std::fprintf(stderr, "usage: ccbc DESCRIPTION.xml -o LAYOUT.ccbi\n"
                         "Compiles a layout description into the binary layout format (version 5).\n"
                         "Strings get cache indexes in the order of <strings>, then in order of first use.\n");
    return 1;
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string input;
    std::string output;
    for (int i = 1; i < argc; i++) {
        // A trailing "-o" with no path fails the i + 1 < argc test, and since it starts with '-'
        // it falls through to the usage branch.
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        } else if (input.empty() && argv[i][0] != '-') {
            input = argv[i];
        } else {
            return usage();
        }
    }
    if (input.empty() || output.empty()) {
        return usage();
    }

    std::string text;
    if (!readFile(input, text)) {
        std::fprintf(stderr, "ccbc: %s: cannot be read\n", input.c_str());
        return 1;
    }
    std::string bytes;
    try {
        // Parsing, the name check and the writer run in this order; a LayoutError from any of them
        // is reported with the input path and exit status 1.
        const testsupport::LayoutDocument doc = testsupport::parseLayoutXml(text);
        testsupport::checkLayoutNames(doc);
        bytes = testsupport::writeLayout(doc);
    } catch (const testsupport::LayoutError& e) {
        std::fprintf(stderr, "ccbc: %s: %s\n", input.c_str(), e.what());
        return 1;
    }

    // Written beside the target and renamed, so a failed write leaves no half file.
    const std::string temp = output + ".tmp";
    {
        // The temporary name is the output path plus ".tmp", and any earlier file with that name
        // is truncated first.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "ccbc: %s: cannot be written\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    // When the rename fails, the temporary file is removed rather than left beside the target.
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "ccbc: %s: cannot be written\n", output.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
