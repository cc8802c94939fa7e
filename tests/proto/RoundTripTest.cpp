// Every generated class, filled by reflection with distinct values, survives a round trip;
// dropping one required field fails the parse with one logged error and keeps the rest.
#include "ProtoTestSupport.h"

#include "pb/ProtobufLog.h"

#include <google/protobuf/reflection.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::util::MessageDifferencer;

namespace {

// Fills any message through reflection, so every generated type can be tested without per-type
// code. One Filler shares m_counter across all nested calls, which gives each scalar a distinct
// value.
class Filler {
public:
    // Sets every field; optional and repeated sub-messages down to two levels of nesting,
    // required ones at any depth (the message must stay complete).
    void fill(Message* message, int depth)
    {
        const Descriptor* type = message->GetDescriptor();
        const Reflection* reflection = message->GetReflection();
        for (int i = 0; i < type->field_count(); i++) {
            const FieldDescriptor* field = type->field(i);
            // Depth only limits sub-messages: from depth 2 down, optional and repeated message
            // fields are skipped, while required ones still recurse, so the message stays
            // complete.
            if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field->is_required() && depth >= 2)
                continue;
            // Two elements per repeated field show that both count and order survive. A repeated
            // message field gets two sub-messages, each filled in turn.
            const int copies = field->is_repeated() ? 2 : 1;
            for (int c = 0; c < copies; c++)
                setOne(message, reflection, field, depth);
        }
    }

private:
    void setOne(Message* message, const Reflection* reflection, const FieldDescriptor* field, int depth)
    {
        // Pre-increment starts at 1, so no int or string field is left at a zero or empty value
        // that could hide a field that was never written.
        const int n = ++m_counter;
        const bool repeated = field->is_repeated();
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: {
            const int32_t value = -n; // negative int32 takes ten bytes on the wire
            repeated ? reflection->AddInt32(message, field, value) : reflection->SetInt32(message, field, value);
            break;
        }
        case FieldDescriptor::CPPTYPE_INT64: {
            const int64_t value = (int64_t{1} << 33) + n; // beyond 32 bits
            repeated ? reflection->AddInt64(message, field, value) : reflection->SetInt64(message, field, value);
            break;
        }
        case FieldDescriptor::CPPTYPE_BOOL:
            // Always true, the non-default value, so a bool lost on the wire would read back
            // differently.
            repeated ? reflection->AddBool(message, field, true) : reflection->SetBool(message, field, true);
            break;
        case FieldDescriptor::CPPTYPE_STRING: {
            // Multibyte UTF-8 plus the counter, so every string differs from the others and
            // carries non-ASCII bytes.
            const std::string value = "名字·" + std::to_string(n);
            repeated ? reflection->AddString(message, field, value) : reflection->SetString(message, field, value);
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            // Both calls create the sub-message and mark it present, even if its fill adds
            // nothing.
            Message* sub =
                repeated ? reflection->AddMessage(message, field) : reflection->MutableMessage(message, field);
            fill(sub, depth + 1);
            break;
        }
        default:
            // Unsigned, float, double and enum fields are not handled; a schema field of any of
            // those types fails the test instead of being skipped.
            ADD_FAILURE() << "unexpected field type " << field->full_name();
        }
    }

    int m_counter = 0;
};

} // namespace

TEST(ProtoRoundTrip, EveryClassSurvivesSerialiseAndParse)
{
    const auto types = prototest::allMessageTypes();
    // Pins the number of types found, so adding or removing a message in the schema files requires
    // changing this count.
    ASSERT_EQ(types.size(), 322u + 8u); // top-level and nested messages of the manifest
    for (const Descriptor* type : types) {
        SCOPED_TRACE(type->full_name());
        auto original = prototest::newMessage(type->full_name());
        ASSERT_NE(original, nullptr);
        Filler().fill(original.get(), 0);
        // Fails if the depth cut-off left a required field unset anywhere in the tree.
        ASSERT_TRUE(original->IsInitialized()) << original->InitializationErrorString();

        std::string bytes;
        ASSERT_TRUE(original->SerializeToString(&bytes));
        auto parsed = prototest::newMessage(type->full_name());
        ASSERT_TRUE(parsed->ParseFromString(bytes));
        // Equals also compares which fields are present, so a field that is set but not written
        // back would fail here.
        EXPECT_TRUE(MessageDifferencer::Equals(*original, *parsed));
    }
}

TEST(ProtoRoundTrip, MissingRequiredFieldFailsParseWithOneErrorLine)
{
    // Error lines are always read as a difference from before, so lines logged by earlier tests do
    // not matter.
    CProtobufLog::install();
    int requiredFields = 0;
    for (const Descriptor* type : prototest::allMessageTypes()) {
        auto full = prototest::newMessage(type->full_name());
        // Each type gets a new Filler, so counter values restart at 1 for every type.
        Filler().fill(full.get(), 0);
        for (int i = 0; i < type->field_count(); i++) {
            const FieldDescriptor* field = type->field(i);
            if (!field->is_required())
                continue;
            requiredFields++;
            SCOPED_TRACE(field->full_name());
            auto partial = prototest::newMessage(type->full_name());
            partial->CopyFrom(*full);
            // Only the one required field is cleared; every other field, nested ones included,
            // stays as filled.
            partial->GetReflection()->ClearField(partial.get(), field);
            std::string bytes;
            // The partial form is needed because full serialization refuses a message that is
            // missing a required field.
            ASSERT_TRUE(partial->SerializePartialToString(&bytes));

            auto parsed = prototest::newMessage(type->full_name());
            const int before = CProtobufLog::errorLines();
            // The parse reports failure but keeps everything it read, so parsed still equals
            // partial field for field.
            EXPECT_FALSE(parsed->ParseFromString(bytes));
            EXPECT_EQ(CProtobufLog::errorLines(), before + 1);
            EXPECT_FALSE(parsed->GetReflection()->HasField(*parsed, field));
            EXPECT_TRUE(MessageDifferencer::Equals(*partial, *parsed));
        }
    }
    // Counts required fields declared directly on each type. Nested types are counted as their own
    // entries in the list, so nothing is counted twice.
    EXPECT_EQ(requiredFields, 252 + 144 + 102);
}
