#include "FieldCondition.h"

#include "pb/MessageText.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include <memory>

namespace fakenet {

namespace {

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
    size_t start = 0;
    while (true) {
        const size_t dot = field.find('.', start);
        const std::string name = field.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const google::protobuf::FieldDescriptor* descriptor = type != nullptr ? type->FindFieldByName(name) : nullptr;
        if (descriptor == nullptr) {
            error = "no field " + name + " in " + (type != nullptr ? type->full_name() : std::string("a scalar"));
            return false;
        }
        m_path.push_back(descriptor);
        const bool isMessage = descriptor->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE;
        if (dot == std::string::npos) {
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
    valuePrinter().PrintFieldValueToString(*holder, leaf, leaf->is_repeated() ? 0 : -1, &m_value);
    return true;
}

bool FieldCondition::matches(const std::string& body) const
{
    std::unique_ptr<google::protobuf::Message> message = newMessageOf(m_type);
    if (!message || m_path.empty() || !message->ParsePartialFromString(body)) {
        return false;
    }
    return _walk(*message, 0);
}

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
        printer.PrintFieldValueToString(message, field, repeated ? i : -1, &text);
        if (text == m_value) {
            return true;
        }
    }
    return false;
}

} // namespace fakenet
