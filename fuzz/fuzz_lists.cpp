// fuzz_lists: the launch page's lists and the client's own files. The first byte picks the file:
// the version file, the resource list, the server list, the announcement or client.conf. Each is
// written where the client reads it and read as the client reads it. A name taken from the
// resource list lands inside the update folder or nowhere; a server list that does not read
// leaves the known servers as they were; a client.conf that does not read leaves every field at
// its default; the announcement is refused past the markup cap without being read whole.
#include "FuzzSupport.h"

#include "ClientConfig.h"
#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ParserResFile.h"
#include "RichControls/CCRichElement.h"
#include "RichControls/CCRichParser.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

using namespace engine;
using namespace engine::extension;

namespace {

const char* const kTarget = "fuzz_lists";

// kLists is the count of lists and serves as the modulus at 786. Each enumerator's value is the
// selector byte its seeds carry.
enum List { kVersion, kResources, kServers, kAnnouncement, kClientConf, kLists };

bool writeSeeds(const std::string& dir)
{
    // Each seed is prefixed with its list's value as the selector, so a kServers seed starts with
    // byte 2.
    const auto seed = [&](List list, const std::string& name, const std::string& bytes) {
        fuzzsupport::writeSeed(dir, name, std::string(1, static_cast<char>(list)) + bytes);
    };
    seed(kVersion, "version", "version\tdownloadurl\tdebug\n1.2.3\thttp://127.0.0.1:8080/app\t0\n");
    // A UTF-8 byte-order mark, CRLF line ends and an empty download url.
    seed(kVersion, "version_bom", "\xEF\xBB\xBFversion\tdownloadurl\r\n2.0\t\r\n");
    // Besides ordinary names, this seed lists a name that climbs with "../" and an absolute name,
    // and neither may land outside the update folder.
    seed(kResources, "resources",
         "name\t时间\nui/images.plist\t2024-01-01 10:00\nui/图片.png\t2024-01-02\n../escape.png\t1\n/abs\t2\n");
    // The server list has a blank row and id 2 twice.
    seed(kServers, "servers",
         "id\tname\tip\tport\tstatus\n1\t一区\t127.0.0.1\t9001\t0\n2\t二区\tlocalhost\t9002\t3\n\n2\tagain\t::"
         "1\t1\t1\n");
    seed(kAnnouncement, "announcement",
         "<font color=\"#ff0000\" size=\"24\">公告</font><br/>维护 <u>时间</u> <a href=\"x\">详情</a>"
         "<table><tr><td>1</td></tr></table>");
    // The client.conf seed has a comment, an unknown key, a line with no '=' and a content_server
    // key.
    seed(kClientConf, "client.conf",
         "# comment\ncontent.base_url = http://127.0.0.1:8080\ncontent.storage_folder = qx\n"
         "channel.app_id = 10007\nchannel.app_key = 0123456789abcdef0123456789abcdef\n"
         "channel.account_host = 127.0.0.1\nchannel.account_port = 8081\nservice_phone = 400-1\n"
         "content_server = http://old\nunknown = 1\nbad line\n");
    return true;
}

// Setup runs once, on the first call: it makes res and writable/Common, points the file utilities
// at them, and caches the writable path they report. It is called at start-up so this precedes any
// input.
const std::string& writable()
{
    static const std::string folder = [] {
        const std::string base = fuzzsupport::scratchFolder(kTarget);
        std::filesystem::create_directories(base + "/res");
        std::filesystem::create_directories(base + "/writable/Common");
        CCFileUtilsLinux::setResourceRoot(base + "/res");
        CCFileUtilsLinux::setWritableFolder(base + "/writable");
        return CCFileUtils::sharedFileUtils()->getWritablePath();
    }();
    return folder;
}

// The first row's fields are read as the client reads them. The values are discarded, because only
// the reading is under test, and at least one data row is required.
void readVersion(const std::string& bytes)
{
    CParserResFile file;
    if (!file.parserBytes(bytes) || file.getLineCount() < 1) {
        return;
    }
    const VERSION_INFOR remote = convertVersion(file.getStringValue(0, "version"));
    (void)remote;
    (void)file.getStringValue(0, "downloadurl");
    (void)file.getIntValue(0, "debug");
}

void readResources(const std::string& bytes)
{
    CParserResFile file;
    if (!file.parserBytes(bytes)) {
        return;
    }
    // If the path for the one-character name "a" is F followed by "a", dropping that last
    // character leaves F, the update folder used as the prefix below.
    const std::string folder = GetResourceWritablePath("a").substr(0, GetResourceWritablePath("a").size() - 1);
    for (int row = 0; row < file.getLineCount(); ++row) {
        const std::string name = file.getStringValue(row, "name");
        (void)file.getStringValue(row, "时间");
        // An empty path means the name was refused, which passes. Otherwise the path must start
        // with the folder, and what follows must be a plain relative name.
        const std::string local = GetResourceWritablePath(name);
        if (!local.empty() && (local.compare(0, folder.size(), folder) != 0 ||
                               !CCFileUtils::sharedFileUtils()->isPlainRelativeName(local.substr(folder.size())))) {
            fuzzsupport::fail(kTarget, "a listed resource lands outside the update folder: " + local);
        }
    }
}

using ServerRows = std::map<int, std::tuple<std::string, std::string, int, int>>;

// The runtime's server map is turned into comparable tuples. Along the way, each entry's key must
// equal the id it stores.
ServerRows knownServers()
{
    ServerRows rows;
    for (const auto& [id, server] : *CGameRuntimeInfor::getInstance()->getServerList()) {
        if (id != server.id) {
            fuzzsupport::fail(kTarget, "a server kept under another id");
        }
        rows[id] = std::make_tuple(server.name, server.ip, server.port, server.status);
    }
    return rows;
}

void readServers(const std::string& bytes)
{
    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    // The snapshot is taken before the file is replaced, so a failed load can be compared against
    // the servers as they were.
    const ServerRows before = knownServers();
    fuzzsupport::writeFile(GetCommonWritablePath("serverConfig.txt"), bytes);
    if (!facts->loadServers()) {
        if (knownServers() != before) {
            fuzzsupport::fail(kTarget, "a server list that did not read changed the known servers");
        }
        return;
    }
    (void)knownServers();
    const GAME_SEVER_INFOR* current = facts->getCurrentLoginServer();
    // Comparing pointers requires the current server to be the very entry held in the list, not a
    // copy of one.
    if (current != nullptr && facts->getServer(current->id) != current) {
        fuzzsupport::fail(kTarget, "the current server is not one of the list");
    }
    for (const GAME_SEVER_INFOR& recent : facts->getLoginServerList()) {
        if (facts->getServer(recent.id) == nullptr) {
            fuzzsupport::fail(kTarget, "a recent server the list lacks");
        }
    }
}

void readAnnouncement(const std::string& bytes)
{
    const std::string path = GetCommonWritablePath("announcement.txt");
    fuzzsupport::writeFile(path, bytes);
    RSimpleHTMLParser parser(nullptr);
    element_list_t* roots = parser.parseFile(path.c_str());
    // The size is measured in raw bytes. More than kMaxMarkupBytes must give no tree with the
    // too-long outcome, and at or under the cap a tree must come back, whatever the markup.
    const bool tooLong = bytes.size() > RSimpleHTMLParser::kMaxMarkupBytes;
    if ((roots == nullptr) != tooLong || (tooLong && parser.lastOutcome() != RSimpleHTMLParser::e_outcome_too_long)) {
        fuzzsupport::fail(kTarget, "the announcement was not read as its size says");
    }
    if (roots != nullptr) {
        // The caller owns the returned list and each root element, so both are deleted here.
        for (IRichElement* root : *roots) {
            delete root;
        }
        delete roots;
    }
}

void readClientConf(const std::string& bytes)
{
    const std::string path = writable() + "client.conf";
    fuzzsupport::writeFile(path, bytes);
    ClientConfig config;
    if (config.load(path)) {
        // A config that loads may keep an app key only if isAppKey accepts it. An empty key
        // passes.
        if (!config.channelAppKey.empty() && !ClientConfig::isAppKey(config.channelAppKey)) {
            fuzzsupport::fail(kTarget, "an app key that is not one was kept");
        }
        return;
    }
    // After a failed load, each listed field must equal that of a default-constructed config.
    // Fields not listed here go unchecked.
    const ClientConfig fresh;
    if (config.contentServer != fresh.contentServer || config.storageFolder != fresh.storageFolder ||
        config.channelAppId != fresh.channelAppId || config.channelAppKey != fresh.channelAppKey ||
        config.accountHost != fresh.accountHost || config.servicePhone != fresh.servicePhone ||
        config.accountPort != fresh.accountPort || config.devAccount != fresh.devAccount ||
        config.channelServicePhone != fresh.channelServicePhone || config.channelServiceIm != fresh.channelServiceIm) {
        fuzzsupport::fail(kTarget, "a client.conf that did not read left fields behind");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    writable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // Everything after the selector is the file; a one-byte input gives an empty file.
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // For example, byte 7 gives 7 % 5 = 2, which is kServers. The default branch takes
    // kClientConf.
    switch (data[0] % kLists) {
    case kVersion:
        readVersion(bytes);
        break;
    case kResources:
        readResources(bytes);
        break;
    case kServers:
        readServers(bytes);
        break;
    case kAnnouncement:
        readAnnouncement(bytes);
        break;
    default:
        readClientConf(bytes);
        break;
    }
    // Every input rewrites the same paths, so cached entries are purged and a later input does not
    // see this one's lookups.
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return 0;
}
