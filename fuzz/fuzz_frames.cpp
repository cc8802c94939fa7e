// fuzz_frames: the game connection's stream parser fed the input in chunks whose sizes come from
// the input's tail. Every frame must come out the same whichever way the bytes were cut (and as
// one chunk), bodies never pass the receive cap, a frame built again from what was accepted reads
// back the same, and each accepted body goes through parseBody of its command's message type,
// twice, with the same result.
#include "FuzzSupport.h"
#include "ProtoTypes.h"

#include "NetworkFrame.h"
#include "pb/CommandCatalogue.h"
#include "pb/ParseBody.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <google/protobuf/util/message_differencer.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using google::protobuf::util::MessageDifferencer;

namespace {

const char* const kTarget = "fuzz_frames";

using Frames = std::vector<std::pair<int, std::string>>;

struct Outcome {
    Frames frames;
    ParseResult result = ParseResult::Consumed;
    int missing = 0;
};

Outcome parseChunks(const std::vector<std::string>& chunks)
{
    Outcome outcome;
    NetworkStreamParser parser;
    for (const std::string& chunk : chunks) {
        outcome.result =
            parser.feed(chunk.data(), static_cast<int>(chunk.size()), [&](int command, const std::string& body) {
                outcome.frames.emplace_back(command, body);
                return true;
            });
        if (outcome.result != ParseResult::Consumed) {
            break;
        }
    }
    outcome.missing = parser.missing();
    return outcome;
}

std::string frameBytes(int command, const std::string& body)
{
    NetworkPackagePtr frame = buildNetworkFrame(command, body);
    return std::string(frame->getData(), static_cast<size_t>(frame->getDataSize()));
}

bool writeSeeds(const std::string& dir)
{
    const auto& catalogue = commandCatalogue();
    // A few frames per seed, then chunk sizes for the tail.
    for (size_t i = 0; i < catalogue.size(); i += 3) {
        std::string stream;
        for (size_t j = i; j < i + 3 && j < catalogue.size(); ++j) {
            const auto* type = fuzzsupport::messageTypeNamed(catalogue[j].messageType);
            if (type != nullptr) {
                stream += frameBytes(catalogue[j].commandId, fuzzsupport::exampleBody(type, static_cast<unsigned>(j)));
            }
        }
        const std::string tail = {'\x05', '\x00', '\x40', '\x00', '\x0c', '\x00', '\x01', '\x00'};
        fuzzsupport::writeSeed(dir, "frames_" + std::to_string(catalogue[i].commandId), stream + tail);
    }
    return !catalogue.empty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    fuzzsupport::silenceProtobufLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<std::string> chunks;
    std::string whole;
    while (input.remaining_bytes() > 0) {
        const size_t length = input.ConsumeIntegralInRange<size_t>(1, 4096);
        chunks.push_back(input.ConsumeBytesAsString(length));
        whole += chunks.back();
    }
    const Outcome cut = parseChunks(chunks);
    const Outcome single = parseChunks({whole});
    if (cut.frames != single.frames || cut.result != single.result || cut.missing != single.missing) {
        fuzzsupport::fail(kTarget, "the frames depend on where the bytes were cut");
    }
    for (const auto& [command, body] : cut.frames) {
        if (body.size() > kMaxFrameBodyLength) {
            fuzzsupport::fail(kTarget, "a body past the receive cap was accepted");
        }
        const Outcome again = parseChunks({frameBytes(command, body)});
        if (again.frames.size() != 1 || again.frames[0].first != command || again.frames[0].second != body ||
            again.missing != 0) {
            fuzzsupport::fail(kTarget, "an accepted frame built again reads back otherwise");
        }
        const std::string typeName = messageTypeForCommand(command);
        const auto* type = typeName.empty() ? nullptr : fuzzsupport::messageTypeNamed(typeName);
        if (type == nullptr) {
            continue;
        }
        auto first = fuzzsupport::newMessage(type);
        auto second = fuzzsupport::newMessage(type);
        const BodyParseResult a = parseBody(*first, body);
        const BodyParseResult b = parseBody(*second, body);
        if (a.status != b.status || a.keptBytes != b.keptBytes || !MessageDifferencer::Equals(*first, *second)) {
            fuzzsupport::fail(kTarget, "an accepted frame decodes differently twice");
        }
    }
    // A refused stream stops at a header that announced too much.
    if (cut.result == ParseResult::BadLength) {
        size_t at = 0;
        for (const auto& frame : cut.frames) {
            at += kFrameHeaderSize + frame.second.size();
        }
        if (whole.size() < at + kFrameHeaderSize ||
            readBigEndian32(reinterpret_cast<const unsigned char*>(whole.data()) + at + 8) <= kMaxFrameBodyLength) {
            fuzzsupport::fail(kTarget, "a stream was refused without a header past the cap");
        }
    }
    return 0;
}
