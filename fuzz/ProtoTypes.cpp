/*
 * Finds the protobuf message types of the protocol schemas and builds example messages of them by
 * reflection, for fuzz seeds. allMessageTypes walks each schema file named by protocolSchemaFiles
 * in the generated pool, nested types included, and sorts the result by full name, so the list's
 * order does not depend on file order. exampleBody fills a fresh instance field by field through
 * setField, which derives each value from one unsigned number.
 */
#include "ProtoTypes.h"

#include "pb/ProtocolSchemas.h"

#include <google/protobuf/stubs/logging.h>

#include <algorithm>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace fuzzsupport {

namespace {

// Preorder: a type comes before its nested types, which follow depth-first.
void collect(const Descriptor* type, std::vector<const Descriptor*>& out)
{
    out.push_back(type);
    for (int i = 0; i < type->nested_type_count(); ++i) {
        collect(type->nested_type(i), out);
    }
}

// Maps value onto the field's type: with value 6, int64 gets 6000018, float 1.5, double 0.75 and
// bool false (odd values give true); a repeated field gets one more element instead of a set
// value.
void setField(Message& message, const FieldDescriptor* field, unsigned value, int depth)
{
    const Reflection* reflection = message.GetReflection();
    const bool repeated = field->is_repeated();
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        repeated ? reflection->AddInt32(&message, field, static_cast<int>(value))
                 : reflection->SetInt32(&message, field, static_cast<int>(value));
        break;
    case FieldDescriptor::CPPTYPE_INT64:
        repeated ? reflection->AddInt64(&message, field, static_cast<long long>(value) * 1000003)
                 : reflection->SetInt64(&message, field, static_cast<long long>(value) * 1000003);
        break;
    case FieldDescriptor::CPPTYPE_UINT32:
        repeated ? reflection->AddUInt32(&message, field, value) : reflection->SetUInt32(&message, field, value);
        break;
    case FieldDescriptor::CPPTYPE_UINT64:
        repeated ? reflection->AddUInt64(&message, field, value) : reflection->SetUInt64(&message, field, value);
        break;
    case FieldDescriptor::CPPTYPE_FLOAT:
        repeated ? reflection->AddFloat(&message, field, static_cast<float>(value) / 4)
                 : reflection->SetFloat(&message, field, static_cast<float>(value) / 4);
        break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
        repeated ? reflection->AddDouble(&message, field, value / 8.0)
                 : reflection->SetDouble(&message, field, value / 8.0);
        break;
    case FieldDescriptor::CPPTYPE_BOOL:
        repeated ? reflection->AddBool(&message, field, (value & 1u) != 0)
                 : reflection->SetBool(&message, field, (value & 1u) != 0);
        break;
    case FieldDescriptor::CPPTYPE_ENUM: {
        const auto* type = field->enum_type();
        // Wraps the number by the value count: value 7 with 3 enum values picks the one at index
        // 1.
        const auto* chosen = type->value(static_cast<int>(value % static_cast<unsigned>(type->value_count())));
        repeated ? reflection->AddEnum(&message, field, chosen) : reflection->SetEnum(&message, field, chosen);
        break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
        // A fixed non-ASCII prefix, then the value in decimal.
        const std::string text = "名字" + std::to_string(value);
        repeated ? reflection->AddString(&message, field, text) : reflection->SetString(&message, field, text);
        break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
        // Sub-messages are filled only while depth is below 3, which ends the recursion of
        // self-referencing types; inner field i gets value + i, with one element if repeated, and
        // a message field met at depth 3 stays unset.
        if (depth < 3) {
            Message* inner =
                repeated ? reflection->AddMessage(&message, field) : reflection->MutableMessage(&message, field);
            for (int i = 0; i < inner->GetDescriptor()->field_count(); ++i) {
                const FieldDescriptor* innerField = inner->GetDescriptor()->field(i);
                setField(*inner, innerField, value + static_cast<unsigned>(i), depth + 1);
            }
        }
        break;
    }
}

} // namespace

const std::vector<const Descriptor*>& allMessageTypes()
{
    static const std::vector<const Descriptor*> types = [] {
        std::vector<const Descriptor*> out;
        const auto* pool = google::protobuf::DescriptorPool::generated_pool();
        for (const std::string& name : protocolSchemaFiles()) {
            const google::protobuf::FileDescriptor* file = pool->FindFileByName(name);
            // A schema file absent from the pool contributes nothing.
            for (int i = 0; file != nullptr && i < file->message_type_count(); ++i) {
                collect(file->message_type(i), out);
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const Descriptor* a, const Descriptor* b) { return a->full_name() < b->full_name(); });
        return out;
    }();
    return types;
}

const Descriptor* messageTypeNamed(const std::string& name)
{
    protocolSchemaFiles();
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
}

std::unique_ptr<Message> newMessage(const Descriptor* type)
{
    const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    // Null when the factory has no prototype for the type.
    return std::unique_ptr<Message>(prototype != nullptr ? prototype->New() : nullptr);
}

std::string exampleBody(const Descriptor* type, unsigned seed)
{
    std::unique_ptr<Message> message = newMessage(type);
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        // Repeated fields get two elements; seed + i*3 + n keeps each field's numbers apart, so
        // seed 10 gives field 0 the values 10 and 11 and field 1 the values 13 and 14.
        for (int n = 0; n < (field->is_repeated() ? 2 : 1); ++n) {
            setField(*message, field, seed + static_cast<unsigned>(i * 3 + n), 0);
        }
    }
    // Partial serialization encodes the message even when required fields were left unset.
    return message->SerializePartialAsString();
}

void silenceProtobufLog()
{
    // A null handler makes protobuf discard its log messages.
    google::protobuf::SetLogHandler(nullptr);
}

} // namespace fuzzsupport
