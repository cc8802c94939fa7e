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

// "FROM>TO": a scalar field of a request (of the type the catalogue gives its id) put into a
// field of the same kind of a reply's body. FROM is a top-level field; TO may be dotted through
// single (not repeated) sub-messages of the reply, which are made when the body has none.
class FieldCopy {
public:
    // False with a reason when either id has no type, a name is no scalar field of it, or the
    // two fields differ in kind (whole numbers of any width count as one kind).
    bool init(int requestId, int replyId, const std::string& pair, std::string& error);
    // The reply body with the request's field; the body unchanged when the request does not
    // read or does not hold the field.
    std::string apply(const std::string& requestBody, const std::string& replyBody) const;

private:
    const google::protobuf::Descriptor* m_request = nullptr;
    const google::protobuf::Descriptor* m_reply = nullptr;
    const google::protobuf::FieldDescriptor* m_from = nullptr;
    const google::protobuf::FieldDescriptor* m_to = nullptr;
    // The fields from the reply's top level down to m_to.
    std::vector<const google::protobuf::FieldDescriptor*> m_toPath;
};

} // namespace fakenet

#endif
