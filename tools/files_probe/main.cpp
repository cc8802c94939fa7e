// files_probe: resolves, reads and inflates files and reads and writes settings the way the
// engine does, for people and acceptance checks.
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/user_default/CCUserDefault.h"
#include "support/zip_support/ZipUtils.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: files_probe [--res DIR] [--writable DIR] [--cache DIR] COMMAND ARGS\n"
                         "  resolve NAME                 full path (search: <writable>update/, then the resources)\n"
                         "  read NAME                    the file's bytes\n"
                         "  plist FILE                   the property list as the pretty printer shows it\n"
                         "  inflate FILE                 a gzip or .ccz file's bytes\n"
                         "  set-int|set-bool|set-string KEY VALUE   store and flush\n"
                         "  get-int|get-bool|get-string KEY DEFAULT prints KEY=VALUE\n");
    return 2;
}

// Zero bytes counts as success without calling fwrite. A short write returns false, so the command
// exits with status 1.
bool writeAll(const unsigned char* data, size_t size)
{
    return size == 0 || std::fwrite(data, 1, size, stdout) == size;
}

// A file named as it exists from the working folder becomes absolute; anything else is
// left for the search paths.
std::string localOrResource(const std::string& name)
{
    // access is checked before realpath. A name that is readable but that realpath cannot resolve
    // also falls back to the search paths unchanged.
    char resolved[PATH_MAX];
    if (!name.empty() && name[0] != '/' && access(name.c_str(), R_OK) == 0 &&
        realpath(name.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return name;
}

// Chooses the decoder by peeking at the first bytes. Two leading bytes 0x1f 0x8b (the gzip
// signature) select the gzip inflater. Anything else, including a file shorter than two bytes,
// goes to the CCZ inflater, which then reports its own error. The inflated buffer goes to stdout
// and is freed with delete[].
int inflateFile(const std::string& name)
{
    std::string path = localOrResource(name);
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    unsigned char magic[4] = {0, 0, 0, 0};
    FILE* fp = std::fopen(CCFileUtilsLinux::expandHome(full).c_str(), "rb");
    if (fp == nullptr) {
        std::fprintf(stderr, "inflate: cannot open %s\n", name.c_str());
        return 1;
    }
    size_t got = std::fread(magic, 1, sizeof(magic), fp);
    // The file is opened only to read the signature and is closed before the inflater opens the
    // same path again.
    std::fclose(fp);

    unsigned char* out = nullptr;
    int length = -1;
    if (got >= 2 && magic[0] == 0x1f && magic[1] == 0x8b) {
        length = ZipUtils::ccInflateGZipFile(CCFileUtilsLinux::expandHome(full).c_str(), &out);
    } else {
        length = ZipUtils::ccInflateCCZFile(full.c_str(), &out);
    }
    if (length < 0 || out == nullptr) {
        ZipError error = ZipUtils::lastError();
        // For kTooLarge the current output cap is printed as well, so the user can see which limit
        // was exceeded.
        if (error == ZipError::kTooLarge) {
            std::fprintf(stderr, "inflate: %s: %s (%zu bytes)\n", name.c_str(), ZipUtils::errorText(error),
                         ZipUtils::getOutputCap());
        } else {
            std::fprintf(stderr, "inflate: %s: %s\n", name.c_str(), ZipUtils::errorText(error));
        }
        return 1;
    }
    bool ok = writeAll(out, static_cast<size_t>(length));
    delete[] out;
    return ok ? 0 : 1;
}

// Tries the file as a dictionary first, then as an array. An array with no elements is treated as
// unreadable, so an empty array plist also reports failure. The array is released on that path and
// autoreleased on success, so the pool purge in main frees it after printing.
int printPlist(const std::string& name)
{
    std::string path = localOrResource(name);
    CCObject* root = CCDictionary::createWithContentsOfFile(path.c_str());
    if (root == nullptr) {
        CCArray* array = CCFileUtils::sharedFileUtils()->createCCArrayWithContentsOfFile(path);
        if (array->count() == 0) {
            array->release();
            std::fprintf(stderr, "plist: cannot read %s\n", name.c_str());
            return 1;
        }
        array->autorelease();
        root = array;
    }
    CCPrettyPrinter printer(0);
    root->acceptVisitor(printer);
    std::printf("%s\n", printer.getResult().c_str());
    return 0;
}

// Exact, case-sensitive match on "true", "1" or "yes". Anything else, for example "True" or "on",
// is false.
bool parseBool(const std::string& text)
{
    return text == "true" || text == "1" || text == "yes";
}

int run(const std::vector<std::string>& args)
{
    if (args.empty()) {
        return usage();
    }
    const std::string& command = args[0];
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Replaces the search paths on every run so lookups try the writable folder's update/ first.
    // This must come after main has applied --writable, because getWritablePath is read here.
    files->setSearchPaths({files->getWritablePath() + "update/"});

    if (command == "resolve" && args.size() == 2) {
        std::printf("%s\n", files->fullPathForFilename(args[1].c_str()).c_str());
        return 0;
    }
    if (command == "read" && args.size() == 2) {
        unsigned long size = 0;
        // getFileData hands back a buffer the caller frees with delete[]. The size is filled in
        // through the pointer.
        unsigned char* data = files->getFileData(args[1].c_str(), "rb", &size);
        if (data == nullptr) {
            std::fprintf(stderr, "read: cannot read %s\n", args[1].c_str());
            return 1;
        }
        bool ok = writeAll(data, size);
        delete[] data;
        return ok ? 0 : 1;
    }
    if (command == "plist" && args.size() == 2) {
        return printPlist(args[1]);
    }
    if (command == "inflate" && args.size() == 2) {
        return inflateFile(args[1]);
    }

    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    // A set- command needs exactly key and value. With another count it falls through to the final
    // usage. An unknown suffix such as set-foo returns usage and stores nothing.
    if (args.size() == 3 && command.compare(0, 4, "set-") == 0) {
        const char* key = args[1].c_str();
        if (command == "set-int") {
            // atoi yields 0 for text that is not a number, so "set-int k abc" stores 0.
            settings->setIntegerForKey(key, std::atoi(args[2].c_str()));
        } else if (command == "set-bool") {
            settings->setBoolForKey(key, parseBool(args[2]));
        } else if (command == "set-string") {
            settings->setStringForKey(key, args[2]);
        } else {
            return usage();
        }
        // Flushes only after a successful set, so the value is written out before the process
        // exits.
        settings->flush();
        return 0;
    }
    if (args.size() == 3 && command.compare(0, 4, "get-") == 0) {
        const char* key = args[1].c_str();
        if (command == "get-int") {
            // The DEFAULT argument is what gets printed when the key is not stored. It goes
            // through the same atoi or parseBool conversion as a set.
            std::printf("%s=%d\n", key, settings->getIntegerForKey(key, std::atoi(args[2].c_str())));
        } else if (command == "get-bool") {
            std::printf("%s=%s\n", key, settings->getBoolForKey(key, parseBool(args[2])) ? "true" : "false");
        } else if (command == "get-string") {
            std::printf("%s=%s\n", key, settings->getStringForKey(key, args[2]).c_str());
        } else {
            return usage();
        }
        return 0;
    }
    return usage();
}

} // namespace

// The --res, --writable and --cache options are taken from anywhere on the line and applied before
// run. One that comes last, with no folder after it, is kept as an ordinary argument.
int main(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--res" || arg == "--writable" || arg == "--cache") && i + 1 < argc) {
            std::string folder = argv[++i];
            if (arg == "--res") {
                CCFileUtilsLinux::setResourceRoot(folder);
            } else if (arg == "--writable") {
                CCFileUtilsLinux::setWritableFolder(folder);
            } else {
                CCFileUtilsLinux::setCachesFolder(folder);
            }
        } else {
            args.push_back(arg);
        }
    }
    int status = run(args);
    // Releases autoreleased objects, such as the array kept by printPlist, before the process
    // ends.
    CCPoolManager::purgePoolManager();
    std::fflush(stdout);
    return status;
}
