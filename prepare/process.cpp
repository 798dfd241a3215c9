#include "prepare/process.h"

namespace vrek::prepare {

namespace {

bool needsWindowsQuotes(const std::string& argument)
{
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

} // namespace

std::string withoutFinalLineBreaks(const std::string& output)
{
    const std::size_t end = output.find_last_not_of("\r\n");
    return end == std::string::npos ? std::string() : output.substr(0, end + 1);
}

std::string quoteWindowsArgument(const std::string& argument)
{
    if (!needsWindowsQuotes(argument))
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are only special right before a quote: double them there.
        const std::size_t copies = c == '"' ? backslashes * 2 + 1 : backslashes;
        quoted.append(copies, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string windowsCommandLine(const std::vector<std::string>& argv)
{
    std::string line;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (i)
            line += ' ';
        line += quoteWindowsArgument(argv[i]);
    }
    return line;
}

} // namespace vrek::prepare
