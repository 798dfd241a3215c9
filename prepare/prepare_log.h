#pragma once
// The prepare log: F/cache/logs/prepare.log, appended, one time-stamped entry per call,
// flushed after each entry; every entry also reaches the listener's logLine.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vrek::prepare {

class Listener;

class PrepareLog {
public:
    explicit PrepareLog(Listener* listener = nullptr);
    ~PrepareLog();
    PrepareLog(const PrepareLog&) = delete;
    PrepareLog& operator=(const PrepareLog&) = delete;

    // Opens (creating parent folders) for appending. A log that cannot be opened is not an
    // error: entries then only reach the listener. Returns whether the file is open.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    void setListener(Listener* listener);
    // Time stamps count from here (steady clock); defaults to construction time.
    void setStartTime(std::chrono::steady_clock::time_point start);

    // Thread-safe. Control characters are escaped (escapeControlCharacters) in the file and
    // for the listener alike.
    void logLine(const std::string& text);
    // The shortened output as one entry; empty output logs nothing.
    void logOutput(const std::string& output);
    // "$ " + the echoed command line.
    void logCommand(const std::vector<std::string>& argv);

private:
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    Listener* listener_ = nullptr;
    std::chrono::steady_clock::time_point start_;
};

// Every control character but a tab, a line break and the carriage return of a CR LF written
// as "\x" and two hex digits ("\x1b" for ESC); everything else, backslashes too, unchanged.
std::string escapeControlCharacters(std::string_view text);
// "[%8.2f] " of the given seconds.
std::string logPrefix(double seconds);
// Arguments joined by spaces; one containing a space is put between double quotes as is.
std::string commandEcho(const std::vector<std::string>& argv);
// Every URL's password ("scheme://user:secret@host") in the text removed, as
// "scheme://user@host", and a user name alone (a token: "scheme://TOKEN@host") replaced by
// "***"; the rest unchanged. A private mirror's URLs may carry one, and error texts repeat
// URLs: logs never show it. Linear in the text's length.
std::string withoutUrlPassword(const std::string& text);
// More than 120 lines: the first 40, an omission line, the last 60. Else unchanged.
std::string shortenOutput(const std::string& output);

}  // namespace vrek::prepare
