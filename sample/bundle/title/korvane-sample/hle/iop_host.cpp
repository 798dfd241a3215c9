// High-level glue between the engine and the sample title's recompiled sound module.
// It is compiled into the game on the player's machine and is not installed.

#include "iop_snd.h"
#include "machine.h"

namespace korvane {

std::uint32_t runIopFrame(Cpu& iop) {
    iop_snd_service(iop);
    // The module answers the main processor through its first and last registers.
    return iop.r[0] ^ iop.r[7];
}

}  // namespace korvane
