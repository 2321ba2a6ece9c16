#pragma once
// A small tmpfs of a test's own, to fill up or make read-only under a running
// game; unmounted when the test ends. Mounting needs the right to: a test
// without it is skipped with `why`.

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

struct SmallDisk {
    std::filesystem::path at;
    bool mounted = false;
    std::string why;
    explicit SmallDisk(std::filesystem::path where, const char* size = "size=1m") : at(std::move(where)) {
        std::filesystem::create_directories(at);
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, size) == 0;
        if (!mounted) why = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Leaves `pages` pages free, in the file "filler".
    void fill(size_t pages) const {
        struct statvfs s {};
        ::statvfs(at.c_str(), &s);
        const size_t free = static_cast<size_t>(s.f_bavail) * s.f_frsize;
        const size_t keep = pages * static_cast<size_t>(s.f_frsize);
        std::ofstream out(at / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (size_t n = 0; n + keep < free; n += block.size()) {
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), free - keep - n)));
        }
    }
    void unfill() const {
        std::error_code ec;
        std::filesystem::remove(at / "filler", ec);
    }
    // Read-only or writable again; false when the remount is refused.
    bool readOnly(bool on) const {
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount("tmpfs", at.c_str(), "tmpfs", flags, nullptr) == 0;
    }
};

}  // namespace testing_support
