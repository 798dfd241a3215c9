/*
 * Reads a file whole under a size limit, creates folders, and replaces a file by writing beside it
 * and renaming. Failures come back as false with a reason in *error, which must not be null.
 */
#include "file_io.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace vrek::sample {

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::uint64_t maxSize,
                   std::string* error) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        *error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    // Checked before the buffer is resized, so an oversized file costs no memory.
    if (size > maxSize) {
        *error = path + " is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes->resize(size);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), std::streamsize(size))) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

bool makeFolders(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        *error = "cannot create " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error) {
    fs::path target(path);
    if (target.has_parent_path() && !makeFolders(target.parent_path().string(), error))
        return false;
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), std::streamsize(content.size()));
        // Closing flushes the buffer, so a full disk shows in the stream state tested next and not
        // after the rename.
        out.close();
        if (!out) {
            *error = "cannot write " + temporary;
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    // The temporary file lies in the target's own folder, so this normally stays within one file
    // system.
    fs::rename(temporary, target, ec);
    if (ec) {
        *error = "cannot place " + path + ": " + ec.message();
        // The message is built first because this call overwrites ec.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace vrek::sample
