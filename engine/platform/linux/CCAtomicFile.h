#ifndef ENGINE_PLATFORM_LINUX_CCATOMICFILE_H
#define ENGINE_PLATFORM_LINUX_CCATOMICFILE_H

#include <sys/types.h>

#include <string>

namespace engine {

// Writes data to a temporary file in the target's folder, syncs it, gives it `mode` and
// renames it over the target. On any failure the old file stays as it was.
bool ccWriteFileAtomically(const std::string& path, const std::string& data, mode_t mode);

// Creates the folder and its missing parents (mode 0700 for new ones); true when it exists after.
bool ccMakeFolders(const std::string& folder);

} // namespace engine

#endif
