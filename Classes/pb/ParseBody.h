#ifndef CLASSES_PB_PARSEBODY_H
#define CLASSES_PB_PARSEBODY_H

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <string>

// How a received body was read.
enum class BodyParse {
    Complete,        // every byte read, every required field present
    MissingRequired, // every byte read; required fields absent (one library error line names them)
    Damaged,         // the bytes end inside a field or are not a valid encoding
};

struct BodyParseResult {
    BodyParse status = BodyParse::Complete;
    // Bytes whose top-level fields were kept: the body's size unless it was damaged, else the
    // offset at which the first field that did not read whole starts.
    size_t keptBytes = 0;
    // What ParseFromString would have answered.
    bool ok() const { return status == BodyParse::Complete; }
};

// Reads a server body into the message in place of ParseFromString. An intact body, or one
// lacking only required fields, reads exactly as ParseFromString reads it. A damaged body
// keeps only the top-level fields that end before the fault (the field holding the fault is
// dropped whole, so no half-read number is kept) and logs the type and the byte offset.
BodyParseResult parseBody(google::protobuf::MessageLite& message, const std::string& body);

#endif
