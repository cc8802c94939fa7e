// engine_probe: a headless look into the engine for people and acceptance checks.
#include "TextureProbe.h"

#include <cstdio>
#include <cstring>

namespace {

void printUsage(const char* argv0)
{
    std::printf("usage: %s [--version] [--help]\n", argv0);
    std::printf("  --version   print the engine version text\n");
    std::printf("  --help      print this text\n");
    std::printf("  fixtures --out DIR                       write the generated images and plists\n");
    std::printf("  textures --res R                         texture cache facts\n");
    std::printf("  frames --res R --plist P [--scale S]     sprite frames of a sheet\n");
    std::printf("  anims --res R --plist P                  animations of a file\n");
    std::printf("  scene alpha|formats|quadrants-atlas --res R [--png a.png]\n");
    std::printf("  scene atlas [--quads N] [--frames F] [--touch-quads K]\n");
    std::printf("  all                                      every check over fresh fixtures\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("%s\n", ENGINE_VERSION_TEXT);
    if (argc >= 2 && std::strcmp(argv[1], "all") == 0) {
        return runAllTextureChecks();
    }
    const int probed = runTextureProbe(argc, argv);
    if (probed >= 0) {
        return probed;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage(argv[0]);
            return 0;
        }
        std::fprintf(stderr, "engine_probe: unknown argument '%s'\n", argv[i]);
        printUsage(argv[0]);
        return 2;
    }
    printUsage(argv[0]);
    return 0;
}
