// config_probe: reads table files, finds them through the start-up search paths, runs the
// table helpers and shows the rule tables' records and views, for people and acceptance checks.
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/ResCommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResProduct.h"
#include "Common/ResourceControl.h"
#include "TableRecords.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every command answers a wrong argument count or an unreadable number through this, so exit
// status 2 means a bad invocation; record also exits 2 for a file that is not a rule table.
int usage()
{
    std::fprintf(stderr, "usage: config_probe [--res DIR] [--writable DIR] COMMAND ARGS\n"
                         "  parse FILE COLUMN...      rows N, then per row: INDEX COLUMN=value...\n"
                         "  path NAME                 the table's full path through the search paths (empty: none)\n"
                         "  writable-paths NAME       GetCommonWritablePath, GetResourceWritableFolder,\n"
                         "                            GetResourceWritablePath (empty: refused name)\n"
                         "  reward triple|pair CELL   the cell's records, (a,b,c) or (a,b), one blank between\n"
                         "  version TEXT              major minor patch\n"
                         "  escape TEXT               the text escaped for rich-text markup\n"
                         "  record FILE KEY           a rule table's record, field=value per line (null: none)\n"
                         "  art-view L                the artifact ids around level L\n"
                         "  suit-map L S              per suit (S 0: every suit without weapons) 'suit: ids'\n"
                         "  suit-view L               the suit piece ids around level L\n"
                         "  suit-by-id S L 0|1        one piece per suitSameName of suit S (1: the preview window)\n"
                         "  product-at N              the N-th recharge product (null: none)\n"
                         "  load                      per table file in load order: name TAB ok|missing|unreadable,\n"
                         "                            then 'loaded N/29'\n"
                         "  text-count TEXT           the number of characters\n"
                         "  name-check TEXT LIMIT     0 valid, 1 empty, 2 too long, 3 refused character or word\n"
                         "  dirty TEXT                1 when the text holds a forbidden word, else 0\n"
                         "  filter TEXT               the text with its forbidden words masked\n"
                         "  error CODE                the error code's text (empty: none)\n");
    return 2;
}

// Writes by size rather than as a C string, so a value with an embedded NUL byte still prints
// whole, then ends the line.
void printLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// Prints "rows N", then one line per row: the row index, then " COLUMN=value" for each column
// argument in the order given. With no columns a row line is just its index. For "t.txt id name"
// and two rows the output is "rows 2", "0 id=.. name=..", "1 id=.. name=..". Exits 1 when the path
// cannot be made absolute or the parser refuses the file.
int parseCommand(const std::vector<std::string>& args)
{
    if (args.empty()) {
        return usage();
    }
    // FILE is a path, never a name for the search paths: the engine leaves an absolute one as is.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(args[0], error);
    CParserResFile reader;
    if (error || !reader.parser(file.string())) {
        std::fprintf(stderr, "parse: %s cannot be read or is empty\n", args[0].c_str());
        return 1;
    }
    printLine(FormatString("rows %d", reader.getLineCount()));
    for (int row = 0; row < reader.getLineCount(); ++row) {
        std::string line = std::to_string(row);
        for (size_t i = 1; i < args.size(); ++i) {
            line += " " + args[i] + "=" + reader.getStringValue(row, args[i]);
        }
        printLine(line);
    }
    return 0;
}

int pathCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    printLine(GetConfigFilePath(args[0]));
    return 0;
}

int writablePathsCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    printLine(GetCommonWritablePath(args[0]));
    printLine(GetResourceWritableFolder());
    printLine(GetResourceWritablePath(args[0]));
    return 0;
}

// Collects the formatted records of the chosen kind first, then joins them with single blanks. A
// cell with no records prints an empty line. Any kind other than triple or pair is a usage error.
int rewardCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        return usage();
    }
    std::vector<std::string> records;
    if (args[0] == "triple") {
        std::vector<REWARD_INFOR> rewards;
        parserRewardInforFromResource(args[1], rewards);
        for (const REWARD_INFOR& r : rewards) {
            records.push_back(FormatString("(%d,%d,%d)", r.type, r.id, r.count));
        }
    } else if (args[0] == "pair") {
        std::vector<REWARD_INFOR_D> pairs;
        parserFestivalInforFromResource(args[1], pairs);
        for (const REWARD_INFOR_D& p : pairs) {
            records.push_back(FormatString("(%d,%d)", p.id, p.value));
        }
    } else {
        return usage();
    }
    std::string line;
    for (const std::string& record : records) {
        // Only the first record goes in without a leading blank; a formatted record is never
        // empty, so line.empty() is true only before it.
        line += (line.empty() ? "" : " ") + record;
    }
    printLine(line);
    return 0;
}

int versionCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    const VERSION_INFOR v = convertVersion(args[0]);
    printLine(FormatString("%d %d %d", v.major, v.minor, v.patch));
    return 0;
}

int escapeCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    printLine(ConvertHTMLStr(args[0]));
    return 0;
}

// A whole decimal number within [low, high].
bool readNumber(const std::string& text, long long low, long long high, long long& out)
{
    // strtoll on an empty string returns 0 and leaves end at the terminator, which would pass the
    // checks below, so empty text is refused first.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // errno catches overflow: "99999999999999999999" sets ERANGE. The *end test rejects trailing
    // text: "12x" stops at 'x' and fails. Leading blanks are still accepted by strtoll.
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// Appends each argument in order as an int. On the first non-numeric or out-of-range one it
// returns false, with the earlier values already pushed.
bool readInts(const std::vector<std::string>& args, std::vector<int>& out)
{
    for (const std::string& arg : args) {
        long long value = 0;
        if (!readNumber(arg, INT_MIN, INT_MAX, value)) {
            return false;
        }
        out.push_back(static_cast<int>(value));
    }
    return true;
}

// An empty result prints the single line "null", so no record differs from an empty line.
void printLines(const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        printLine("null");
    }
    for (const std::string& line : lines) {
        printLine(line);
    }
}

// The key is read over the whole int64 range. A file MakeTableRecords does not know exits 2 with
// its own message, not the usage text. initRes runs before record so the lookup sees the loaded
// table.
int recordCommand(const std::vector<std::string>& args)
{
    long long key = 0;
    if (args.size() != 2 || !readNumber(args[1], INT64_MIN, INT64_MAX, key)) {
        return usage();
    }
    std::unique_ptr<TableRecords> table = MakeTableRecords(args[0]);
    if (!table) {
        std::fprintf(stderr, "record: %s is not a rule table\n", args[0].c_str());
        return 2;
    }
    table->initRes();
    printLines(table->record(key));
    return 0;
}

// Loads "EquipConfig.txt" and runs view with the command's whole-number arguments.
int equipmentCommand(const std::vector<std::string>& args, size_t count,
                     void (*view)(const CResEquipment&, const std::vector<int>&))
{
    std::vector<int> numbers;
    // The count is checked before the numbers are read, so each view can index n[0] to n[count -
    // 1] without its own bound check.
    if (args.size() != count || !readInts(args, numbers)) {
        return usage();
    }
    CResEquipment table;
    table.initRes();
    view(table, numbers);
    return 0;
}

int artViewCommand(const std::vector<std::string>& args)
{
    // The lambdas here capture nothing, which lets them convert to the plain function pointer
    // equipmentCommand takes.
    return equipmentCommand(args, 1, [](const CResEquipment& t, const std::vector<int>& n) {
        printLine(JoinIds(t.getArtEquipView(n[0])));
    });
}

int suitMapCommand(const std::vector<std::string>& args)
{
    return equipmentCommand(args, 2, [](const CResEquipment& t, const std::vector<int>& n) {
        // One "suit: ids" line per entry, in the iteration order of the returned map.
        for (const auto& [suit, ids] : t.getSuitMapView(n[0], n[1])) {
            printLine(std::to_string(suit) + ": " + JoinIds(ids));
        }
    });
}

int suitViewCommand(const std::vector<std::string>& args)
{
    return equipmentCommand(
        args, 1, [](const CResEquipment& t, const std::vector<int>& n) { printLine(JoinIds(t.getSuitView(n[0]))); });
}

int suitByIdCommand(const std::vector<std::string>& args)
{
    // The flag must be exactly "0" or "1"; readInts alone would take "01" or "7". A wrong count
    // passes this test and is refused by equipmentCommand.
    if (args.size() == 3 && args[2] != "0" && args[2] != "1") {
        return usage();
    }
    return equipmentCommand(args, 3, [](const CResEquipment& t, const std::vector<int>& n) {
        printLine(JoinIds(t.getSuitViewBySuitId(n[0], n[1], n[2] != 0)));
    });
}

int productAtCommand(const std::vector<std::string>& args)
{
    std::vector<int> numbers;
    if (args.size() != 1 || !readInts(args, numbers)) {
        return usage();
    }
    CResProduct table;
    table.initRes();
    // A missing product prints "null" through printLines' empty case.
    const PRODUCTINFOR* product = table.getInfoFromId(numbers[0]);
    printLines(product == nullptr ? std::vector<std::string>() : ProductLines(*product));
    return 0;
}

// Each table file is resolved and parsed on its own reader for the per-file line. Only files that
// both resolve and parse count toward N. loadResource then runs the real load once, after the
// listing. The denominator is kTableCount, not the number of files listed.
int loadCommand(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        return usage();
    }
    int loaded = 0;
    for (const char* file : CResourceControl::tableFiles()) {
        const std::string path = GetConfigFilePath(file);
        CParserResFile reader;
        const char* state = "ok";
        if (path.empty()) {
            state = "missing";
        } else if (!reader.parser(path)) {
            state = "unreadable";
        } else {
            ++loaded;
        }
        printLine(std::string(file) + "\t" + state);
    }
    CResourceControl::getInstance()->loadResource();
    printLine(FormatString("loaded %d/%d", loaded, CResourceControl::kTableCount));
    return 0;
}

int textCountCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    printLine(std::to_string(GetTextCount(args[0].c_str())));
    return 0;
}

int nameCheckCommand(const std::vector<std::string>& args)
{
    std::vector<int> limit;
    // The limit goes through readInts as a one-element list, so it must be a whole number within
    // int.
    if (args.size() != 2 || !readInts({args[1]}, limit)) {
        return usage();
    }
    CResourceControl::getInstance()->loadResource();
    printLine(std::to_string(IsNameValid(args[0].c_str(), limit[0])));
    return 0;
}

int dirtyCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    CResourceControl::getInstance()->loadResource();
    printLine(IsExistDirtyWords(args[0]) ? "1" : "0");
    return 0;
}

int filterCommand(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usage();
    }
    CResourceControl::getInstance()->loadResource();
    printLine(FilterDirtyWords(args[0]));
    return 0;
}

int errorCommand(const std::vector<std::string>& args)
{
    std::vector<int> code;
    if (args.size() != 1 || !readInts(args, code)) {
        return usage();
    }
    CResourceControl::getInstance()->loadResource();
    printLine(CResourceControl::getInstance()->getResErrorCode()->convertToString(code[0]));
    return 0;
}

// Name-to-handler pairs. main searches them in order and runs the first exact match.
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"parse", parseCommand},
    {"path", pathCommand},
    {"writable-paths", writablePathsCommand},
    {"reward", rewardCommand},
    {"version", versionCommand},
    {"escape", escapeCommand},
    {"record", recordCommand},
    {"art-view", artViewCommand},
    {"suit-map", suitMapCommand},
    {"suit-view", suitViewCommand},
    {"suit-by-id", suitByIdCommand},
    {"product-at", productAtCommand},
    {"load", loadCommand},
    {"text-count", textCountCommand},
    {"name-check", nameCheckCommand},
    {"dirty", dirtyCommand},
    {"filter", filterCommand},
    {"error", errorCommand},
};

} // namespace

int main(int argc, char** argv)
{
    // Leading "--res DIR" and "--writable DIR" pairs are read until the first other argument,
    // which becomes the command. A trailing flag with no value ends the loop, so "config_probe
    // --res" reaches the lookup with "--res" as the name and prints usage.
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--res") == 0) {
            engine::CCFileUtilsLinux::setResourceRoot(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--writable") == 0) {
            engine::CCFileUtilsLinux::setWritableFolder(argv[i + 1]);
        } else {
            break;
        }
    }
    if (i >= argc) {
        return usage();
    }
    // The search paths are applied after both roots are set and before any command resolves a
    // table name.
    ApplyStartupSearchPaths();

    const std::string name = argv[i];
    const std::vector<std::string> args(argv + i + 1, argv + argc);
    for (const Command& command : kCommands) {
        if (name == command.name) {
            const int status = command.run(args);
            // A failed flush of standard output, such as a closed pipe or a full disk, turns any
            // command's status into 1, so a check never accepts truncated output.
            return std::fflush(stdout) == 0 ? status : 1;
        }
    }
    return usage();
}
