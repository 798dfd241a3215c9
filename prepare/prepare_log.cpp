#include "prepare/prepare_log.h"

#include "prepare/pipeline_types.h"
#include "prepare/platform_files.h"

#include <filesystem>
#include <regex>
#include <system_error>

namespace vrek::prepare {

namespace {

constexpr std::size_t kMaxWholeLines = 120;
constexpr std::size_t kHeadLines = 40;
constexpr std::size_t kTailLines = 60;

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

} // namespace

std::string logPrefix(double seconds)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "[%8.2f] ", seconds);
    return buffer;
}

std::string withoutUrlPassword(const std::string& text)
{
    static const std::regex password(R"(([A-Za-z][A-Za-z0-9+.-]*://[^/?#@\s:]*):[^/?#\s]*@)");
    return std::regex_replace(text, password, "$1@");
}

std::string commandEcho(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty())
            line += ' ';
        if (argument.find(' ') != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}

std::string shortenOutput(const std::string& output)
{
    const std::vector<std::string_view> lines = splitLines(output);
    if (lines.size() <= kMaxWholeLines)
        return output;
    std::string shortened;
    for (std::size_t i = 0; i < kHeadLines; ++i)
        (shortened += lines[i]) += '\n';
    shortened += "... (" + std::to_string(lines.size() - kHeadLines - kTailLines) +
                 " lines not shown) ...\n";
    for (std::size_t i = lines.size() - kTailLines; i < lines.size(); ++i)
        (shortened += lines[i]) += '\n';
    return shortened;
}

PrepareLog::PrepareLog(Listener* listener)
    : listener_(listener), start_(std::chrono::steady_clock::now())
{
}

PrepareLog::~PrepareLog() { close(); }

bool PrepareLog::open(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = openFile(path, "ab");
    return file_ != nullptr;
}

void PrepareLog::close()
{
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

bool PrepareLog::isOpen() const
{
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

void PrepareLog::setListener(Listener* listener)
{
    std::lock_guard lock(mutex_);
    listener_ = listener;
}

void PrepareLog::setStartTime(std::chrono::steady_clock::time_point start)
{
    std::lock_guard lock(mutex_);
    start_ = start;
}

void PrepareLog::logLine(const std::string& text)
{
    std::lock_guard lock(mutex_);
    if (file_) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::string entry = logPrefix(seconds) + text + '\n';
        std::fwrite(entry.data(), 1, entry.size(), file_);
        std::fflush(file_);
    }
    if (listener_)
        listener_->logLine(text);
}

void PrepareLog::logOutput(const std::string& output)
{
    if (!output.empty())
        logLine(shortenOutput(output));
}

void PrepareLog::logCommand(const std::vector<std::string>& argv)
{
    logLine("$ " + commandEcho(argv));
}

} // namespace vrek::prepare
