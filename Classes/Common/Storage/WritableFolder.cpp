#include "Common/Storage/WritableFolder.h"

namespace {
std::string s_path = "./";
}

std::string storageWritablePath()
{
    return s_path;
}

void setStorageWritablePath(const std::string& path)
{
    s_path = path;
    if (s_path.empty() || s_path.back() != '/') {
        s_path += '/';
    }
}
