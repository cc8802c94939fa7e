/*
 * Keeps one in-memory copy of each font file's bytes, shared by everyone who asks for it. A static
 * map guarded by a mutex ties each path to a stat stamp and a weak pointer. A hit needs an equal
 * stamp and a buffer that is still alive. On a miss, the map is swept: dead entries are dropped,
 * and any live buffer of the same size whose content matches the open file is shared under this
 * path too. Only when nothing matches is the file read whole.
 */
#include "platform/linux/CCFontFileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

struct FontFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // Nanosecond mtime plus size catch a rewrite in place, and device and inode catch a
    // replacement.
    timespec modified{};

    explicit FontFileStamp(const struct stat& info)
        : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim)
    {}
    bool operator==(const FontFileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

struct SharedFontFile {
    FontFileStamp stamp;
    // The map never keeps bytes alive; they go away when the last holder drops them.
    std::weak_ptr<const std::vector<unsigned char>> bytes;
};

// Reads up to `size` bytes at `offset`; false on an error or an early end.
bool readAt(int fd, unsigned char* to, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, to + done, size - done, offset + static_cast<off_t>(done));
        // An interrupted read is retried. A zero return means the file ended before `size`, for
        // example because it shrank after fstat, and counts as a failure.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether the open file holds exactly `bytes`, compared a block at a time so that no second
// copy of the file is made to find out.
bool fileHolds(int fd, const std::vector<unsigned char>& bytes)
{
    // A 150 KiB candidate is checked in three reads: 64, 64 and 22 KiB.
    constexpr size_t kBlock = 64 << 10;
    std::vector<unsigned char> block(kBlock);
    for (size_t offset = 0; offset < bytes.size(); offset += kBlock) {
        const size_t size = std::min(kBlock, bytes.size() - offset);
        if (!readAt(fd, block.data(), size, static_cast<off_t>(offset)) ||
            std::memcmp(block.data(), bytes.data() + offset, size) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<const std::vector<unsigned char>> ccSharedFontFile(const std::string& path)
{
    static std::mutex s_lock;
    static std::map<std::string, SharedFontFile> s_files;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    // FreeType reads a face's size as a signed long; no font comes near this.
    constexpr off_t kMaxFontBytes = 256 << 20;
    // Size and type come from the open descriptor, so the stamp describes the same file that is
    // later read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > kMaxFontBytes) {
        ::close(fd);
        return nullptr;
    }
    const FontFileStamp stamp(info);
    // The lock also covers the sweep and the full read, so concurrent calls run one at a time.
    std::lock_guard<std::mutex> guard(s_lock);
    const auto known = s_files.find(path);
    if (known != s_files.end() && known->second.stamp == stamp) {
        if (auto bytes = known->second.bytes.lock()) {
            ::close(fd);
            return bytes;
        }
    }
    for (auto it = s_files.begin(); it != s_files.end();) {
        auto bytes = it->second.bytes.lock();
        if (bytes == nullptr) {
            it = s_files.erase(it);
            continue;
        }
        // The size test runs before the costly content compare. This path's own entry is skipped
        // because its stamp already failed to match.
        if (it->first != path && bytes->size() == static_cast<size_t>(info.st_size) && fileHolds(fd, *bytes)) {
            ::close(fd);
            s_files.insert_or_assign(path, SharedFontFile{stamp, bytes});
            return bytes;
        }
        ++it;
    }
    auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(info.st_size));
    const bool whole = readAt(fd, bytes->data(), bytes->size(), 0);
    ::close(fd);
    if (!whole) {
        return nullptr;
    }
    // A new stamp replaces the stale entry; holders of the old bytes keep them.
    s_files.insert_or_assign(path, SharedFontFile{stamp, bytes});
    return bytes;
}

} // namespace engine
