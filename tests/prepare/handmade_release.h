#pragma once
// A tiny but real release made on the spot: a BUNDLE.json driving shell-script generators,
// generated C++ that the machine's clang++ compiles and links into a program printing
// "ran 42", a compiler archive wrapping clang++ and ar, a file:// release index and a disc
// image whose last 64 bytes are the game's executable. Every generator step appends its
// kind to gen/steps.order.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace vrek::prepare::testing {

struct HandmadeRelease {
    std::string root;
    std::string index;         // file:// URL of releases.json
    std::string disc;          // the right edition
    std::string otherEdition;  // same size, another executable
    std::string elfSha256;     // pinned hash of the executable
    std::string platform;      // the bundle's platform (this computer's by default)
};

// tweak edits BUNDLE.json before it is packed; setting it to null packs none.
HandmadeRelease makeHandmadeRelease(const std::string& root, const std::function<void(nlohmann::json&)>& tweak = {});

// A disc image of exactly `size` bytes ending with `executable` (when it fits).
void writeDisc(const std::string& path, std::size_t size, const std::string& executable);

}  // namespace vrek::prepare::testing
