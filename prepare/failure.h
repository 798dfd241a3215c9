#pragma once
// A failure as the operation that met it knows it: the kind decides what the player is
// told, the detail is free text for the log and the report. Rewording a detail must never
// change the player's message, so nothing reads the detail to choose one.

#include <string>
#include <utility>

namespace vrek::prepare {

enum class FailureKind {
    Other,         // nothing more to say: the phase's own message
    Network,       // a transfer did not complete (curl gave up)
    Corrupt,       // a downloaded file does not hash as the release lists it
    DiskFull,      // the system reported a full disk or quota, or the free-space check failed
    CannotPlace,   // a finished file could not be written or moved into the game folder
    MissingSdk,    // the toolchain found no platform SDK
    WrongEdition,  // the bundle's extract step says the disc is another edition (its exit 6)
    Bundle,        // BUNDLE.json itself is malformed: the engine's fault
    Refused,       // something the bundle holds or names was refused (a special file, a value)
};

struct Failure {
    FailureKind kind = FailureKind::Other;
    std::string detail;

    // Records both; false, so that `return failure.set(...)` ends the operation.
    bool set(FailureKind newKind, std::string newDetail)
    {
        kind = newKind;
        detail = std::move(newDetail);
        return false;
    }
    // The same for an operation that wrote `detail` itself.
    bool as(FailureKind newKind)
    {
        kind = newKind;
        return false;
    }
};

// The system's own words for a full disk or quota, as tar, the compiler, a generator or
// strerror put them. A child program says no more than this, so its output is read here,
// where its failure is met, and nowhere later.
inline bool systemSaysDiskIsFull(const std::string& text)
{
    return text.find("No space left on device") != std::string::npos ||
           text.find("Disk quota exceeded") != std::string::npos;
}

// DiskFull when the system's text says so, else `otherwise`.
inline FailureKind diskFullOr(const std::string& systemText, FailureKind otherwise = FailureKind::Other)
{
    return systemSaysDiskIsFull(systemText) ? FailureKind::DiskFull : otherwise;
}

}  // namespace vrek::prepare
