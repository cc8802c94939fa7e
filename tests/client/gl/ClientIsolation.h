#pragma once
// What keeps the tests of this program apart: every test starts from the same client state,
// whichever fixture it uses and whatever ran before it in the process. ClientIsolation.cpp
// installs both resets for every test; fixtures need not call them.

namespace clienttest {

// The client's process-wide state that needs no director, each through its own reset: the
// stores, the badges, the runtime facts, the rule tables (read again from the next tree) and
// the stores' binding to them, the local database handle, an exit request and the page loaders
// (stand-ins give way to the game's own). Runs before every test.
void resetClientState();

// The same, after what the scene holds has gone: a session still logged in is logged off, the
// pages leave (withdrawing their listeners from the network centre and the bus), the network
// centre is disconnected and back on its own clock, and the controllers that run on the
// director's timers are purged. Runs as every test's engine teardown begins, while the director
// and its scene still live.
void endClientSession();

} // namespace clienttest
