#include "runners/file_copy.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace vrek::launcher {

bool copyFileReplacing(const QString& source, const QString& target)
{
    namespace fs = std::filesystem;
    const fs::path from = QFile::encodeName(source).toStdString();
    const fs::path to = QFile::encodeName(target).toStdString();
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // Removing first rather than overwriting: a running or read-only old file must not
    // block the new one, and the new file gets the source's permissions.
    fs::remove(to, error);
    error.clear();
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

}  // namespace vrek::launcher
