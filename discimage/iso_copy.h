#pragma once
// A plain ISO of a disc image's data track: the sectors decoded in parallel (each unit of
// the container on its own), written in order, zeros left as holes.

#include "discimage/disc_image.h"

#include <cstdint>
#include <string>

namespace vrek::discimage {

class CopyListener {
public:
    virtual ~CopyListener() = default;
    // Bytes written so far of `total`; false stops the copy.
    virtual bool copied(std::uint64_t done, std::uint64_t total) = 0;
};

// Writes every sector of `image` to `target` (made anew) with up to `threads` decoders (0:
// one per core). False with a reason when a sector does not read, the file cannot be
// written, or the listener stopped it; the target is then removed.
bool copyToIso(const DiscImage& image, const std::string& target, unsigned threads, CopyListener* listener,
               std::string& error);

}  // namespace vrek::discimage
