#include "prepare/release_index.h"

#include "prepare/platform_files.h"
#include "prepare/platform_host.h"
#include "prepare/run_context.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace vrek::prepare {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Downloaded JSON may hold anything: a field of the wrong type counts as absent.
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

std::uint64_t sizeField(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

const json* findRelease(const json& releases, const std::string& requestedTag)
{
    for (const json& release : releases) {
        if (!release.is_object() || flagField(release, "draft"))
            continue;
        if (requestedTag.empty() ? !flagField(release, "prerelease") : textField(release, "tag_name") == requestedTag)
            return &release;
    }
    return nullptr;
}

ReleaseAsset readAsset(const json& asset)
{
    ReleaseAsset read;
    read.name = textField(asset, "name");
    read.url = textField(asset, "browser_download_url");
    if (read.url.empty())
        read.url = textField(asset, "url");
    read.size = sizeField(asset, "size");
    const std::string digest = textField(asset, "digest");
    if (digest.rfind("sha256:", 0) == 0)
        read.sha256 = digest.substr(7);
    return read;
}

void readAssets(const json& release, IndexChoice& choice)
{
    const auto assets = release.find("assets");
    if (assets == release.end() || !assets->is_array())
        return;
    const std::string bundleName = choice.bundle.name;
    const std::string compilerName = choice.compiler.name;
    for (const json& asset : *assets) {
        if (!asset.is_object())
            continue;
        const ReleaseAsset read = readAsset(asset);
        if (read.name == bundleName)
            choice.bundle = read;
        else if (read.name == compilerName)
            choice.compiler = read;
        else if (read.name == "SHA256SUMS")
            choice.sums_url = read.url;
        else if (read.name == "SHA256SUMS.minisig")
            choice.sums_signature_url = read.url;
    }
}

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(space);
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(space) - begin + 1);
}

std::string effectivePlatform(const RunContext& ctx)
{
    if (!ctx.result.platform.empty())
        return ctx.result.platform;
    return ctx.request.platform.empty() ? hostPlatform() : ctx.request.platform;
}

// The checksum list, when the index's digests leave a hash missing.
void completeHashes(RunContext& ctx, IndexChoice& choice)
{
    const bool missing =
        choice.bundle.sha256.empty() || (!choice.compiler.url.empty() && choice.compiler.sha256.empty());
    if (!missing || choice.sums_url.empty())
        return;
    const std::string path = (fs::path(ctx.downloadsDir()) / ("SHA256SUMS-" + choice.tag)).string();
    std::string ignored;
    std::string sums;
    if (downloadFile(ctx, choice.sums_url, path, false, ignored, kMaxIndexBytes) && readTextFile(path, sums))
        applyChecksumList(sums, choice);
}

// The tag names folders and files under the cache; from a downloaded index it must not be
// able to name anything else.
bool isPlainName(const std::string& tag)
{
    if (tag == "." || tag == "..")
        return false;
    return tag.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// Both archives named (the compiler unless a local one is used), both with a SHA-256.
bool requireAssets(RunContext& ctx, IndexChoice& choice, std::string& detail)
{
    if (choice.bundle.url.empty()) {
        detail = "release " + choice.tag + " has no " + choice.bundle.name;
        return false;
    }
    if (choice.compiler.url.empty() && ctx.request.compiler_dir.empty()) {
        detail = "release " + choice.tag + " has no " + choice.compiler.name;
        return false;
    }
    completeHashes(ctx, choice);
    if (choice.bundle.sha256.empty()) {
        detail = "no sha256 for " + choice.bundle.name + " (asset digest or SHA256SUMS)";
        return false;
    }
    if (!choice.compiler.url.empty() && choice.compiler.sha256.empty()) {
        detail = "no sha256 for " + choice.compiler.name;
        return false;
    }
    return true;
}

std::string describeChoice(const IndexChoice& choice)
{
    std::string line =
        "release " + choice.tag + ": " + choice.bundle.name + " (" + std::to_string(choice.bundle.size) + " B) ";
    if (choice.compiler.url.empty())
        return line + "compiler: local override";
    return line + choice.compiler.name + " (" + std::to_string(choice.compiler.size) + " B)";
}

}  // namespace

std::string bundleAssetName(const std::string& platform) { return "engine-bundle-" + platform + ".tar.xz"; }

std::string compilerAssetName(const std::string& platform) { return "compiler-" + platform + ".tar.xz"; }

bool chooseRelease(const std::string& indexText, const std::string& requestedTag, const std::string& platform,
                   IndexChoice& choice, std::string& detail)
{
    choice = IndexChoice{};
    json index;
    try {
        index = json::parse(indexText);
    } catch (const std::exception& error) {
        detail = std::string("release index is not JSON: ") + error.what();
        return false;
    }
    if (index.is_object())
        index = json::array({std::move(index)});
    const json* release = index.is_array() ? findRelease(index, requestedTag) : nullptr;
    if (!release) {
        detail = requestedTag.empty() ? "no release in the index" : "release " + requestedTag + " not in the index";
        return false;
    }
    choice.tag = textField(*release, "tag_name");
    choice.bundle.name = bundleAssetName(platform);
    choice.compiler.name = compilerAssetName(platform);
    readAssets(*release, choice);
    return true;
}

void applyChecksumList(const std::string& sumsText, IndexChoice& choice)
{
    std::istringstream lines(sumsText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string hash;
        if (!(fields >> hash))
            continue;
        std::string name;
        std::getline(fields, name);
        name = trimmed(name);
        if (!name.empty() && name.front() == '*')
            name.erase(0, 1);
        if (name.empty())
            continue;
        if (name == choice.bundle.name)
            choice.bundle.sha256 = hash;
        else if (name == choice.compiler.name)
            choice.compiler.sha256 = hash;
    }
}

bool readReleaseIndex(RunContext& ctx, ReleaseAsset& bundle, ReleaseAsset& compiler, std::string& detail,
                      IndexChoice* chosen)
{
    const std::string indexPath = (fs::path(ctx.downloadsDir()) / "releases.json").string();
    if (!downloadFile(ctx, ctx.request.index_url, indexPath, false, detail, kMaxIndexBytes))
        return false;
    std::string text;
    if (!readTextFile(indexPath, text)) {
        detail = "cannot read the release index";
        return false;
    }
    IndexChoice choice;
    if (!chooseRelease(text, ctx.request.release_tag, effectivePlatform(ctx), choice, detail))
        return false;
    if (!isPlainName(choice.tag)) {
        detail = "release tag " + choice.tag + " is not a plain name";
        return false;
    }
    ctx.result.release_tag = choice.tag;
    if (!requireAssets(ctx, choice, detail))
        return false;
    ctx.log.logLine(describeChoice(choice));
    bundle = choice.bundle;
    compiler = choice.compiler;
    if (chosen)
        *chosen = choice;
    return true;
}

}  // namespace vrek::prepare
