#ifndef CLASSES_COMMON_STORAGE_WRITABLEFOLDER_H
#define CLASSES_COMMON_STORAGE_WRITABLEFOLDER_H

#include <string>

// The folder the local stores live in, ending in "/".
std::string storageWritablePath();
void setStorageWritablePath(const std::string& path);

#endif
