#ifndef TESTS_SUPPORT_NET_FAKESCRIPT_H
#define TESTS_SUPPORT_NET_FAKESCRIPT_H

#include "FakeGameServer.h"

#include <string>

namespace fakenet {

// Script text for the fake game server, one directive per line ('#' starts a comment):
//   on CMD reply ID HEX        answer a frame CMD with frame ID carrying the plain body HEX ("-" = empty)
//   on CMD raw HEX             answer with these bytes exactly as they go on the wire
//   on CMD delay MS            wait MS milliseconds before the following actions
//   on CMD ignore | close | shutdown-write | stop-reading | refuse
//   on CMD also ACTION         the login scenario's answer first, then ACTION
//   scenario login [level N] [status S] [version V]
//   player FIELD VALUE         a field of the served PlayerInfo, in text format
//   accept push ID HEX         send frame ID with body HEX whenever a connection is accepted
//   chunking whole | byte | coalesce | split-header | random SEED
//   empty-frames on|off        put a zero-length frame before every frame
//   garbled-headers on|off     send magic FF FF and reserved AB CD
extern const char* const kScriptHelp;

// Applies the script to the server; on a bad line returns false with a message naming it.
bool applyScript(const std::string& text, FakeGameServer& server, std::string& error);

} // namespace fakenet

#endif
