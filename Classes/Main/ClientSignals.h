#ifndef CLASSES_MAIN_CLIENTSIGNALS_H
#define CLASSES_MAIN_CLIENTSIGNALS_H

// The signals that are no crash. main's first line ignores SIGPIPE: a write to a closed
// socket or pipe then fails with EPIPE instead of ending the client.
void ignoreBrokenPipe();

// SIGINT and SIGTERM only set a flag, which the driver reads on its next pass and answers with
// the quit path (reminder, settings flushed, exit 0); a window run's loop ends on the window
// close the launcher then posts.
void installQuitRequestHandlers();
bool isQuitRequested();
// The signal that asked, 0 when none.
int quitRequestSignal();

#endif
