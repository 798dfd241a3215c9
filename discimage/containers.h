#pragma once
// The container readers behind openDiscImage, each over a Source (a file, or memory for
// the fuzzers). Each gives null with a reason naming what is wrong.

#include "discimage/disc_image.h"
#include "discimage/source.h"

#include <memory>
#include <string>

namespace vrek::discimage {

// Sectors of `stride` bytes from `offset`, 2048 bytes of user data at `dataOffset` in each.
std::unique_ptr<DiscImage> openTrackFile(std::string format, std::shared_ptr<Source> source, std::uint64_t offset,
                                         std::uint32_t stride, std::uint32_t dataOffset, std::int64_t sectors,
                                         std::string& error);

std::unique_ptr<DiscImage> openChd(std::shared_ptr<Source> source, std::string& error);
std::unique_ptr<DiscImage> openCompressedIso(std::shared_ptr<Source> source, std::string& error);

// The CRC-16 (CCITT, initial 0xffff) CHD uses for its map and its hunks; `crc` continues
// an earlier one.
std::uint16_t crc16(const unsigned char* data, std::size_t size, std::uint16_t crc = 0xffff);

}  // namespace vrek::discimage
