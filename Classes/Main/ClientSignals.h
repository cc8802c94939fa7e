#ifndef CLASSES_MAIN_CLIENTSIGNALS_H
#define CLASSES_MAIN_CLIENTSIGNALS_H

// The signals that are no crash. main's first line ignores SIGPIPE: a write to a closed
// socket or pipe then fails with EPIPE instead of ending the client.
void ignoreBrokenPipe();

// Headless runs: SIGINT and SIGTERM only set a flag, which the frame loop reads and answers
// with the quit path (reminder, settings flushed, exit 0). A window run leaves these signals to
// the window system, which turns them into a window close.
void installQuitRequestHandlers();
bool isQuitRequested();
// The signal that asked, 0 when none.
int quitRequestSignal();

#endif
