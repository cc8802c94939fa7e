/*
 * Reads a line-oriented script and applies it to a FakeGameServer. Each line is split into words,
 * its first word picks a directive, and the directive's words are checked and turned into calls on
 * the server: scripted actions, accept and timed pushes, chunking and header switches. `scenario
 * login` and `player` lines are gathered into one LoginScenario that reaches the server only after
 * the last line, so their order in the script does not matter. Parsing stops at the first bad line
 * with an error naming its number, and lines before it have already been applied to the server.
 */
#include "FakeScript.h"

#include "pb/MessageText.h"

#include <google/protobuf/descriptor.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace fakenet {

// The usage text for the grammar parsed below; the ranges it gives for delay, nth, at and copy
// match the bounds the parsers check.
const char* const kScriptHelp =
    "Script: one directive per line, '#' starts a comment.\n"
    "  on CMD [QUALIFIER] [also] ACTION\n"
    "    ACTION:\n"
    "      reply ID BODY [copy FROM>TO]...\n"
    "                             answer with frame ID carrying BODY; each copy puts the request's\n"
    "                             field FROM into the reply's field TO (text-format names; TO may be\n"
    "                             dotted through single sub-messages, made when BODY has none)\n"
    "      raw HEX                answer with these bytes exactly as they go on the wire\n"
    "      delay MS               wait MS milliseconds (0 to 60000) before the following actions\n"
    "      ignore|close|shutdown-write|stop-reading\n"
    "      refuse                 close the connection and stop listening: connects then fail\n"
    "    also                     the login scenario's answer first, then ACTION\n"
    "    QUALIFIER (one a line):\n"
    "      nth K                  only the K-th request of CMD (K from 1, counted over the server's life)\n"
    "      if FIELD VALUE         only requests whose FIELD (of the request's type, dotted into\n"
    "                             sub-messages) holds VALUE, one word as the transcript writes it\n"
    "                             (enum names, true, \"quoted strings\"); unset reads as the default,\n"
    "                             a repeated field matches when any element does, an unreadable\n"
    "                             body never\n"
    "    Per request of CMD every matching qualified line runs, in script order; when none\n"
    "    matches, the plain `on CMD` lines run; without them the login scenario answers.\n"
    "  scenario login [level N] [status S] [version V]\n"
    "                             answer 20001 20003 20009 40001 60001 20011 30015 50001 (ids\n"
    "                             without `on` lines) as a game server would; level 10, status 1,\n"
    "                             no version\n"
    "  player FIELD VALUE         a field of the served PlayerInfo in text format\n"
    "  accept push ID BODY        send frame ID with BODY on every accepted connection\n"
    "  at S push ID BODY          send frame ID with BODY S seconds (0 to 3600, real time) after the\n"
    "                             answer to the login chain's last request (20011; 50001 when the\n"
    "                             served level is 15 or more), once per connection\n"
    "  chunking whole|byte|coalesce|split-header|random SEED\n"
    "  empty-frames on|off        a zero-length frame before every frame\n"
    "  garbled-headers on|off     magic FF FF and reserved AB CD in every header\n"
    "BODY: HEX (\"-\" = empty) or text '...': the text format of the message the command\n"
    "catalogue gives frame ID, encoded as `wire_tool encode` does (every required field set);\n"
    "it runs to the line's last ' and a # in it is text.\n";

namespace {

// A longer line is rejected before it is split, which bounds the work done on any one line.
constexpr size_t kMaxLineBytes = 64 * 1024;

// One word of a line; `text` marks the body of a text '...', `start` where the word begins.
struct Word {
    // The word as written: a quoted string keeps both its quotes, while a text body holds only
    // what lies between the outer single quotes.
    std::string text;
    bool textBody = false;
    // Byte offsets into the line, with end one past the word's last byte; applyScript uses them to
    // take a player value exactly as written.
    size_t start = 0;
    size_t end = 0;
};

// Splits a line into words: blanks separate them, '#' outside quotes starts a comment, a
// "quoted string" is one word, and after the word `text` a '...' runs to the line's last '.
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& why)
{
    // The caller reuses one vector for every line, so the words of the previous line are dropped
    // here.
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        // Carriage returns count as blanks, so CRLF scripts split the same way as LF ones.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            break;
        }
        Word word;
        word.start = i;
        // A single quote opens a text body only directly after a bare word `text`; elsewhere it is
        // an ordinary character. The body runs to the line's last quote, so in `text 'a' 'b'` the
        // body is `a' 'b`, and any # inside it stays text.
        if (c == '\'' && !words.empty() && words.back().text == "text" && !words.back().textBody) {
            const size_t last = line.rfind('\'');
            // The opening quote is the only quote on the line, so the body has no end.
            if (last == i) {
                why = "a text body runs from ' to the line's last '";
                return false;
            }
            word.text = line.substr(i + 1, last - i - 1);
            word.textBody = true;
            i = last + 1;
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < n && line[j] != '"') {
                // A backslash skips the byte after it, so an escaped quote does not close the
                // string; the jump may pass the end, which the next check catches.
                j += line[j] == '\\' ? 2 : 1;
            }
            if (j >= n) {
                why = "a quoted string without its closing \"";
                return false;
            }
            word.text = line.substr(i, j + 1 - i);
            i = j + 1;
        } else {
            // An ordinary word stops at a blank or at '#', so `12#x` gives the word `12` and the
            // rest of the line is a comment.
            const size_t j = line.find_first_of(" \t\r#", i);
            word.text = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
            i = j == std::string::npos ? n : j;
        }
        word.end = i;
        words.push_back(word);
    }
    return true;
}

bool parseInt(const std::string& text, long long lo, long long hi, long long& out)
{
    // The empty check matters: strtoll of an empty string stops at once with end on the
    // terminator, which would otherwise read as 0.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Trailing characters fail the whole word. An overflowing value is clamped by strtoll to the
    // long long limits, and every caller's range rejects those.
    if (*end != '\0' || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

bool parseSeconds(const std::string& text, double lo, double hi, double& out)
{
    if (text.empty() || text.size() > 16) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Written as a negated range so that a NaN, which fails every comparison, is rejected as well.
    if (*end != '\0' || !(v >= lo && v <= hi)) {
        return false;
    }
    out = v;
    return true;
}

bool parseSwitch(const std::string& text, bool& out)
{
    // Only the exact words on and off are accepted; anything else makes the caller report the
    // line.
    if (text == "on" || text == "off") {
        out = text == "on";
        return true;
    }
    return false;
}

// BODY at words[at]: HEX, "-" or text '...' for frame `frameId`; `next` is the word after it.
bool parseBody(const std::vector<Word>& w, size_t at, int frameId, std::string& bytes, size_t& next, std::string& why)
{
    if (at >= w.size()) {
        why = "missing BODY";
        return false;
    }
    // A text body is encoded as the message type that the command catalogue gives frameId. It
    // consumes two words, `text` and its body, so next skips both.
    if (w[at].text == "text" && !w[at].textBody) {
        if (at + 1 >= w.size() || !w[at + 1].textBody) {
            why = "expected text '...' after text";
            return false;
        }
        const google::protobuf::Descriptor* type = messageTypeOfCommand(frameId);
        if (type == nullptr) {
            why = "frame " + std::to_string(frameId) + " has no message type: give its body in hex";
            return false;
        }
        std::string error;
        if (!encodeMessageText(type, w[at + 1].text, bytes, error)) {
            why = "frame " + std::to_string(frameId) + ": " + error;
            return false;
        }
        next = at + 2;
        return true;
    }
    // A body word reached on its own, without `text` before it, is refused, as is a word that is
    // neither `-` nor valid hex.
    if (w[at].textBody || (w[at].text != "-" && !fromHex(w[at].text, bytes))) {
        why = "BODY is HEX, - or text '...'";
        return false;
    }
    // fromHex is not run for `-`, so bytes is cleared here to make `-` mean an empty body.
    if (w[at].text == "-") {
        bytes.clear();
    }
    next = at + 1;
    return true;
}

// Where an `on` line's action goes.
struct Qualifier {
    // kNone sends the action to the id's plain list; kNth and kIf make it a qualified action.
    enum Kind { kNone, kNth, kIf } kind = kNone;
    int nth = 0;
    FieldCondition condition;
};

// ACTION at words[at] into `action`; false with the expected form.
bool parseAction(int onCommand, const std::vector<Word>& w, size_t at, ServerAction& action, std::string& why)
{
    const std::string& name = w[at].text;
    // Counts the action word itself, so a bare action has left equal to 1. The caller always
    // leaves at on an existing word.
    const size_t left = w.size() - at;
    long long number = 0;
    if (name == "reply") {
        size_t next = 0;
        std::string reason;
        // reply needs at least ID and one body word, so three words in all.
        if (left < 3 || !parseInt(w[at + 1].text, 0, 0xFFFFFFFFLL, number)) {
            why = "expected: on CMD reply ID BODY (BODY: HEX, - or text '...')";
            return false;
        }
        const std::string form = "expected: on CMD reply ID BODY (";
        if (!parseBody(w, at + 2, static_cast<int>(number), action.bytes, next, reason)) {
            why = form + reason + ")";
            return false;
        }
        // Each step takes a `copy FROM>TO` pair; for example `reply 20002 - copy a>b copy c>d.e`
        // adds two copies. FROM is resolved against the request's type and TO against the reply's.
        for (; next < w.size(); next += 2) {
            if (w[next].text != "copy") {
                why = form + "words after BODY)";
                return false;
            }
            FieldCopy copy;
            if (next + 1 >= w.size() || !copy.init(onCommand, static_cast<int>(number), w[next + 1].text, reason)) {
                why = "expected: on CMD reply ID BODY copy FROM>TO (" + (reason.empty() ? "FROM>TO missing" : reason) +
                      ")";
                return false;
            }
            action.copies.push_back(copy);
        }
        action.kind = ServerAction::Reply;
        action.commandId = static_cast<int>(number);
        return true;
    }
    if (name == "raw") {
        // raw takes exactly one word, hex or `-` for no bytes.
        if (left != 2 || !(w[at + 1].text == "-" || fromHex(w[at + 1].text, action.bytes))) {
            why = "expected: on CMD raw HEX";
            return false;
        }
        if (w[at + 1].text == "-") {
            action.bytes.clear();
        }
        action.kind = ServerAction::Raw;
        return true;
    }
    if (name == "delay") {
        if (left != 2 || !parseInt(w[at + 1].text, 0, 60000, number)) {
            why = "expected: on CMD delay MS (0 to 60000)";
            return false;
        }
        action.kind = ServerAction::Delay;
        action.delayMs = static_cast<int>(number);
        return true;
    }
    // Actions that take no argument, with the action kind each one sets.
    static const std::pair<const char*, ServerAction::Kind> kBare[] = {
        {"ignore", ServerAction::Ignore},
        {"close", ServerAction::Close},
        {"shutdown-write", ServerAction::ShutdownWrite},
        {"stop-reading", ServerAction::StopReading},
        {"refuse", ServerAction::Refuse},
    };
    for (const auto& bare : kBare) {
        if (name == bare.first) {
            if (left != 1) {
                why = std::string("expected: on CMD ") + bare.first + " with nothing after it";
                return false;
            }
            action.kind = bare.second;
            return true;
        }
    }
    // The unknown word is cut to 32 bytes so a long stray token does not swamp the message.
    why = "unknown action '" + name.substr(0, 32) +
          "': expected reply, raw, delay, ignore, close, shutdown-write, stop-reading or refuse";
    return false;
}

bool parseOn(const std::vector<Word>& w, FakeGameServer& server, std::string& why)
{
    long long cmd = 0;
    // At least `on`, CMD and one more word, so the qualifier checks below can read w[2].
    if (w.size() < 3 || !parseInt(w[1].text, 0, 0xFFFFFFFFLL, cmd)) {
        why = "expected: on CMD [nth K | if FIELD VALUE] [also] ACTION";
        return false;
    }
    const int c = static_cast<int>(cmd);
    size_t at = 2;
    Qualifier qualifier;
    if (w[at].text == "nth") {
        long long k = 0;
        // Needs `nth K` plus an action word; K counts from 1.
        if (w.size() < at + 3 || !parseInt(w[at + 1].text, 1, 1000000, k)) {
            why = "expected: on CMD nth K [also] ACTION, K from 1 to 1000000";
            return false;
        }
        qualifier.kind = Qualifier::kNth;
        qualifier.nth = static_cast<int>(k);
        at += 2;
    } else if (w[at].text == "if") {
        std::string reason;
        // Needs FIELD, VALUE and an action word; the condition is resolved against the request
        // type of command c.
        if (w.size() < at + 4 || !qualifier.condition.init(c, w[at + 1].text, w[at + 2].text, reason)) {
            why = "expected: on CMD if FIELD VALUE [also] ACTION" + (reason.empty() ? "" : " (" + reason + ")");
            return false;
        }
        qualifier.kind = Qualifier::kIf;
        at += 3;
    }
    // A second qualifier after the first is refused, so `nth` and `if` never combine on one line.
    if (w[at].text == "nth" || w[at].text == "if") {
        why = "one qualifier a line: expected on CMD [nth K | if FIELD VALUE] [also] ACTION";
        return false;
    }
    const bool also = w[at].text == "also";
    if (also) {
        ++at;
        // `also` must be followed by an action, and a doubled `also` is refused.
        if (at >= w.size() || w[at].text == "also") {
            why = "expected: on CMD [nth K | if FIELD VALUE] also ACTION";
            return false;
        }
    }
    ServerAction action;
    if (!parseAction(c, w, at, action, why)) {
        return false;
    }
    switch (qualifier.kind) {
    case Qualifier::kNth:
        // For qualified lines the also flag travels with the action itself rather than being
        // registered for the whole id.
        server.onNth(c, qualifier.nth, action, also);
        break;
    case Qualifier::kIf:
        server.onField(c, qualifier.condition, action, also);
        break;
    case Qualifier::kNone:
        if (also) {
            // also is registered before the action, so the scenario's answer comes ahead of it
            // among the id's plain actions.
            server.also(c);
        }
        server.addAction(c, action);
        break;
    }
    return true;
}

} // namespace

bool applyScript(const std::string& text, FakeGameServer& server, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Filled in across lines by `scenario` and `player` and applied once the loop ends.
    LoginScenario scenario;
    bool hasScenario = false;
    bool hasPlayer = false;
    std::vector<Word> w;
    // getline leaves a trailing '\r' on the line, and splitWords treats it as a blank.
    while (std::getline(lines, line)) {
        ++number;
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (line.size() > kMaxLineBytes) {
            return bad("longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        std::string why;
        if (!splitWords(line, w, why)) {
            return bad(why);
        }
        // Blank and comment-only lines have no words and are skipped.
        if (w.empty()) {
            continue;
        }
        long long cmd = 0;
        std::string bytes;
        bool flag = false;
        const std::string& directive = w[0].text;
        if (directive == "on") {
            if (!parseOn(w, server, why)) {
                return bad(why);
            }
        } else if (directive == "scenario") {
            // After `scenario login` the words come in key and value pairs, so an odd count means
            // a key without its value. A repeated key overwrites the earlier one.
            if (w.size() < 2 || w[1].text != "login" || w.size() % 2 != 0) {
                return bad("expected: scenario login [level N] [status S] [version V]");
            }
            for (size_t i = 2; i < w.size(); i += 2) {
                long long arg = 0;
                if (w[i].text == "level" && parseInt(w[i + 1].text, 1, 1000, arg)) {
                    scenario.level = static_cast<int>(arg);
                } else if (w[i].text == "status" && parseInt(w[i + 1].text, -2147483648LL, 2147483647LL, arg)) {
                    scenario.status = static_cast<int>(arg);
                } else if (w[i].text == "version" && w[i + 1].text.size() <= 32) {
                    scenario.hasVersion = true;
                    scenario.version = w[i + 1].text;
                } else {
                    return bad("expected: scenario login [level N] [status S] [version V]");
                }
            }
            hasScenario = true;
        } else if (directive == "player") {
            if (w.size() < 3) {
                return bad("expected: player FIELD VALUE");
            }
            // The value is the rest of the line as written: a quoted text may hold blanks.
            const std::string value = line.substr(w[2].start, w.back().end - w[2].start);
            // The field is added to the scenario collected so far; the end of the script checks
            // that a scenario line exists.
            if (!addPlayerField(scenario, w[1].text, value, why)) {
                return bad("player " + w[1].text + ": " + why);
            }
            hasPlayer = true;
        } else if (directive == "accept" || directive == "at") {
            // accept push ID BODY | at S push ID BODY
            const bool timed = directive == "at";
            // Index of the word `push`: after S for `at`, directly after the directive for
            // `accept`.
            const size_t push = timed ? 2 : 1;
            const char* form = timed ? "expected: at S push ID BODY, S from 0 to 3600 (BODY: HEX, - or text '...')"
                                     : "expected: accept push ID BODY (BODY: HEX, - or text '...')";
            double seconds = 0.0;
            size_t next = 0;
            std::string reason;
            if (w.size() < push + 3 || (timed && !parseSeconds(w[1].text, 0.0, 3600.0, seconds)) ||
                w[push].text != "push" || !parseInt(w[push + 1].text, 0, 0xFFFFFFFFLL, cmd)) {
                return bad(form);
            }
            // next must reach the end of the line, so any word after BODY fails the line.
            if (!parseBody(w, push + 2, static_cast<int>(cmd), bytes, next, reason) || next != w.size()) {
                return bad(std::string(form) + ": " + (reason.empty() ? "words after BODY" : reason));
            }
            if (timed) {
                server.pushAfterLogin(seconds, static_cast<int>(cmd), bytes);
            } else {
                // An accept push is stored as a Reply action run on each accepted connection.
                ServerAction a;
                a.kind = ServerAction::Reply;
                a.commandId = static_cast<int>(cmd);
                a.bytes = bytes;
                server.onAccept(a);
            }
        } else if (directive == "chunking") {
            long long arg = 0;
            // A missing mode leaves this empty, which drops through to the error.
            const std::string mode = w.size() >= 2 ? w[1].text : std::string();
            if (w.size() == 2 && mode == "whole") {
                server.setChunking(ChunkMode::Whole);
            } else if (w.size() == 2 && mode == "byte") {
                server.setChunking(ChunkMode::OneByte);
            } else if (w.size() == 2 && mode == "coalesce") {
                server.setChunking(ChunkMode::Coalesce);
            } else if (w.size() == 2 && mode == "split-header") {
                server.setChunking(ChunkMode::SplitHeader);
            } else if (w.size() == 3 && mode == "random" && parseInt(w[2].text, 1, 0xFFFFFFFFLL, arg)) {
                server.setChunking(ChunkMode::Random, static_cast<uint32_t>(arg));
            } else {
                return bad("expected: chunking whole|byte|coalesce|split-header|random SEED");
            }
        } else if (directive == "empty-frames" && w.size() == 2 && parseSwitch(w[1].text, flag)) {
            server.setEmptyFrames(flag);
        } else if (directive == "garbled-headers" && w.size() == 2 && parseSwitch(w[1].text, flag)) {
            server.setGarbledHeaders(flag);
        } else {
            return bad("unknown directive '" + directive.substr(0, 32) +
                       "': expected on, scenario, player, accept, at, chunking, empty-frames or garbled-headers");
        }
    }
    // This is reported only after every line has run, so the other directives are already on the
    // server.
    if (hasPlayer && !hasScenario) {
        error = "player lines need a `scenario login` line";
        return false;
    }
    if (hasScenario) {
        // The scenario is set once, with every level, status, version and player value the script
        // gave.
        server.setLoginScenario(scenario);
    }
    return true;
}

} // namespace fakenet
