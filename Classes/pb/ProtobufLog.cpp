/*
 * Sends each protobuf log line to the engine log with its level, file and line, and counts ERROR
 * and FATAL lines in an atomic.
 */
#include "pb/ProtobufLog.h"

#include "platform/CCCommon.h"

#include <google/protobuf/stubs/logging.h>

#include <atomic>

namespace {

std::atomic<int> g_errorLines{0};

const char* levelName(google::protobuf::LogLevel level)
{
    switch (level) {
    case google::protobuf::LOGLEVEL_INFO:
        return "INFO";
    case google::protobuf::LOGLEVEL_WARNING:
        return "WARNING";
    case google::protobuf::LOGLEVEL_ERROR:
        return "ERROR";
    case google::protobuf::LOGLEVEL_FATAL:
        return "FATAL";
    }
    return "?";
}

void engineLogHandler(google::protobuf::LogLevel level, const char* filename, int line, const std::string& message)
{
    // Relaxed order is enough here because the counter is only read on its own.
    if (level >= google::protobuf::LOGLEVEL_ERROR)
        g_errorLines.fetch_add(1, std::memory_order_relaxed);
    engine::CCLog("protobuf %s %s:%d] %s", levelName(level), filename ? filename : "?", line, message.c_str());
}

} // namespace

void CProtobufLog::install()
{
    // Setting the same handler again only replaces it with itself.
    google::protobuf::SetLogHandler(&engineLogHandler);
}

int CProtobufLog::errorLines()
{
    return g_errorLines.load(std::memory_order_relaxed);
}
