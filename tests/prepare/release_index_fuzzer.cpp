// Release index reader under arbitrary input: the text as an index, and any JSON value
// it holds planted into every field of a right-shaped index. Nothing may throw or crash.
#include "prepare/release_index.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace {

using nlohmann::json;
using vrek::prepare::IndexChoice;

const char* const kPlatform = "linux-x86_64";

void choose(const std::string& text, const std::string& tag)
{
    IndexChoice choice;
    std::string detail;
    if (vrek::prepare::chooseRelease(text, tag, kPlatform, choice, detail))
        (void)vrek::prepare::applyChecksumList(text, choice, detail);
    else if (detail.empty())
        __builtin_trap();  // a failure always says why
}

json rightShaped(const json& value, int field)
{
    json asset = {{"name", "engine-bundle-linux-x86_64.tar.xz"},
                  {"browser_download_url", "https://dl/b"},
                  {"size", 1},
                  {"digest", "sha256:00"}};
    json release = {{"tag_name", "v1"}, {"draft", false}, {"prerelease", false}, {"assets", json::array({asset})}};
    const char* const assetKeys[] = {"name", "browser_download_url", "url", "size", "digest"};
    const char* const releaseKeys[] = {"tag_name", "draft", "prerelease", "assets"};
    if (field < 5)
        release["assets"][0][assetKeys[field]] = value;
    else if (field < 9)
        release[releaseKeys[field - 5]] = value;
    else
        release["assets"].push_back(value);
    return json::array({value, release});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    choose(text, "");
    choose(text, "v1");

    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded())
        return 0;
    for (int field = 0; field < 10; ++field) {
        const std::string shaped = rightShaped(value, field).dump();
        choose(shaped, "");
        choose(shaped, "v1");
    }
    return 0;
}
