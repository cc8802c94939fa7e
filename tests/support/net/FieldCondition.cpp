/*
 * Resolves a dotted field name against protobuf descriptors once, in init, and then uses
 * reflection to check or edit serialized message bodies. FieldCondition keeps the chain of field
 * descriptors and the expected value in the printer's own text form. matches parses a body into a
 * fresh message of the stored type, and _walk follows the chain, printing each leaf with the same
 * printer and comparing the strings. FieldCopy resolves a scalar source field of the request type
 * and a dotted target path in the reply type. Its apply parses both bodies, writes the source
 * value into the target and reserializes the reply. Both classes depend on init having returned
 * true before matches or apply is called.
 */
#include "FieldCondition.h"

#include "pb/MessageText.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include <memory>
#include <utility>

namespace fakenet {

namespace {

// The expected value and every compared field both go through this one printer setup, so the
// comparison is between texts in a single form. Single-line mode keeps newlines out of the output.
google::protobuf::TextFormat::Printer valuePrinter()
{
    google::protobuf::TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.SetUseUtf8StringEscaping(true);
    return printer;
}

// The parser's complaints go to the caller's reason, not to the library's log.
class QuietErrors : public google::protobuf::io::ErrorCollector {
public:
    void AddError(int /*line*/, int /*column*/, const std::string& /*message*/) override {}
};

} // namespace

// Looks up the command's message type and hands off to the descriptor overload. An id with no type
// fails before any field is resolved.
bool FieldCondition::init(int commandId, const std::string& field, const std::string& value, std::string& error)
{
    const google::protobuf::Descriptor* type = messageTypeOfCommand(commandId);
    if (type == nullptr) {
        error = "command " + std::to_string(commandId) + " has no message type";
        return false;
    }
    return init(type, field, value, error);
}

bool FieldCondition::init(const google::protobuf::Descriptor* messageType, const std::string& field,
                          const std::string& value, std::string& error)
{
    m_type = messageType;
    m_path.clear();
    const google::protobuf::Descriptor* type = m_type;
    // Splits FIELD at the dots, one segment per pass: for "a.b.c" the passes take a, then b, then
    // c. Each segment must be a field of the type reached so far.
    size_t start = 0;
    while (true) {
        const size_t dot = field.find('.', start);
        const std::string name = field.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // After a scalar segment, type is null, so any further segment fails with the "a scalar"
        // reason: for example "id.x" when id is an int.
        const google::protobuf::FieldDescriptor* descriptor = type != nullptr ? type->FindFieldByName(name) : nullptr;
        if (descriptor == nullptr) {
            error = "no field " + name + " in " + (type != nullptr ? type->full_name() : std::string("a scalar"));
            return false;
        }
        m_path.push_back(descriptor);
        const bool isMessage = descriptor->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE;
        if (dot == std::string::npos) {
            // The last segment must be a scalar. Naming a message field is an error, because whole
            // sub-messages are never compared.
            if (isMessage) {
                error = name + " is a message: name a field in it";
                return false;
            }
            break;
        }
        type = isMessage ? descriptor->message_type() : nullptr;
        start = dot + 1;
    }
    // The value read as that field, then printed back the one way the printer writes it.
    const google::protobuf::FieldDescriptor* leaf = m_path.back();
    // The holder is a message of the type that owns the leaf, so the text "name: value" parses as
    // that one field. Partial parsing lets required fields elsewhere stay unset.
    std::unique_ptr<google::protobuf::Message> holder = newMessageOf(leaf->containing_type());
    google::protobuf::TextFormat::Parser parser;
    parser.AllowPartialMessage(true);
    QuietErrors quiet;
    parser.RecordErrorsTo(&quiet);
    if (!holder || !parser.ParseFromString(leaf->name() + ": " + value, holder.get())) {
        error = value + " does not read as " + leaf->name();
        return false;
    }
    m_value.clear();
    // A repeated leaf's parsed value is element 0; -1 is the index for a singular field. For
    // example, VALUE 0x3e9 on an int field prints as 1001, which is the same text _walk produces
    // for a stored 1001.
    valuePrinter().PrintFieldValueToString(*holder, leaf, leaf->is_repeated() ? 0 : -1, &m_value);
    return true;
}

bool FieldCondition::matches(const std::string& body) const
{
    std::unique_ptr<google::protobuf::Message> message = newMessageOf(m_type);
    // A body that does not parse, or a condition with no path, matches nothing. Partial parsing
    // accepts bodies that lack required fields.
    if (!message || m_path.empty() || !message->ParsePartialFromString(body)) {
        return false;
    }
    return _walk(*message, 0);
}

// depth indexes m_path. Each level tries every element of a repeated field, with a singular field
// counting as one, and returns on the first hit. So a match in any branch of nested repeated
// fields is enough, and an empty repeated field (count 0) never matches.
bool FieldCondition::_walk(const google::protobuf::Message& message, size_t depth) const
{
    const google::protobuf::FieldDescriptor* field = m_path[depth];
    const google::protobuf::Reflection* reflection = message.GetReflection();
    const bool repeated = field->is_repeated();
    const int count = repeated ? reflection->FieldSize(message, field) : 1;
    const google::protobuf::TextFormat::Printer printer = valuePrinter();
    for (int i = 0; i < count; ++i) {
        if (depth + 1 < m_path.size()) {
            // An unset sub-message reads as its defaults.
            const google::protobuf::Message& inner =
                repeated ? reflection->GetRepeatedMessage(message, field, i) : reflection->GetMessage(message, field);
            if (_walk(inner, depth + 1)) {
                return true;
            }
            continue;
        }
        std::string text;
        // An unset singular leaf prints its default, so a condition on the default value matches a
        // body that leaves the field out.
        printer.PrintFieldValueToString(message, field, repeated ? i : -1, &text);
        if (text == m_value) {
            return true;
        }
    }
    return false;
}

namespace {

// Integer fields of any width and signedness count as one kind for FieldCopy; bool, enum, floating
// and string fields do not.
bool isWhole(const google::protobuf::FieldDescriptor* field)
{
    using FD = google::protobuf::FieldDescriptor;
    switch (field->cpp_type()) {
    case FD::CPPTYPE_INT32:
    case FD::CPPTYPE_INT64:
    case FD::CPPTYPE_UINT32:
    case FD::CPPTYPE_UINT64:
        return true;
    default:
        return false;
    }
}

} // namespace

bool FieldCopy::init(int requestId, int replyId, const std::string& pair, std::string& error)
{
    // Splits at the first '>': "id>player.id" gives FROM "id" and TO "player.id".
    const size_t arrow = pair.find('>');
    if (arrow == std::string::npos) {
        error = "expected copy FROM>TO";
        return false;
    }
    m_request = messageTypeOfCommand(requestId);
    m_reply = messageTypeOfCommand(replyId);
    if (m_request == nullptr || m_reply == nullptr) {
        error = "command " + std::to_string(m_request == nullptr ? requestId : replyId) + " has no message type";
        return false;
    }
    const std::string from = pair.substr(0, arrow);
    const std::string to = pair.substr(arrow + 1);
    using FD = google::protobuf::FieldDescriptor;
    // FROM is looked up as a single name, not a dotted path, so "a.b" fails here.
    m_from = m_request->FindFieldByName(from);
    if (m_from == nullptr || m_from->is_repeated() || m_from->cpp_type() == FD::CPPTYPE_MESSAGE) {
        error = "no single scalar field " + from;
        return false;
    }
    // TO may go down through single sub-messages of the reply, which the copy creates.
    m_toPath.clear();
    const google::protobuf::Descriptor* type = m_reply;
    size_t start = 0;
    while (true) {
        const size_t dot = to.find('.', start);
        const std::string name = to.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const FD* field = type->FindFieldByName(name);
        const bool last = dot == std::string::npos;
        // Comparing with last enforces both rules at once: an inner segment must be a message and
        // the final one must not be. No segment may be repeated.
        if (field == nullptr || field->is_repeated() || (field->cpp_type() == FD::CPPTYPE_MESSAGE) == last) {
            error = last ? "no single scalar field " + to : "no single message field " + name + " in " + to;
            return false;
        }
        m_toPath.push_back(field);
        if (last) {
            break;
        }
        type = field->message_type();
        start = dot + 1;
    }
    m_to = m_toPath.back();
    // The kinds must be equal, except that any two integer kinds pass. For example, uint32 into
    // int64 is accepted, while int32 into string fails with "different kinds of value".
    if (m_from->cpp_type() != m_to->cpp_type() && !(isWhole(m_from) && isWhole(m_to))) {
        error = from + " and " + to + " hold different kinds of value";
        return false;
    }
    return true;
}

std::string FieldCopy::apply(const std::string& requestBody, const std::string& replyBody) const
{
    std::unique_ptr<google::protobuf::Message> request = newMessageOf(m_request);
    std::unique_ptr<google::protobuf::Message> reply = newMessageOf(m_reply);
    // Any parse failure, or a request without FROM set, gives back the reply body untouched rather
    // than an error.
    if (!request || !reply || !request->ParsePartialFromString(requestBody) ||
        !reply->ParsePartialFromString(replyBody)) {
        return replyBody;
    }
    const google::protobuf::Reflection* in = request->GetReflection();
    if (!in->HasField(*request, m_from)) {
        return replyBody;
    }
    google::protobuf::Message* target = reply.get();
    // MutableMessage creates each intermediate sub-message when it is absent, so TO "a.b.c" sets c
    // even when the reply had no a.
    for (size_t i = 0; i + 1 < m_toPath.size(); ++i) {
        target = target->GetReflection()->MutableMessage(target, m_toPath[i]);
    }
    const google::protobuf::Reflection* out = target->GetReflection();
    using FD = google::protobuf::FieldDescriptor;
    // Integer sources are staged in a long long and written by the second switch at the target's
    // width. Every other kind is written here directly, since init made the kinds equal.
    long long whole = 0;
    switch (m_from->cpp_type()) {
    case FD::CPPTYPE_INT32:
        whole = in->GetInt32(*request, m_from);
        break;
    case FD::CPPTYPE_INT64:
        whole = in->GetInt64(*request, m_from);
        break;
    case FD::CPPTYPE_UINT32:
        whole = in->GetUInt32(*request, m_from);
        break;
    case FD::CPPTYPE_UINT64:
        whole = static_cast<long long>(in->GetUInt64(*request, m_from));
        break;
    case FD::CPPTYPE_STRING:
        out->SetString(target, m_to, in->GetString(*request, m_from));
        break;
    case FD::CPPTYPE_BOOL:
        out->SetBool(target, m_to, in->GetBool(*request, m_from));
        break;
    case FD::CPPTYPE_DOUBLE:
        out->SetDouble(target, m_to, in->GetDouble(*request, m_from));
        break;
    case FD::CPPTYPE_FLOAT:
        out->SetFloat(target, m_to, in->GetFloat(*request, m_from));
        break;
    case FD::CPPTYPE_ENUM:
        out->SetEnumValue(target, m_to, in->GetEnumValue(*request, m_from));
        break;
    case FD::CPPTYPE_MESSAGE:
        break;
    }
    // Narrowing follows C++ integer conversion: an int64 source of 4294967297 written to a uint32
    // target becomes 1.
    switch (m_to->cpp_type()) {
    case FD::CPPTYPE_INT32:
        out->SetInt32(target, m_to, static_cast<int32_t>(whole));
        break;
    case FD::CPPTYPE_INT64:
        out->SetInt64(target, m_to, whole);
        break;
    case FD::CPPTYPE_UINT32:
        out->SetUInt32(target, m_to, static_cast<uint32_t>(whole));
        break;
    case FD::CPPTYPE_UINT64:
        out->SetUInt64(target, m_to, static_cast<uint64_t>(whole));
        break;
    default:
        break;
    }
    // Serializing partially mirrors the partial parse, so unset required fields do not block the
    // result.
    return reply->SerializePartialAsString();
}

} // namespace fakenet
