/*
 * Keeps the daily reminders and the badge number as text in a file of the writable folder, with no
 * cache: every public call reads the whole file through readFile and, when it changes anything,
 * writes the whole file back through write. The first line may hold "badge=N", and each other line
 * is one Record as tab-separated key=value fields. Reading is forgiving: an unparsable line is
 * skipped, and a line over kMaxLineBytes or more than kMaxRecords records make the file read as
 * empty. Writing goes to a temporary file renamed over the old one.
 */
#include "LocalNotification.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using engine::CCFileUtils;

const char* const LocalNotification::kAlertBody = "离线的经验和装备已经满满的了, 勇士快上线看看有没有拿到神器吧~";
const char* const LocalNotification::kFileName = "reminders.txt";

namespace {

constexpr size_t kMaxLineBytes = 1024;

std::string filePath()
{
    return CCFileUtils::sharedFileUtils()->getWritablePath() + LocalNotification::kFileName;
}

// Accepts only a whole base-10 integer of 1 to 20 bytes, so "12x" stops strtoll at 'x' and is
// refused, while 20 bytes still fits "-9223372036854775808"; value is left untouched on refusal.
bool parseInt64(const std::string& text, int64_t& value)
{
    if (text.empty() || text.size() > 20) {
        return false;
    }
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0') {
        return false;
    }
    value = v;
    return true;
}

// "fire=N\trepeat=R\tbadge=B\tsound=S\ttext=T"
bool parseRecord(const std::string& line, LocalNotification::Record& record)
{
    std::istringstream fields(line);
    std::string field;
    int seen = 0;
    // Each tab-separated field must be key=value with a known key; an unknown key, a missing '=',
    // a non-numeric fire or a badge outside 0..99999 refuses the whole line.
    while (std::getline(fields, field, '\t')) {
        const size_t eq = field.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = field.substr(0, eq);
        const std::string value = field.substr(eq + 1);
        int64_t number = 0;
        if (key == "fire" && parseInt64(value, number)) {
            record.fireTime = number;
        } else if (key == "badge" && parseInt64(value, number) && number >= 0 && number < 100000) {
            record.badge = static_cast<int>(number);
        } else if (key == "repeat") {
            record.repeat = value;
        } else if (key == "sound") {
            record.sound = value;
        } else if (key == "text") {
            record.text = value;
        } else {
            return false;
        }
        ++seen;
    }
    // Counts accepted fields rather than distinct keys: exactly five are needed, so
    // "fire=5\trepeat=day" fails, and a repeated key counts twice with its later value kept.
    return seen == 5;
}

struct FileContents {
    int badge = 0;
    std::vector<LocalNotification::Record> records;
};

FileContents readFile()
{
    FileContents contents;
    std::ifstream in(filePath(), std::ios::binary);
    if (!in) {
        return contents;
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Checked before the line is parsed: with 64 records already read, any further line, even
        // a damaged one, empties the whole result.
        if (line.size() > kMaxLineBytes || contents.records.size() >= LocalNotification::kMaxRecords) {
            engine::CCLog("reminders: %s is damaged; read as empty", LocalNotification::kFileName);
            return FileContents();
        }
        // Only the first line may be the badge line; a first line that fails as a badge falls
        // through and is tried as a record.
        if (first) {
            first = false;
            int64_t badge = 0;
            if (line.compare(0, 6, "badge=") == 0 && parseInt64(line.substr(6), badge) && badge >= 0 &&
                badge < 100000) {
                contents.badge = static_cast<int>(badge);
                continue;
            }
        }
        LocalNotification::Record record;
        if (!parseRecord(line, record)) {
            engine::CCLog("reminders: a damaged line in %s is skipped", LocalNotification::kFileName);
            continue;
        }
        contents.records.push_back(record);
    }
    return contents;
}

} // namespace

void LocalNotification::write(int badge, const std::vector<Record>& records)
{
    const std::string path = filePath();
    const std::string temporary = path + ".tmp";
    std::string text = "badge=" + std::to_string(badge) + "\n";
    for (const auto& r : records) {
        text += "fire=" + std::to_string(r.fireTime) + "\trepeat=" + r.repeat + "\tbadge=" + std::to_string(r.badge) +
                "\tsound=" + r.sound + "\ttext=" + r.text + "\n";
    }
    // Writing beside the target and renaming means a reader sees either the old file or the whole
    // new one.
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        engine::CCLog("reminders: cannot write %s", temporary.c_str());
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        engine::CCLog("reminders: cannot write %s", path.c_str());
        std::remove(temporary.c_str());
    }
}

// Refuses here because readFile would treat a file with more records as empty.
void LocalNotification::addLocalNotification()
{
    FileContents contents = readFile();
    if (contents.records.size() >= kMaxRecords) {
        engine::CCLog("reminders: %zu already scheduled; none added", contents.records.size());
        return;
    }
    engine::cc_timeval now{};
    engine::CCTime::getTimeOfDay(&now, nullptr);
    Record record;
    // Example: now at 1000 s gives a first fire at 87400 s.
    record.fireTime = now.tv_sec + kFirstFireSeconds;
    record.repeat = "day";
    record.badge = kBadge;
    record.sound = "default";
    record.text = kAlertBody;
    contents.records.push_back(record);
    write(contents.badge, contents.records);
}

void LocalNotification::removeAllLocalNotification()
{
    write(readFile().badge, {});
}

void LocalNotification::resetAllLocalNotification()
{
    const int badge = readFile().badge;
    // readFile only yields badges from 0 to 99999, so this always writes 0.
    write(badge >= 1 ? 0 : badge, {});
}

std::vector<LocalNotification::Record> LocalNotification::records()
{
    return readFile().records;
}

int LocalNotification::applicationBadge()
{
    return readFile().badge;
}

void LocalNotification::setApplicationBadge(int badge)
{
    // Rewrites the records as read, so lines that readFile skipped are dropped from the file.
    write(badge, readFile().records);
}
