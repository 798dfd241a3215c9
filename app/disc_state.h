#pragma once

namespace vrek::launcher {

// The state of one library disc as the pages show it.
enum class DiscState {
    NotPrepared = 0,  // a folder is chosen but its game is not from this disc/version/target
    Ready = 1,
    Playing = 2,
    Missing = 3,        // not in the library, or its image is gone
    CannotPrepare = 4,  // verdict is not "supported"
    NoGameFolder = 5,
};

}  // namespace vrek::launcher
