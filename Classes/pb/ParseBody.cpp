#include "pb/ParseBody.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>
#include <vector>

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;

namespace {

const uint8_t* bytesOf(const std::string& body)
{
    return reinterpret_cast<const uint8_t*>(body.data());
}

// Start offsets of the top-level fields that are whole on the wire, then the offset where the
// walk stopped (the body's size when every field is whole).
std::vector<int> topLevelFieldStarts(const std::string& body)
{
    std::vector<int> starts;
    CodedInputStream input(bytesOf(body), static_cast<int>(body.size()));
    for (;;) {
        const int start = input.CurrentPosition();
        starts.push_back(start);
        if (input.ExpectAtEnd())
            break;
        const uint32_t tag = input.ReadTagNoLastTag();
        if (tag == 0 || WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP)
            break;
        if (!WireFormatLite::SkipField(&input, tag))
            break;
    }
    return starts;
}

bool mergeField(google::protobuf::MessageLite& message, const std::string& body, int from, int to)
{
    CodedInputStream input(bytesOf(body) + from, to - from);
    return message.MergePartialFromCodedStream(&input) && input.ConsumedEntireMessage();
}

// Keeps the top-level fields before the first one that does not read whole; returns where it starts.
size_t keepWholeFields(google::protobuf::MessageLite& message, const std::string& body)
{
    const std::vector<int> starts = topLevelFieldStarts(body);
    message.Clear();
    for (size_t i = 0; i + 1 < starts.size(); i++) {
        if (mergeField(message, body, starts[i], starts[i + 1]))
            continue;
        // The failed merge may have left part of the field behind: read the good prefix again.
        message.Clear();
        message.ParsePartialFromArray(body.data(), starts[i]);
        return static_cast<size_t>(starts[i]);
    }
    return static_cast<size_t>(starts.back());
}

} // namespace

BodyParseResult parseBody(google::protobuf::MessageLite& message, const std::string& body)
{
    BodyParseResult result;
    if (body.size() > static_cast<size_t>(INT_MAX)) {
        message.Clear();
        result.status = BodyParse::Damaged;
        GOOGLE_LOG(ERROR) << "Damaged body of type \"" << message.GetTypeName() << "\": " << body.size()
                          << " bytes is beyond any frame; nothing kept";
        return result;
    }
    if (message.ParsePartialFromArray(body.data(), static_cast<int>(body.size()))) {
        result.keptBytes = body.size();
        if (message.IsInitialized())
            return result;
        result.status = BodyParse::MissingRequired;
        // The same line ParseFromString logs.
        GOOGLE_LOG(ERROR) << "Can't parse message of type \"" << message.GetTypeName()
                          << "\" because it is missing required fields: " << message.InitializationErrorString();
        return result;
    }
    result.status = BodyParse::Damaged;
    result.keptBytes = keepWholeFields(message, body);
    GOOGLE_LOG(ERROR) << "Damaged body of type \"" << message.GetTypeName() << "\" at byte " << result.keptBytes
                      << " of " << body.size() << "; kept the fields before it";
    return result;
}
