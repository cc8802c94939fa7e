#include "FakeScript.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace fakenet {

const char* const kScriptHelp =
    "Script: one directive per line, '#' starts a comment.\n"
    "  on CMD reply ID HEX        answer frame CMD with frame ID, plain body HEX (\"-\" = empty)\n"
    "  on CMD raw HEX             answer with these bytes exactly as they go on the wire\n"
    "  on CMD delay MS            wait MS milliseconds before the following actions\n"
    "  on CMD ignore|close|shutdown-write|stop-reading\n"
    "  on CMD refuse              close the connection and stop listening: connects then fail\n"
    "  on CMD also ACTION         the login scenario's answer, then ACTION\n"
    "  scenario login [level N] [status S] [version V]\n"
    "                             answer 20001 20003 20009 40001 60001 20011 30015 50001 (ids\n"
    "                             without `on` lines) as a game server would; level 10, status 1,\n"
    "                             no version\n"
    "  player FIELD VALUE         a field of the served PlayerInfo in text format\n"
    "  accept push ID HEX         send frame ID with body HEX on every accepted connection\n"
    "  chunking whole|byte|coalesce|split-header|random SEED\n"
    "  empty-frames on|off        a zero-length frame before every frame\n"
    "  garbled-headers on|off     magic FF FF and reserved AB CD in every header\n";

namespace {
bool parseInt(const std::string& text, long long lo, long long hi, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

bool parseHexArg(const std::string& text, std::string& out)
{
    if (text == "-") {
        out.clear();
        return true;
    }
    return fromHex(text, out);
}

bool parseSwitch(const std::string& text, bool& out)
{
    if (text == "on") {
        out = true;
        return true;
    }
    if (text == "off") {
        out = false;
        return true;
    }
    return false;
}
} // namespace

bool applyScript(const std::string& text, FakeGameServer& server, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    LoginScenario scenario;
    bool hasScenario = false;
    bool hasPlayer = false;
    while (std::getline(lines, line)) {
        ++number;
        auto hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        auto bad = [&](const char* why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        long long cmd = 0;
        long long arg = 0;
        std::string bytes;
        bool flag = false;
        if (w[0] == "on") {
            if (w.size() < 3 || !parseInt(w[1], 0, 0xFFFFFFFFLL, cmd)) {
                return bad("expected: on CMD ACTION ...");
            }
            int c = static_cast<int>(cmd);
            if (w[2] == "also") {
                // The rest reads as an action of its own, after the scenario's answer.
                if (w.size() < 4 || w[3] == "also") {
                    return bad("expected: on CMD also ACTION");
                }
                server.also(c);
                w.erase(w.begin() + 2);
            }
            const std::string& action = w[2];
            if (action == "reply") {
                if (w.size() != 5 || !parseInt(w[3], 0, 0xFFFFFFFFLL, arg) || !parseHexArg(w[4], bytes)) {
                    return bad("expected: on CMD reply ID HEX");
                }
                server.replyBody(c, static_cast<int>(arg), bytes);
            } else if (action == "raw") {
                if (w.size() != 4 || !parseHexArg(w[3], bytes)) {
                    return bad("expected: on CMD raw HEX");
                }
                server.replyRaw(c, bytes);
            } else if (action == "delay") {
                if (w.size() != 4 || !parseInt(w[3], 0, 60000, arg)) {
                    return bad("expected: on CMD delay MS (0 to 60000)");
                }
                server.delay(c, static_cast<int>(arg));
            } else if (action == "ignore" && w.size() == 3) {
                server.ignore(c);
            } else if (action == "close" && w.size() == 3) {
                server.close(c);
            } else if (action == "shutdown-write" && w.size() == 3) {
                server.shutdownWrite(c);
            } else if (action == "stop-reading" && w.size() == 3) {
                server.stopReading(c);
            } else if (action == "refuse" && w.size() == 3) {
                server.refuse(c);
            } else {
                return bad("unknown action");
            }
        } else if (w[0] == "scenario") {
            if (w.size() < 2 || w[1] != "login" || w.size() % 2 != 0) {
                return bad("expected: scenario login [level N] [status S] [version V]");
            }
            for (size_t i = 2; i < w.size(); i += 2) {
                if (w[i] == "level" && parseInt(w[i + 1], 1, 1000, arg)) {
                    scenario.level = static_cast<int>(arg);
                } else if (w[i] == "status" && parseInt(w[i + 1], -2147483648LL, 2147483647LL, arg)) {
                    scenario.status = static_cast<int>(arg);
                } else if (w[i] == "version" && w[i + 1].size() <= 32) {
                    scenario.hasVersion = true;
                    scenario.version = w[i + 1];
                } else {
                    return bad("expected: scenario login [level N] [status S] [version V]");
                }
            }
            hasScenario = true;
        } else if (w[0] == "player") {
            if (w.size() < 3) {
                return bad("expected: player FIELD VALUE");
            }
            // The value is the rest of the line as written: a quoted text may hold blanks.
            const size_t at = line.find(w[1], line.find("player") + 6) + w[1].size();
            std::string value = line.substr(line.find_first_not_of(" \t", at));
            value.erase(value.find_last_not_of(" \t\r") + 1);
            std::string why;
            if (!addPlayerField(scenario, w[1], value, why)) {
                return bad(("player " + w[1] + ": " + why).c_str());
            }
            hasPlayer = true;
        } else if (w[0] == "accept") {
            if (w.size() != 4 || w[1] != "push" || !parseInt(w[2], 0, 0xFFFFFFFFLL, cmd) || !parseHexArg(w[3], bytes)) {
                return bad("expected: accept push ID HEX");
            }
            ServerAction a;
            a.kind = ServerAction::Reply;
            a.commandId = static_cast<int>(cmd);
            a.bytes = bytes;
            server.onAccept(a);
        } else if (w[0] == "chunking") {
            if (w.size() == 2 && w[1] == "whole") {
                server.setChunking(ChunkMode::Whole);
            } else if (w.size() == 2 && w[1] == "byte") {
                server.setChunking(ChunkMode::OneByte);
            } else if (w.size() == 2 && w[1] == "coalesce") {
                server.setChunking(ChunkMode::Coalesce);
            } else if (w.size() == 2 && w[1] == "split-header") {
                server.setChunking(ChunkMode::SplitHeader);
            } else if (w.size() == 3 && w[1] == "random" && parseInt(w[2], 1, 0xFFFFFFFFLL, arg)) {
                server.setChunking(ChunkMode::Random, static_cast<uint32_t>(arg));
            } else {
                return bad("expected: chunking whole|byte|coalesce|split-header|random SEED");
            }
        } else if (w[0] == "empty-frames" && w.size() == 2 && parseSwitch(w[1], flag)) {
            server.setEmptyFrames(flag);
        } else if (w[0] == "garbled-headers" && w.size() == 2 && parseSwitch(w[1], flag)) {
            server.setGarbledHeaders(flag);
        } else {
            return bad("unknown directive");
        }
    }
    if (hasPlayer && !hasScenario) {
        error = "player lines need a `scenario login` line";
        return false;
    }
    if (hasScenario) {
        server.setLoginScenario(scenario);
    }
    return true;
}

} // namespace fakenet
