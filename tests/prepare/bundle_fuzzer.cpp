// Feeds BUNDLE.json and release indexes to their readers: arbitrary text, and documents of
// the right shape whose values were swapped for values of other types. Nothing may throw,
// crash or hang. Only readers run here: no command of the fuzzed bundle is ever started.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "prepare/archive.h"
#include "prepare/bundle.h"
#include "prepare/bundle_json.h"
#include "prepare/compile.h"
#include "prepare/install.h"
#include "prepare/link.h"
#include "prepare/manifest.h"
#include "prepare/path_bounds.h"
#include "prepare/release_index.h"
#include "prepare/steps.h"

namespace {

using nlohmann::json;
using namespace vrek::prepare;

// Values for the ${name} marks in the bundle template. ${archive} and ${objects} in its
// archive_rule have no entry here.
const Variables kVariables = {{"bundle", "/b"},   {"gen_root", "/g"}, {"obj", "/o"},         {"iso", "/d.iso"},
                              {"out", "/F/game"}, {"jobs", "2"},      {"cxx", "/c/clang++"}, {"ar", "ar"}};

// Has a section for each reader in readWholeBundle, so one changed value can reach any of them
// while the rest keeps its shape. It must remain valid JSON: mutated parses it without catching,
// and an exception there would look like a finding.
const char* kBundleTemplate = R"({
  "platform": "linux-x86_64", "build_id": "b", "vu1_aot_abi_key": "k",
  "title": {"id": "t", "binary_name": "game", "elf_sha256": "", "elf_path": "BOOT.ELF", "elf_dir": "game",
            "recomp_manifest": "${bundle}/m", "iop_manifests": {"mod": "${bundle}/i"}},
  "steps": [{"kind": "extract", "steps": [{"argv": ["${bundle}/x", "${iso}"], "cd": "${gen_root}"}]},
            {"kind": "recompile", "steps": [{"argv": ["${bundle}/r"]}]},
            {"kind": "iop_recompile", "steps": [{"argv": ["${bundle}/i"]}]}],
  "pch": {"header_text": "", "header": "${gen_root}/p.h", "source_text": "", "source": "${gen_root}/p.cpp",
          "object": "${obj}/p.pch", "command": ["${cxx}", "-x", "c++-header"]},
  "compile": {"ee": [{"source": "recompiled.cpp", "command": ["${cxx}", "-c"], "object": "${obj}/a.o"}]},
  "on_machine_sources": [{"source": "main.cpp", "command": ["${cxx}"], "object": "${obj}/m.o"}],
  "link": {"archives_on_machine": [{"archive": "${obj}/l.a", "objects": ["${obj}/a.o"]}],
           "archive_rule": [["${ar}", "rcs", "${archive}", "${objects}"]],
           "command": ["${cxx}", "-o", "${out}"]},
  "ini": {"engine.vu1_aot_pack": "p"}
})";

// Holds a draft ahead of a published release, and assets with and without a digest, with the
// address under either of two keys. Mutations thus start close to the choices chooseRelease has to
// make.
const char* kIndexTemplate = R"([
  {"tag_name": "v2", "draft": true, "assets": []},
  {"tag_name": "v1", "draft": false, "prerelease": false, "assets": [
    {"name": "engine-bundle-linux-x86_64.tar.xz", "browser_download_url": "http://h/b", "size": 10,
     "digest": "sha256:00"},
    {"name": "compiler-linux-x86_64.tar.xz", "url": "http://h/c", "size": 20},
    {"name": "SHA256SUMS", "browser_download_url": "http://h/s"}]}
])";

// Ignores every result on purpose. Each reader runs even when the one before it refused the
// bundle, so a fault in one section does not keep the others from being tried. Values that a
// failed reader left behind still go through the path checks at the end.
void readWholeBundle(const json& bundle)
{
    std::string detail;
    BundleFacts facts;
    (void)readBundleFacts(bundle, facts, detail);
    std::vector<CompileJob> jobs;
    double weights = 0;
    (void)buildJobList(bundle, kVariables, jobs, weights, detail);
    // The template has no step of kind "embedded", so in the mutation mode this one also covers a
    // kind that is not there.
    for (const char* kind : {"extract", "embedded", "recompile", "iop_recompile"}) {
        std::vector<std::vector<StepCommand>> steps;
        (void)readStepsOfKind(bundle, kind, kVariables, steps, detail);
    }
    PrecompiledHeader pch;
    bool present = false;
    (void)readPrecompiledHeader(bundle, kVariables, pch, present, detail);
    std::vector<ArchivePlan> plans;
    std::vector<std::vector<std::string>> rule;
    (void)readArchivePlans(bundle, kVariables, plans, rule, detail);
    std::vector<std::string> argv;
    (void)readLinkCommand(bundle, kVariables, argv, detail);
    InstallInputs inputs;
    (void)readIniExtras(bundle, inputs, detail);
    // The guards see every path and value the readers let through.
    for (const CompileJob& job : jobs)
        (void)resolvesInside("/F", job.object);
    for (const ArchivePlan& plan : plans)
        (void)resolvesInside("/F", plan.archive);
    (void)resolvesInside("/F", pch.header);
    (void)resolvesInside("/F/" + facts.binary_name, facts.elf_path);
    (void)holdsControlCharacter(inputs.vu1_aot_pack);
}

void readIndex(const std::string& text)
{
    // Once without a tag and once with the tag of the template's published release. The checksum
    // reader runs even if no release was chosen, and gets the same text as its list.
    for (const char* tag : {"", "v1"}) {
        IndexChoice choice;
        std::string detail;
        (void)chooseRelease(text, tag, "linux-x86_64", choice, detail);
        (void)applyChecksumList(text, choice, detail);
    }
}

// Lists the node itself and then everything below it, so the result is never empty and a remainder
// by its size is always defined. The pointers lead into the document and hold only until a node is
// replaced.
void collectNodes(json& node, std::vector<json*>& nodes)
{
    nodes.push_back(&node);
    if (node.is_structured())
        for (json& child : node)
            collectNodes(child, nodes);
}

json replacement(std::uint8_t choice)
{
    switch (choice % 10) {
    case 0:
        return nullptr;
    case 1:
        return 0;
    case 2:
        return -1.5;
    case 3:
        return "";
    case 4:
        // A known variable followed by an opening that is never closed, for the code that fills in
        // variables.
        return "${obj}${";
    case 5:
        return json::array();
    case 6:
        return json::object();
    case 7:
        return true;
    case 8:
        return json::array({1, "x", nullptr});
    default:
        // Uses keys the readers look for but with values of the wrong type, so a reader that only
        // checks for the key goes on to meet a number or an array.
        return json::object({{"argv", 1}, {"source", json::array()}});
    }
}

// Byte pairs pick a node and the value that replaces it.
json mutated(const char* templateText, const std::uint8_t* data, std::size_t size)
{
    json document = json::parse(templateText);
    // At most eight replacements. An odd byte at the end is ignored, and i + 1 < size also holds
    // for a size of 0, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
        // Collected anew each time because a replacement destroys the nodes below it. With the
        // bytes 0 and 6 the whole document becomes {}, and the next pair then has a single node to
        // pick from.
        std::vector<json*> nodes;
        collectNodes(document, nodes);
        *nodes[data[i] % nodes.size()] = replacement(data[i + 1]);
    }
    return document;
}

}  // namespace

// The first byte chooses the mode and the rest is its input: 0 for raw text, 1 for a changed
// bundle, 2 for a changed index. Input of a single byte is valid too: the text is then empty, or
// the template is used unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Must come first, since the next line reads data[0] and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode == 0) {
        json bundle;
        std::string detail;
        // Only text that parses as a bundle goes on to the bundle readers, while the index and
        // manifest readers get the raw text in any case.
        if (parseBundleText(text, bundle, detail))
            readWholeBundle(bundle);
        readIndex(text);
        (void)parseManifest(text);
    } else if (mode == 1) {
        readWholeBundle(mutated(kBundleTemplate, data + 1, size - 1));
    } else {
        // The index reader takes text, so the document is written out again. dump throws on
        // invalid UTF-8, which cannot occur here because the template and all replacements are
        // plain ASCII.
        readIndex(mutated(kIndexTemplate, data + 1, size - 1).dump());
    }
    return 0;
}
