#ifndef FUZZ_PROTOTYPES_H
#define FUZZ_PROTOTYPES_H

// The protocol's message types for the frame and body targets: every message of every schema
// file (nested ones too) in name order, a fresh message by type, and a filled example body per
// type for the seeds.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

namespace fuzzsupport {

const std::vector<const google::protobuf::Descriptor*>& allMessageTypes();
const google::protobuf::Descriptor* messageTypeNamed(const std::string& name);
std::unique_ptr<google::protobuf::Message> newMessage(const google::protobuf::Descriptor* type);

// A body of the type with every field set (repeated fields twice, messages a few levels deep).
std::string exampleBody(const google::protobuf::Descriptor* type, unsigned seed);

// Protobuf's own log lines are dropped: a damaged body logs one per input.
void silenceProtobufLog();

} // namespace fuzzsupport

#endif
