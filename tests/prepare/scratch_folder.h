/*
 * Gives tests a folder of their own on disk and small helpers to fill it, read it back and put
 * scripts in it. Joining a name to a ScratchFolder gives a plain string, which is what the helpers
 * take as a path.
 */
#pragma once
// A unique temporary folder per test (tests run in parallel), removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vrek::prepare::testing {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vrek-prepare-XXXXXX").string();
        // mkdtemp writes the real name over the X's, so the pattern must be a string it can
        // change. If it fails, path_ stays empty.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // A test may have taken away its own rights to the folder, and remove_all needs them.
        // Errors are dropped because a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string readFile(const std::string& path)
{
    // A file that can't be opened reads as an empty string, so a caller can't tell it from an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void makeExecutable(const std::string& path)
{
    // Replaces the mode rather than adding to it: the result is 0750.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

// A shell script at path, made executable.
inline void writeScript(const std::string& path, const std::string& body)
{
    writeFile(path, "#!/bin/sh\n" + body);
    makeExecutable(path);
}

}  // namespace vrek::prepare::testing
