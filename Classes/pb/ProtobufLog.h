#ifndef CLASSES_PB_PROTOBUFLOG_H
#define CLASSES_PB_PROTOBUFLOG_H

// Routes the protobuf library's log lines (for example "Can't parse message of type ...
// because it is missing required fields") to the engine log, and counts ERROR lines.
class CProtobufLog {
public:
    // Installs the handler; installing again changes nothing.
    static void install();
    // ERROR (and worse) lines seen since start-up.
    static int errorLines();
};

#endif
