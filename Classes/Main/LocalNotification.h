#ifndef CLASSES_MAIN_LOCALNOTIFICATION_H
#define CLASSES_MAIN_LOCALNOTIFICATION_H

#include <cstdint>
#include <string>
#include <vector>

// The daily reminder. There is no notification service here: the reminders are records in
// "reminders.txt" of the writable folder, one line each, after a first line with the
// application's badge number. Nothing is shown. Main thread only; stateless, as callers make
// one per call.
class LocalNotification {
public:
    static constexpr int64_t kFirstFireSeconds = 86400;
    static constexpr int kBadge = 1;
    static const char* const kAlertBody;
    static const char* const kFileName;
    // More records than this are a damaged file: it is read as empty.
    static constexpr size_t kMaxRecords = 64;

    struct Record {
        int64_t fireTime = 0;
        std::string repeat;
        int badge = 0;
        std::string sound;
        std::string text;
    };

    // Appends a record that first fires a day from now and repeats daily.
    void addLocalNotification();
    // Empties the record list.
    void removeAllLocalNotification();
    // Removes them all and sets a badge number of 1 or more to 0.
    void resetAllLocalNotification();

    // What the file holds now.
    static std::vector<Record> records();
    static int applicationBadge();
    // A badge as a fired reminder would set it.
    static void setApplicationBadge(int badge);

private:
    static void write(int badge, const std::vector<Record>& records);
};

#endif
