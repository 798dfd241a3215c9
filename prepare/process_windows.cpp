// The Windows child-process layer: CreateProcessW with an explicit inherited-handle list,
// so only the null input and the output pipe (or our own streams) reach the child.
#if defined(_WIN32)

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "prepare/platform_files.h"
#include "prepare/process.h"
#include "prepare/process_platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace vrek::prepare::platform {

namespace {

constexpr DWORD kReadBlock = 4096;

// `length` counts UTF-16 units without a terminator. The first call measures and the second fills;
// a failed measurement gives an empty string.
std::string narrow(const wchar_t* wide, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string systemErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? narrow(text, int(length)) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages end in a full stop and a line break, which would spoil the one-line "cannot
    // enter" text built from them.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// Sole owner of one handle. Both null and INVALID_HANDLE_VALUE count as empty, since CreateFileW
// reports failure with the latter and other calls use null.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Lets a system call write the handle in place. Use it on an empty Handle only: a handle
    // already held would be overwritten without being closed.
    HANDLE* out() { return &handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    void reset()
    {
        if (valid())
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

// An inheritable copy of one of our standard handles (none when we have no console).
void inheritableCopy(DWORD which, Handle& copy)
{
    const HANDLE own = GetStdHandle(which);
    // `copy` then stays null, and spawnAndWait leaves that stream out of the inherited handles.
    if (!own || own == INVALID_HANDLE_VALUE)
        return;
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), copy.out(), 0, TRUE, DUPLICATE_SAME_ACCESS);
}

// Attribute list that limits what a child inherits to the given handles. The list keeps a pointer
// into handles_ instead of a copy, so this object must live until CreateProcessW has returned.
class HandleList {
public:
    explicit HandleList(std::vector<HANDLE> handles) : handles_(std::move(handles))
    {
        SIZE_T size = 0;
        // This call is expected to fail; it is made for the buffer size it reports in `size`.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        ok_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
              UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                        handles_.size() * sizeof(HANDLE), nullptr, nullptr);
    }
    ~HandleList()
    {
        if (list_)
            DeleteProcThreadAttributeList(list_);
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    bool ok() const { return ok_; }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<HANDLE> handles_;
    std::vector<char> buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    bool ok_ = false;
};

void readAll(HANDLE pipe, std::string& output)
{
    char block[kReadBlock];
    DWORD read = 0;
    // ReadFile fails with a broken pipe once the last write end is closed, which is the normal end
    // here. A grandchild that still holds the write end therefore keeps this loop waiting.
    while (ReadFile(pipe, block, kReadBlock, &read, nullptr) && read > 0)
        output.append(block, read);
}

int waitForExit(HANDLE process)
{
    WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    if (!GetExitCodeProcess(process, &status))
        return -2;
    // 0xC0000000 and above: an unhandled exception (an access violation, say).
    if (status >= 0xC0000000u)
        return -2;
    // Keeps the result within 0 to 255, clear of the negative codes: an exit status of 259 comes
    // back as 3.
    return int(status & 0xff);
}

// Ends the child when `stop` is set; our handle keeps the process from being reused.
class StopWatch {
public:
    StopWatch(HANDLE process, const std::atomic<bool>* stop) : process_(process), stop_(stop)
    {
        if (!stop_)
            return;
        try {
            thread_ = std::thread([this] { watch(); });
        } catch (...) {
            // Without a thread the child simply runs to its end.
        }
    }
    ~StopWatch()
    {
        // Set before the join, so that a watcher still waiting leaves its loop after at most one
        // 100 ms wait.
        done_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

private:
    void watch()
    {
        while (!done_.load()) {
            if (stop_->load()) {
                // The status 1 does not reach the caller, because spawnAndWait reports -2 whenever
                // `stop` is set.
                TerminateProcess(process_, 1);
                return;
            }
            // Serves as both the pause between two looks at `stop` and the check for the child's
            // own end, so the thread finishes soon after the child.
            if (WaitForSingleObject(process_, 100) == WAIT_OBJECT_0)
                return;
        }
    }

    HANDLE process_;
    const std::atomic<bool>* stop_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// CreateProcessW's block: NUL-terminated UTF-16 entries, then one more NUL.
std::wstring environmentBlock(const std::vector<std::string>& entries)
{
    std::wstring block;
    for (const std::string& entry : entries) {
        block += widenUtf8(entry);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

}  // namespace

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> entries;
    wchar_t* strings = GetEnvironmentStringsW();
    if (!strings)
        return entries;
    // The entries lie one after another, each ended by a NUL, and an empty one closes the block;
    // the + 1 steps over the terminator.
    for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
        // Entries such as "=C:=C:\\" keep the drives' current folders, not variables.
        if (*entry != L'=')
            entries.push_back(narrow(entry, int(wcslen(entry))));
    }
    FreeEnvironmentStringsW(strings);
    return entries;
}

bool canEnterFolder(const std::string& folder, std::string& error)
{
    const DWORD attributes = GetFileAttributesW(widenUtf8(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = systemErrorText(GetLastError());
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // No system call has failed at this point, so the error code is supplied by hand to get a
        // matching text.
        error = systemErrorText(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

int spawnAndWait(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
                 std::string* output, const std::atomic<bool>* stop, const ChildEnvironment* environment)
{
    const std::wstring folder = widenUtf8(workingFolder);

    // Handles named in the child's handle list must be inheritable themselves, so the null input
    // and the pipe are created that way.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle nullInput(
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nullInput.valid())
        return -1;
    Handle readEnd, writeEnd, ownOutput, ownError;
    if (output) {
        if (!CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0))
            return -1;
        // The handle list covers this child only; clearing the flag also keeps the read end from
        // children started elsewhere in the launcher with plain inheritance.
        SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);  // ours alone
    } else {
        inheritableCopy(STD_OUTPUT_HANDLE, ownOutput);
        inheritableCopy(STD_ERROR_HANDLE, ownError);
    }
    const HANDLE childOutput = output ? writeEnd.get() : ownOutput.get();
    const HANDLE childError = output ? writeEnd.get() : ownError.get();

    std::vector<HANDLE> inherited = {nullInput.get()};
    // With captured output both streams are the same pipe handle, which must be listed once: the
    // list is then the null input and the pipe. Missing standard handles are null and are skipped.
    for (const HANDLE handle : {childOutput, childError})
        if (handle && std::find(inherited.begin(), inherited.end(), handle) == inherited.end())
            inherited.push_back(handle);
    HandleList handleList(inherited);
    if (!handleList.ok())
        return -1;

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nullInput.get();
    startup.StartupInfo.hStdOutput = childOutput;
    startup.StartupInfo.hStdError = childError;
    startup.lpAttributeList = handleList.get();

    // Without an application name the system searches the usual folders and PATH.
    const std::wstring application = searchPath ? std::wstring() : widenUtf8(argv.front());
    // Not const, because CreateProcessW may write into the command line buffer.
    std::wstring commandLine = widenUtf8(windowsCommandLine(argv));
    std::wstring block;
    if (environment)
        block = environmentBlock(childEnvironmentEntries(currentEnvironment(), *environment, true));
    PROCESS_INFORMATION process{};
    // The handle list takes effect only with inheritance switched on (TRUE) and
    // EXTENDED_STARTUPINFO_PRESENT set. CREATE_UNICODE_ENVIRONMENT tells the system that the block
    // is UTF-16; a null block passes on our own environment.
    const BOOL started =
        CreateProcessW(searchPath ? nullptr : application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                       environment ? block.data() : nullptr, folder.empty() ? nullptr : folder.c_str(),
                       &startup.StartupInfo, &process);
    // The child holds its own copies now; ours would keep the pipe from ending.
    writeEnd.reset();
    nullInput.reset();
    ownOutput.reset();
    ownError.reset();
    if (!started)
        return -1;
    Handle processHandle(process.hProcess);
    CloseHandle(process.hThread);

    // Must be running before readAll, which blocks until the pipe ends: killing the child is what
    // releases it. Declared after processHandle, it is destroyed first, so the thread is joined
    // before the handle it uses is closed.
    const StopWatch watch(processHandle.get(), stop);
    if (output)
        readAll(readEnd.get(), *output);
    const int code = waitForExit(processHandle.get());
    // Reads `stop` again after the wait, so a child that ended by itself is also reported as -2 if
    // `stop` has been set by then.
    return stop && stop->load() ? -2 : code;
}

}  // namespace vrek::prepare::platform

#endif
