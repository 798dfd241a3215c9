#pragma once
// Save state files: "<name>.ps2st" holds the machine; "<name>.ps2st.meta" (frame and
// wall_ms lines) and "<name>.ps2st.png" sit beside it for the launcher's list.

#include "machine.h"

#include <string>

namespace korvane {

struct SavedState {
    std::string path;
};

// Writes the picture and the metadata first and the state last, by a rename, so a
// listed state always has its companions. False with a reason on failure.
bool writeSaveState(const std::string& folder, const Machine& machine, std::string* path,
                    std::string* error);

// Refuses files that are damaged or were written by another build of the game.
bool readSaveState(const std::string& path, Machine* machine, std::string* error);

}  // namespace korvane
