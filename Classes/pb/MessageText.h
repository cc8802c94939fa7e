#ifndef CLASSES_PB_MESSAGETEXT_H
#define CLASSES_PB_MESSAGETEXT_H

#include <memory>
#include <string>

namespace google {
namespace protobuf {
class Descriptor;
class Message;
} // namespace protobuf
} // namespace google

// Game messages as one line of text format, and back: what transcripts, tools and test scripts
// write. Strings print as UTF-8 in double quotes; the line has no trailing blank.
std::string messageTextLine(const google::protobuf::Message& message);

// The generated type of a full message name, or of the message a command id carries; null
// when there is none.
const google::protobuf::Descriptor* findMessageType(const std::string& typeName);
const google::protobuf::Descriptor* messageTypeOfCommand(int commandId);
// An empty message of the type, or null.
std::unique_ptr<google::protobuf::Message> newMessageOf(const google::protobuf::Descriptor* type);

// Reads TEXT as the message TYPE and writes its bytes. False with a message when the text does
// not read ("cannot read the text as TYPE") or lacks a required field ("incomplete TYPE:
// missing FIELD"): the client never sends an incomplete message, so the tools write none.
bool encodeMessageText(const google::protobuf::Descriptor* type, const std::string& text, std::string& body,
                       std::string& error);

#endif
