/*
 * Helpers shared by the protobuf tests: readTable loads tab-separated fixture files from
 * PROTOCOL_FIXTURE_DIR, hexToBytes and bytesToHex convert between hex text and raw bytes, and
 * newMessage and allMessageTypes search the generated descriptor pool. Both pool searches call
 * protocolSchemaFiles() first. allMessageTypes visits the files it returns in order, adding each
 * top-level message and then its nested types depth-first.
 */
#include "ProtoTestSupport.h"

#include "pb/ProtocolSchemas.h"

#include <google/protobuf/message.h>

#include <fstream>
#include <stdexcept>

namespace prototest {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::MessageFactory;

std::vector<std::vector<std::string>> readTable(const std::string& fileName)
{
    std::ifstream in(std::string(PROTOCOL_FIXTURE_DIR) + "/" + fileName);
    // A missing fixture throws instead of yielding an empty table, so a test cannot pass by
    // reading zero rows.
    if (!in)
        throw std::runtime_error("missing fixture " + fileName);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the first column marks a comment, so a line with spaces before '#' is kept
        // as data.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type tab = line.find('\t', start);
            // Every tab ends a cell, so "a\t\tb" gives "a", "" and "b", and a trailing tab adds a
            // final empty cell.
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::string hexToBytes(const std::string& hex)
{
    std::string out;
    // Reads two digits at a time, so an odd trailing digit is dropped: "abc" gives the single byte
    // 0xab.
    for (std::string::size_type i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string bytesToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        // Iterating as unsigned char keeps c >> 4 within 0..15 for bytes above 0x7f, and the
        // output is always lowercase: byte 0xAC gives "ac".
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::unique_ptr<google::protobuf::Message> newMessage(const std::string& typeName)
{
    protocolSchemaFiles();
    const Descriptor* type = DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    // An unknown name gives null rather than throwing, so callers must check the result.
    if (!type)
        return nullptr;
    const google::protobuf::Message* prototype = MessageFactory::generated_factory()->GetPrototype(type);
    return std::unique_ptr<google::protobuf::Message>(prototype ? prototype->New() : nullptr);
}

namespace {

void addWithNested(const Descriptor* type, std::vector<const Descriptor*>& out)
{
    // Pre-order: the parent comes before its nested types.
    out.push_back(type);
    for (int i = 0; i < type->nested_type_count(); i++)
        addWithNested(type->nested_type(i), out);
}

} // namespace

std::vector<const Descriptor*> allMessageTypes()
{
    std::vector<const Descriptor*> types;
    for (const std::string& name : protocolSchemaFiles()) {
        const google::protobuf::FileDescriptor* file = DescriptorPool::generated_pool()->FindFileByName(name);
        if (!file)
            continue;
        for (int i = 0; i < file->message_type_count(); i++)
            addWithNested(file->message_type(i), types);
    }
    return types;
}

} // namespace prototest
