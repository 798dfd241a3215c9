#pragma once
// The emulated machine: the main processor runs the recompiled game code, the I/O
// processor runs its recompiled module through the title's HLE glue, once a frame.

#include "korvane_runtime.h"

#include <cstdint>
#include <vector>

namespace korvane {

struct Machine {
    std::uint64_t frame = 0;
    Cpu ee;
    Cpu iop;
};

// Defined by the title's hle/iop_host.cpp; returns the value the IOP posts back.
std::uint32_t runIopFrame(Cpu& iop);

void resetMachine(Machine& machine);
void runFrame(Machine& machine);
std::uint64_t machineDigest(const Machine& machine);

// An RGB picture of the scratch memory, for the save state's thumbnail.
std::vector<std::uint8_t> renderPicture(const Machine& machine, int width, int height);

}  // namespace korvane
