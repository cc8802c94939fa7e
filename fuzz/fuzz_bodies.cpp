// fuzz_bodies: parseBody over every message type of the protocol's schema files. The first two
// bytes pick the type (big-endian index into the types in name order), the rest is the body.
// parseBody must read an intact body exactly as the protobuf library does, keep of a damaged one
// exactly the whole top-level fields before the fault, and read the same bytes the same way twice.
#include "FuzzSupport.h"
#include "ProtoTypes.h"

#include "pb/ParseBody.h"

#include <google/protobuf/util/message_differencer.h>

#include <cstdint>
#include <string>

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

namespace {

const char* const kTarget = "fuzz_bodies";

std::string typeIndex(size_t index)
{
    return std::string{static_cast<char>(index >> 8), static_cast<char>(index & 0xffu)};
}

bool writeSeeds(const std::string& dir)
{
    const auto& types = fuzzsupport::allMessageTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        fuzzsupport::writeSeed(dir, types[i]->full_name(), typeIndex(i) + fuzzsupport::exampleBody(types[i], 7));
    }
    return !types.empty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    fuzzsupport::silenceProtobufLog();
    if (fuzzsupport::allMessageTypes().empty()) {
        fuzzsupport::fail(kTarget, "no message types in the generated pool");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const auto& types = fuzzsupport::allMessageTypes();
    const auto* type = types[((static_cast<size_t>(data[0]) << 8) | data[1]) % types.size()];
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

    auto ours = fuzzsupport::newMessage(type);
    const BodyParseResult result = parseBody(*ours, body);
    auto library = fuzzsupport::newMessage(type);
    const bool read = library->ParsePartialFromString(body);
    if (read) {
        if (result.status == BodyParse::Damaged || result.keptBytes != body.size()) {
            fuzzsupport::fail(kTarget, type->full_name() + ": an intact body was called damaged");
        }
        if ((result.status == BodyParse::Complete) != library->IsInitialized()) {
            fuzzsupport::fail(kTarget, type->full_name() + ": required fields judged apart from the library");
        }
        if (!MessageDifferencer::Equals(*ours, *library)) {
            fuzzsupport::fail(kTarget, type->full_name() + ": an intact body read apart from the library");
        }
    } else {
        if (result.status != BodyParse::Damaged || result.keptBytes >= body.size()) {
            fuzzsupport::fail(kTarget, type->full_name() + ": a damaged body was not called damaged");
        }
        // What was kept is exactly the prefix of whole fields.
        auto prefix = fuzzsupport::newMessage(type);
        if (!prefix->ParsePartialFromArray(body.data(), static_cast<int>(result.keptBytes)) ||
            !MessageDifferencer::Equals(*ours, *prefix)) {
            fuzzsupport::fail(kTarget, type->full_name() + ": the kept fields are not the good prefix");
        }
    }
    auto again = fuzzsupport::newMessage(type);
    const BodyParseResult second = parseBody(*again, body);
    if (second.status != result.status || second.keptBytes != result.keptBytes ||
        !MessageDifferencer::Equals(*ours, *again)) {
        fuzzsupport::fail(kTarget, type->full_name() + ": the same body read twice differs");
    }
    return 0;
}
