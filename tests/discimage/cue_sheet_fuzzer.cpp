// Any bytes as a cue sheet: parsed and placed without a crash, a hang or a huge allocation.
#include "discimage/cue_sheet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vrek::discimage;
    CueSheet sheet;
    DataTrackPlace place;
    std::string error;
    if (parseCueSheet(std::string_view(reinterpret_cast<const char*>(data), size), sheet, error))
        placeDataTrack(sheet, place, error);
    return 0;
}
