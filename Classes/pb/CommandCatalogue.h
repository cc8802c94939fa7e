#ifndef CLASSES_PB_COMMANDCATALOGUE_H
#define CLASSES_PB_COMMANDCATALOGUE_H

#include <string>
#include <vector>

// Which message a frame body holds under each command id (requests, replies and pushes),
// so the push handler, the tools and the tests can read and write bodies by type.
struct CommandEntry {
    int commandId;
    const char* messageType; // full message name in the generated descriptor pool
};

const std::vector<CommandEntry>& commandCatalogue();

// The message type name for a command id; empty when the catalogue has none.
std::string messageTypeForCommand(int commandId);

#endif
