#ifndef TESTS_SUPPORT_COMMANDCATALOGUE_H
#define TESTS_SUPPORT_COMMANDCATALOGUE_H

#include <string>
#include <vector>

namespace testsupport {

// Which message a frame body holds under each command id (requests, replies and pushes),
// so tools and tests can read and write bodies as text.
struct CommandEntry {
    int commandId;
    const char* messageType; // full message name in the generated descriptor pool
};

const std::vector<CommandEntry>& commandCatalogue();

// The message type name for a command id; empty when the catalogue has none.
std::string messageTypeForCommand(int commandId);

} // namespace testsupport

#endif
