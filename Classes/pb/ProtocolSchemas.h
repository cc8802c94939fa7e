#ifndef CLASSES_PB_PROTOCOLSCHEMAS_H
#define CLASSES_PB_PROTOCOLSCHEMAS_H

#include <string>
#include <vector>

// Bare names of every schema file compiled into the protocol library, in name order.
// Calling it also links every schema's generated code into the program, so each file is
// in the generated descriptor pool even when no code names one of its messages.
std::vector<std::string> protocolSchemaFiles();

#endif
