#pragma once
// A real small tmpfs mounted for one test, so that writes meet a genuinely full disk
// (ENOSPC). Mounting needs root (CI runs as root); elsewhere the caller skips its rows.

#include <filesystem>
#include <string>

#include <sys/mount.h>

namespace vrek::prepare::testing {

class SmallDisk {
public:
    SmallDisk(const std::string& folder, const std::string& size) : folder_(folder)
    {
        std::filesystem::create_directories(folder);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

inline const char* kCannotMount =
    "cannot mount a small tmpfs here (needs root and mount rights): full-disk rows skipped";

}  // namespace vrek::prepare::testing
