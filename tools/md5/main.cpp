// md5 [TEXT]: prints the MD5 digest of TEXT, or of standard input when no text is given.
#include "Common/Encrypt/md5.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: md5 [TEXT]   (no TEXT: digest of standard input)\n");
        return 2;
    }
    std::string input;
    if (argc == 2) {
        input = argv[1];
    } else {
        char chunk[65536];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof(chunk), stdin)) > 0) {
            input.append(chunk, n);
        }
        if (std::ferror(stdin)) {
            std::perror("md5: standard input");
            return 1;
        }
    }
    std::printf("%s\n", MD5(input).hexdigest().c_str());
    return 0;
}
