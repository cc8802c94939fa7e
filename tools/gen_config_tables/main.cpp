// gen_config_tables: the 29 rule-table files at production-like sizes for load measurements.
#include "GenConfigTables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    int scale = 1;
    unsigned long seed = 1;
    std::string out;
    std::string manifest = DefaultManifestPath();
    // Arguments are read as name/value pairs; when argc is even, one name is left without a value,
    // and the argc check below rejects that case.
    for (int i = 1; i + 1 < argc; i += 2) {
        char* end = nullptr;
        if (std::strcmp(argv[i], "--scale") == 0) {
            scale = static_cast<int>(std::strtol(argv[i + 1], &end, 10));
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoul(argv[i + 1], &end, 10);
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else if (std::strcmp(argv[i], "--manifest") == 0) {
            manifest = argv[i + 1];
        } else {
            // An unknown flag empties out, so the usage check below fails even if --out came
            // earlier.
            out.clear();
            break;
        }
        // end stays null for --out and --manifest; for a number, any character left after the
        // digits (as in "--scale 5x") rejects the command line.
        if (end != nullptr && *end != '\0') {
            out.clear();
            break;
        }
    }
    if (out.empty() || scale < 1 || scale > 100 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: gen_config_tables [--scale N (1-100)] [--seed S] [--manifest FILE] --out DIR\n"
                             "  writes DIR/configuration/<the 29 table files>\n");
        return 2;
    }
    const auto files = GenerateConfigTables(manifest, scale, static_cast<unsigned>(seed));
    // An unreadable manifest yields an empty map, so this one count check covers both that case
    // and a manifest listing some other number of tables.
    if (files.size() != 29) {
        std::fprintf(stderr, "gen_config_tables: %s does not list the 29 tables\n", manifest.c_str());
        return 1;
    }
    if (!WriteConfigTables(files, out)) {
        std::fprintf(stderr, "gen_config_tables: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
