#ifndef TESTS_SUPPORT_NET_FAKESCRIPT_H
#define TESTS_SUPPORT_NET_FAKESCRIPT_H

#include "FakeGameServer.h"

#include <string>

namespace fakenet {

// Script text for the fake game server, one directive per line; kScriptHelp gives the forms
// (`on` lines with their qualifiers and actions, the login scenario, player fields, pushes on
// accept and after the login chain, chunking and header faults).
extern const char* const kScriptHelp;

// Applies the script to the server; on a bad line returns false with "line N: " and the
// reason with the expected form.
bool applyScript(const std::string& text, FakeGameServer& server, std::string& error);

} // namespace fakenet

#endif
