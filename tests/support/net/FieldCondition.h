#ifndef TESTS_SUPPORT_NET_FIELDCONDITION_H
#define TESTS_SUPPORT_NET_FIELDCONDITION_H

#include <string>
#include <vector>

namespace google {
namespace protobuf {
class Descriptor;
class FieldDescriptor;
class Message;
} // namespace protobuf
} // namespace google

namespace fakenet {

// "FIELD VALUE" over a request body: FIELD is dotted into sub-messages of the type the command
// catalogue gives the id, VALUE one value as the transcript writes it (enum names, true,
// quoted strings). An unset field reads as its default, a repeated field (at any depth) matches
// when any element does, and a body that does not read matches nothing.
class FieldCondition {
public:
    // False with a reason when the id has no type, FIELD names no scalar field or VALUE does
    // not read as one.
    bool init(int commandId, const std::string& field, const std::string& value, std::string& error);
    // The same over a message type of its own.
    bool init(const google::protobuf::Descriptor* type, const std::string& field, const std::string& value,
              std::string& error);
    bool matches(const std::string& body) const;

    const std::string& value() const { return m_value; }

private:
    bool _walk(const google::protobuf::Message& message, size_t depth) const;

    const google::protobuf::Descriptor* m_type = nullptr;
    std::vector<const google::protobuf::FieldDescriptor*> m_path;
    // VALUE as the printer writes it, so that 1001, +1001 and 0x3e9 are one value.
    std::string m_value;
};

} // namespace fakenet

#endif
