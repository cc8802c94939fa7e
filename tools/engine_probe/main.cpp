// engine_probe: a headless look into the engine for people and acceptance checks.
#include <cstdio>
#include <cstring>

namespace {

void printUsage(const char* argv0)
{
    std::printf("usage: %s [--version] [--help]\n", argv0);
    std::printf("  --version   print the engine version text\n");
    std::printf("  --help      print this text\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("%s\n", ENGINE_VERSION_TEXT);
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
