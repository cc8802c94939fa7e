#ifndef CLASSES_MAIN_CLIENTEXIT_H
#define CLASSES_MAIN_CLIENTEXIT_H

// The one road out of the client. Outside a driven run it ends the process with the status;
// while a driver runs, it records the first status asked and the driver ends the run at the
// end of the current frame (tests run the application in-process, afresh per test).
class ClientExit {
public:
    static void exitWith(int status);

    static void beginDrivenRun();
    static void endDrivenRun();
    static bool isRequested();
    static int status();
};

#endif
