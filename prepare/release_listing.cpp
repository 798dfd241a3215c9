/*
 * Reads release JSON and checksum text into plain structs. The JSON reader parses the text once,
 * then hands each release object to readRelease, which hands each asset object to readAsset. Both
 * take their fields through small helpers that test a value's type before converting it, so a
 * wrong type gives an empty, false or zero field instead of an exception. The checksum reader
 * works line by line with string streams, and no state is kept between calls.
 */
#include "prepare/release_listing.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace vrek::prepare {

using nlohmann::json;

namespace {

// The type is tested first because get throws on a mismatch; a null or a number reads as an empty
// string.
std::string textField(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flagField(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// A whole number of bytes, also when written with a fraction part or an exponent
// ("1000.0", "1e3"); a negative, fractional or too large number is none.
std::uint64_t sizeField(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>();
    // A negative integer is neither unsigned nor a float to nlohmann::json, so it ends here as 0.
    if (!it->is_number_float())
        return 0;
    const double value = it->get<double>();
    // The upper bound is 2 to the power 64, the first value that no longer fits, and converting it
    // would be undefined. 1e3 passes and gives 1000; 10.5 fails the floor test.
    if (!(value >= 0.0 && value < 18446744073709551616.0) || std::floor(value) != value)
        return 0;
    return static_cast<std::uint64_t>(value);
}

ListedAsset readAsset(const json& asset)
{
    ListedAsset read;
    read.name = textField(asset, "name");
    read.download_url = textField(asset, "browser_download_url");
    read.api_url = textField(asset, "url");
    read.size = sizeField(asset, "size");
    const std::string digest = textField(asset, "digest");
    // rfind from position 0 matches only at the start, and 7 is the prefix's length. The rest is
    // kept as written, not checked to be hex.
    if (digest.rfind("sha256:", 0) == 0)
        read.sha256 = digest.substr(7);
    return read;
}

ListedRelease readRelease(const json& release)
{
    ListedRelease read;
    read.tag = textField(release, "tag_name");
    read.draft = flagField(release, "draft");
    read.prerelease = flagField(release, "prerelease");
    const auto assets = release.find("assets");
    if (assets == release.end() || !assets->is_array())
        return read;
    for (const json& asset : *assets) {
        if (asset.is_object())
            read.assets.push_back(readAsset(asset));
    }
    return read;
}

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(space);
    // Blank text has to leave here, since substr throws when it starts at npos.
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(space) - begin + 1);
}

}  // namespace

bool readReleaseListing(const std::string& text, std::vector<ListedRelease>& releases, std::string& detail)
{
    // Cleared before parsing, so a failed call leaves no releases from an earlier one.
    releases.clear();
    json listing;
    try {
        listing = json::parse(text);
    } catch (const std::exception& error) {
        detail = std::string("release index is not JSON: ") + error.what();
        return false;
    }
    if (listing.is_object()) {
        releases.push_back(readRelease(listing));
        return true;
    }
    if (!listing.is_array())
        return true;
    for (const json& release : listing) {
        if (release.is_object())
            releases.push_back(readRelease(release));
    }
    return true;
}

std::vector<ChecksumLine> readChecksumList(const std::string& text)
{
    std::vector<ChecksumLine> list;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ChecksumLine entry;
        if (!(fields >> entry.sha256))
            continue;
        // Takes the rest of the line, so names may contain spaces. "ab12 *x.tar.xz" gives the hash
        // "ab12" and, once trimmed and without the star, the name "x.tar.xz". A line with the hash
        // alone leaves the name empty.
        std::getline(fields, entry.name);
        entry.name = trimmed(entry.name);
        if (!entry.name.empty() && entry.name.front() == '*')
            entry.name.erase(0, 1);
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace vrek::prepare
