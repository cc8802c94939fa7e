#ifndef CLASSES_MAIN_CLIENTEXIT_H
#define CLASSES_MAIN_CLIENTEXIT_H

// The one road out of the client. An exit is a request: the first status asked is kept, and the
// frame loop ends the run after the current frame; `main` then ends the director, the workers
// and the audio, and returns the status. Nothing ends the process from inside a frame, where
// the network, HTTP and audio threads still run.
class ClientExit {
public:
    static void exitWith(int status);

    // A run starts with no request (tests run the application in-process, afresh per test).
    static void reset();
    static bool isRequested();
    static int status();
};

#endif
