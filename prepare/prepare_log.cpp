#include "prepare/prepare_log.h"

#include "prepare/path_text.h"
#include "prepare/pipeline_types.h"
#include "prepare/platform_files.h"

#include <cctype>
#include <filesystem>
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

bool isSchemeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
}

// A scheme (a letter, then letters, digits, "+", "." or "-") ends right before `marker`.
// The look-back stops at `floor`, the end of the text already rewritten.
bool hasSchemeBefore(const std::string& text, std::size_t marker, std::size_t floor)
{
    bool letter = false;
    for (std::size_t i = marker; i > floor && isSchemeCharacter(text[i - 1]); --i)
        letter = letter || std::isalpha(static_cast<unsigned char>(text[i - 1]));
    return letter;
}

bool endsAuthority(char c)
{
    return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
           c == '\f';
}

std::size_t authorityEnd(const std::string& text, std::size_t begin)
{
    std::size_t end = begin;
    while (end < text.size() && !endsAuthority(text[end]))
        ++end;
    return end;
}

// "user:secret" keeps the user; a user name alone is the usual way to pass a token and
// goes whole.
std::string maskedUserInfo(std::string_view userInfo)
{
    const std::size_t colon = userInfo.find(':');
    if (colon != std::string_view::npos && userInfo.substr(0, colon).find('@') == std::string_view::npos)
        return std::string(userInfo.substr(0, colon));
    return "***";
}

}  // namespace

std::string logPrefix(double seconds)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "[%8.2f] ", seconds);
    return buffer;
}

std::string withoutUrlPassword(const std::string& text)
{
    // One pass with bounded look-back: logged texts can be a megabyte long and come from
    // the network, so no backtracking matcher may see them.
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t searchFrom = 0;
    for (;;) {
        const std::size_t marker = text.find("://", searchFrom);
        if (marker == std::string::npos)
            break;
        const std::size_t authority = marker + 3;
        searchFrom = authority;
        if (!hasSchemeBefore(text, marker, copied))
            continue;
        const std::size_t end = authorityEnd(text, authority);
        const std::string_view host = std::string_view(text).substr(authority, end - authority);
        const std::size_t at = host.rfind('@');
        searchFrom = end;
        if (at == std::string_view::npos)
            continue;
        out.append(text, copied, authority - copied);
        out += maskedUserInfo(host.substr(0, at));
        copied = authority + at;  // the '@' and the host follow unchanged
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::string escapeControlCharacters(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool lineEnd = byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if ((byte >= 0x20 && byte != 0x7f) || byte == '\t' || lineEnd) {
            out += text[i];
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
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
    shortened += "... (" + std::to_string(lines.size() - kHeadLines - kTailLines) + " lines not shown) ...\n";
    for (std::size_t i = lines.size() - kTailLines; i < lines.size(); ++i)
        (shortened += lines[i]) += '\n';
    return shortened;
}

PrepareLog::PrepareLog(Listener* listener) : listener_(listener), start_(std::chrono::steady_clock::now()) {}

PrepareLog::~PrepareLog() { close(); }

bool PrepareLog::open(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(pathFromUtf8(path).parent_path(), ignored);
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

void PrepareLog::logLine(const std::string& unescaped)
{
    // Entries carry what servers, bundles and programs said; none of it may drive a terminal.
    const std::string text = escapeControlCharacters(unescaped);
    std::lock_guard lock(mutex_);
    if (file_) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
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

void PrepareLog::logCommand(const std::vector<std::string>& argv) { logLine("$ " + commandEcho(argv)); }

}  // namespace vrek::prepare
