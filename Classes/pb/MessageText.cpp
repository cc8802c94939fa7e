/*
 * Converts game messages between protobuf text format and wire bytes. Names resolve to descriptors
 * in the generated pool, and descriptors give empty prototypes. Encoding parses text into such a
 * message, checks its required fields and serializes it. Parser complaints go to a collector
 * instead of the library log.
 */
#include "pb/MessageText.h"

#include "pb/CommandCatalogue.h"
#include "pb/ProtocolSchemas.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/text_format.h>

namespace {

// Keeps the parser's first complaint for the caller instead of the library's log.
class FirstError : public google::protobuf::io::ErrorCollector {
public:
    void AddError(int line, int column, const std::string& message) override
    {
        // Only the first error is kept; the collector reports line and column from zero, hence the
        // plus one.
        if (text.empty()) {
            text = std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
        }
    }
    std::string text;
};

} // namespace

std::string messageTextLine(const google::protobuf::Message& message)
{
    google::protobuf::TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.SetUseUtf8StringEscaping(true);
    std::string text;
    printer.PrintToString(message, &text);
    // Single-line mode ends each field with a space, so the printed text carries a trailing one;
    // trimming gives the documented line.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

const google::protobuf::Descriptor* findMessageType(const std::string& typeName)
{
    // An empty name, as messageTypeForCommand gives for an unknown id, yields null without a
    // lookup.
    if (typeName.empty()) {
        return nullptr;
    }
    // Names every schema file, so all of them are in the generated pool.
    protocolSchemaFiles();
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
}

const google::protobuf::Descriptor* messageTypeOfCommand(int commandId)
{
    return findMessageType(messageTypeForCommand(commandId));
}

std::unique_ptr<google::protobuf::Message> newMessageOf(const google::protobuf::Descriptor* type)
{
    if (type == nullptr) {
        return nullptr;
    }
    const google::protobuf::Message* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    // New() on the prototype gives a fresh empty message, owned from here by the unique_ptr.
    return std::unique_ptr<google::protobuf::Message>(prototype != nullptr ? prototype->New() : nullptr);
}

bool encodeMessageText(const google::protobuf::Descriptor* type, const std::string& text, std::string& body,
                       std::string& error)
{
    std::unique_ptr<google::protobuf::Message> message = newMessageOf(type);
    if (!message) {
        error = "no message type";
        return false;
    }
    // Missing required fields are reported below, in the client's terms.
    google::protobuf::TextFormat::Parser parser;
    // Partial messages parse, so that IsInitialized below can name the missing fields instead of
    // failing the parse with no detail.
    parser.AllowPartialMessage(true);
    FirstError first;
    parser.RecordErrorsTo(&first);
    if (!parser.ParseFromString(text, message.get())) {
        error = "cannot read the text as " + type->full_name() + (first.text.empty() ? "" : " (" + first.text + ")");
        return false;
    }
    if (!message->IsInitialized()) {
        error = "incomplete " + type->full_name() + ": missing " + message->InitializationErrorString();
        return false;
    }
    body = message->SerializeAsString();
    return true;
}
