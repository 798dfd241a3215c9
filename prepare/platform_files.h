#pragma once
// Small file helpers. Paths are UTF-8 texts; they reach the system intact (UTF-16 on
// Windows), and descriptors opened here never leak into child processes.

#include <cstdio>
#include <string>

namespace vrek::prepare {

// fopen for a UTF-8 path, not inherited by children. Modes as fopen's ("rb", "wb", "ab").
std::FILE* openFile(const std::string& path, const char* mode);

// The whole file; false when it cannot be opened or read (a folder, for example).
bool readTextFile(const std::string& path, std::string& text);
// Replaces the file's content; false when it cannot be written completely.
bool writeTextFile(const std::string& path, const std::string& text);

// Replaces the file whole: written to a temporary file beside it, every write, the flush to
// disk and the close checked, then renamed over it. On any failure the old file stays exactly
// as it was and detail holds the system's reason ("No space left on device").
bool replaceFileWhole(const std::string& path, const std::string& text, std::string& detail);

// The system's text for an errno value; unlike strerror, safe from any thread.
std::string systemErrorText(int code);

#if defined(_WIN32)
std::wstring widenUtf8(const std::string& text);
#endif

}  // namespace vrek::prepare
