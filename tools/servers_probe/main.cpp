// servers_probe --writable DIR (load | login ID)...
// Runs the login controller's use of the server list against the writable folder DIR: load
// reads DIR/Common/serverConfig.txt and the recent servers; login ID records a successful
// login as the controller does. At the end prints "current=ID recent=ID,ID" (the server the
// login page would offer first, and the recent servers the list knows).
#include "Common/GameRuntimeInfor.h"
#include "ToolNumbers.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: servers_probe --writable DIR (load | login ID)...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2 || args[0] != "--writable") {
        return usage();
    }
    struct stat st {};
    if (::stat(args[1].c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "servers_probe: --writable %s is not an existing folder\n", args[1].c_str());
        return 2;
    }
    engine::CCFileUtilsLinux::setWritableFolder(args[1]);
    CGameRuntimeInfor* runtime = CGameRuntimeInfor::getInstance();

    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "load") {
            if (!runtime->loadServers()) {
                std::fprintf(stderr, "servers_probe: cannot read the server list\n");
                return 1;
            }
            continue;
        }
        long id = 0;
        if (args[i] == "login" && i + 1 < args.size() && toolargs::parseLong(args[i + 1], INT_MIN, INT_MAX, id)) {
            runtime->setCurretLoginServer(static_cast<int>(id));
            ++i;
            continue;
        }
        return usage();
    }

    const GAME_SEVER_INFOR* current = runtime->getCurrentLoginServer();
    std::string recent;
    for (const GAME_SEVER_INFOR& server : runtime->getLoginServerList()) {
        recent += (recent.empty() ? "" : ",") + std::to_string(server.id);
    }
    std::printf("current=%s recent=%s\n", current != nullptr ? std::to_string(current->id).c_str() : "",
                recent.c_str());
    return 0;
}
