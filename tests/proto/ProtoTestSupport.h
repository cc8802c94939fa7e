#ifndef TESTS_PROTO_PROTOTESTSUPPORT_H
#define TESTS_PROTO_PROTOTESTSUPPORT_H

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

namespace prototest {

// Tab-separated lines of a fixture file, comments and blank lines left out; empty cells kept.
std::vector<std::vector<std::string>> readTable(const std::string& fileName);

std::string hexToBytes(const std::string& hex);
std::string bytesToHex(const std::string& bytes);

// A fresh message of the named type from the generated pool; null when there is none.
std::unique_ptr<google::protobuf::Message> newMessage(const std::string& typeName);

// Every message type of the schema files, nested ones included, in file order.
std::vector<const google::protobuf::Descriptor*> allMessageTypes();

} // namespace prototest

#endif
