// extract --iso IMAGE --file NAME --out PATH [--sha256 HEX] [--other-edition NAME]...
// Copies one file of the disc's root directory to PATH. With --sha256 the copy must
// hash to that value. Exit 0 on success; 6 when the disc is another edition of the
// game (the hash differs, or only a file named by --other-edition is there);
// 1 for everything else (not a disc image, file missing, truncated image, I/O).

#include "cli_args.h"
#include "file_io.h"
#include "disc_sheet.h"
#include "iso_root.h"
#include "sha256.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace vrek::sample;
namespace fs = std::filesystem;

namespace {

constexpr int kOtherEdition = 6;
constexpr int kFailure = 1;

int fail(const std::string& text) {
    std::cerr << "extract: " << text << "\n";
    return kFailure;
}

bool isSha256Hex(const std::string& text) {
    return text.size() == 64 &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

int reportMissing(const IsoRootReader& disc, const CliArgs& args) {
    for (const std::string& other : args.all("other-edition"))
        if (disc.find(other)) {
            std::cerr << "extract: no " << args.get("file") << " on the disc but " << other
                      << ": another edition of the game\n";
            return kOtherEdition;
        }
    return fail("no " + args.get("file") + " in the root directory of " + args.get("iso"));
}

int run(int argc, char** argv) {
    CliArgs args;
    std::string error;
    if (!args.parse(argc, argv, &error))
        return fail(error);
    if (!args.has("iso") || !args.has("file") || !args.has("out"))
        return fail("usage: extract --iso IMAGE --file NAME --out PATH [--sha256 HEX]");
    std::string pinned = args.get("sha256");
    if (args.has("sha256") && !isSha256Hex(pinned))
        return fail("--sha256 wants 64 lower-case hex digits");

    IsoRootReader disc;
    if (!disc.open(korvane::discDataFile(args.get("iso")), &error))
        return fail(args.get("iso") + ": " + error);
    const IsoEntry* entry = disc.find(args.get("file"));
    if (!entry)
        return reportMissing(disc, args);

    std::string out = args.get("out");
    fs::path parent = fs::path(out).parent_path();
    if (!parent.empty() && !makeFolders(parent.string(), &error))
        return fail(error);
    std::string temporary = out + ".part";
    Sha256 hash;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return fail("cannot write " + temporary);
        bool copied = disc.copyTo(*entry, file, &hash, &error);
        file.close();
        if (!copied || !file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return fail(copied ? "cannot write " + temporary : error);
        }
    }
    std::string digest = hash.finishHex();
    std::error_code ec;
    if (!pinned.empty() && digest != pinned) {
        fs::remove(temporary, ec);
        std::cerr << "extract: " << entry->name << " sha256 " << digest << " != pinned " << pinned
                  << ": not the edition this bundle was made from\n";
        return kOtherEdition;
    }
    fs::rename(temporary, out, ec);
    if (ec)
        return fail("cannot place " + out + ": " + ec.message());
    std::cout << "extracted " << entry->name << " (" << entry->size << " bytes, sha256 " << digest
              << ")\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) { return run(argc, argv); }
