#pragma once
// The disc image the game gets: the player's own when the engine reads its container, else
// a plain ISO of its data track made once in the game folder (F/cache/disc/<boot digest>.iso).

#include "prepare/failure.h"

#include <string>
#include <vector>

namespace vrek::prepare {

class RunContext;

// Whether an engine that reads `extensions` (".iso", ".cue", ...; none: ".iso") takes a
// container the disc image reader names `format` ("ISO", "CUE", "CHD", ...).
bool engineReadsContainer(const std::string& format, const std::vector<std::string>& extensions);

// F/cache/disc/<digest>.iso, native form.
std::string discCopyPath(const std::string& gameFolder, const std::string& bootSha256);

// The path the game is given for request.iso: unchanged, or the plain copy, made when it is
// missing or does not hold the boot file the request names. The copy is checked for free
// space first, reports progress, stops when the run is cancelled and is checked by its boot
// file's digest before it takes its place.
bool gameDiscImage(RunContext& ctx, std::string& image, Failure& failure);

}  // namespace vrek::prepare
