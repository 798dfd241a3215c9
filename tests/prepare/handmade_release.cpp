/*
 * Builds a complete release under one root folder: it writes the bundle and compiler trees, packs
 * each with tar, lists both archives in releases.json and adds two disc images. The order matters,
 * because the description is edited before it is written, the trees are complete before they are
 * packed, and the archives exist before their size and digest are read. Payload files and
 * manifests come from the same table of sources, so their hashes agree.
 */
#include "tests/prepare/handmade_release.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "prepare/platform_host.h"
#include "prepare/sha256.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare::testing {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// 17 characters of prefix and 47 of filler make 64 bytes, the amount extract.sh cuts from the end
// of the disc. Change one and the other must follow.
const std::string kExecutable = std::string("KORV-BOOT-ELF-v1:") + std::string(47, 'x');

// Pairs of path below payload/ and file text. The prefix recomp/ or iop/ decides which manifest
// lists the file. The entries return 1 + 1 = 2 and 40, which the runtime adds up to 42.
const char* const kSources[][2] = {
    {"recomp/ee/recompiled.cpp", "int shard0();\nint shard1();\nint ee_entry() { return shard0() + shard1(); }\n"},
    {"recomp/ee/recompiled_shard_000.cpp", "int shard0() { return 1; }\n"},
    {"recomp/ee/recompiled_shard_001.cpp", "int shard1() { return 1; }\n"},
    {"iop/mod/mod.cpp", "int iop_entry() { return 40; }\n"},
};

// Declares both entry functions itself, so the link succeeds only when both archives supply them.
const char* kRuntime =
    "#include <cstdio>\nint ee_entry();\nint iop_entry();\n"
    "int main() { std::printf(\"ran %d\\n\", ee_entry() + iop_entry()); return 0; }\n";

// The source is a label such as gen/iop/mod/mod.cpp, while input is the path the command reads.
// The object goes into the command and into its own field from one parameter, so the two cannot
// differ.
json unit(const std::string& source, const std::string& input, const std::string& object)
{
    return {{"source", source}, {"command", {"${cxx}", "-c", input, "-o", object}}, {"object", object}};
}

// With sh -c, the first word after the script becomes $0, so the path reaches the redirection as
// one quoted word even if it holds spaces. Appending keeps the kinds in the order in which the
// steps ran.
json noteStep(const std::string& kind)
{
    return {{"argv", {"/bin/sh", "-c", "echo " + kind + " >> \"$0\"", "${gen_root}/steps.order"}}};
}

// The ${...} names stay as literal text here; nothing in this function expands them. The hash goes
// both to the title and to extract.sh, so both pin the same executable. The "prepare" step is
// /bin/false, which fails if it is ever run.
json bundleJson(const std::string& platform, const std::string& elfSha256)
{
    const std::string ee = "${gen_root}/recomp/ee/";
    // nlohmann::json reads a brace list as an object when every element is a two-item list
    // starting with a string, and as an array otherwise. A pair such as {"mod", path} inside a
    // list thus becomes a key with its value.
    return {
        {"platform", platform},
        {"build_id", "hand-build-1"},
        {"vu1_aot_abi_key", "abi-1"},
        {"title",
         {{"id", "t1"},
          {"binary_name", "korvane"},
          {"elf_sha256", elfSha256},
          {"elf_path", "BOOT.ELF"},
          {"recomp_manifest", "${bundle}/manifests/recomp.sha256"},
          {"iop_manifests", {{"mod", "${bundle}/manifests/iop_mod.sha256"}}}}},
        // Listed out of their running order (iop_recompile before recompile); each step
        // notes its kind in gen/steps.order.
        {"steps",
         json::array({
             {{"kind", "extract"},
              {"steps",
               {{{"argv",
                  {"/bin/sh", "${bundle}/tools/extract.sh", "${iso}", "${gen_root}/inputs/BOOT.ELF", elfSha256}}},
                noteStep("extract")}}},
             {{"kind", "embedded"}, {"steps", {noteStep("embedded")}}},
             {{"kind", "prepare"}, {"steps", {{{"argv", {"/bin/false"}}}}}},
             {{"kind", "iop_recompile"},
              {"steps",
               {{{"argv", {"/bin/sh", "${bundle}/tools/copy.sh", "${bundle}/payload/iop", "${gen_root}/iop"}}},
                noteStep("iop_recompile")}}},
             {{"kind", "recompile"},
              {"steps",
               {{{"argv", {"/bin/sh", "${bundle}/tools/copy.sh", "${bundle}/payload/recomp", "${gen_root}/recomp"}},
                 {"cd", "${gen_root}/recomp"}},
                noteStep("recompile")}}},
         })},
        {"pch",
         {{"header_text", "#pragma once\n#define KORV_JOBS ${jobs}\n"},
          {"header", "${gen_root}/pch/korv.h"},
          {"source", "${gen_root}/pch/korv.cpp"},
          {"object", "${obj}/pch/korv.h.pch"},
          {"command", {"${cxx}", "-x", "c++-header", "${gen_root}/pch/korv.h", "-o", "${obj}/pch/korv.h.pch"}}}},
        {"compile",
         {{"ee",
           {unit("gen/recomp/ee/recompiled.cpp", ee + "recompiled.cpp", "${obj}/ee/recompiled.o"),
            unit("gen/recomp/ee/recompiled_shard_000.cpp", ee + "recompiled_shard_000.cpp", "${obj}/ee/s0.o"),
            unit("gen/recomp/ee/recompiled_shard_001.cpp", ee + "recompiled_shard_001.cpp", "${obj}/ee/s1.o")}},
          {"iop", {unit("gen/iop/mod/mod.cpp", "${gen_root}/iop/mod/mod.cpp", "${obj}/iop/mod.o")}}}},
        {"on_machine_sources", {unit("runtime/main.cpp", "${bundle}/runtime/main.cpp", "${obj}/main.o")}},
        {"link",
         {{"archives_on_machine",
           {{{"archive", "${obj}/archives/libee.a"},
             {"objects", {"${obj}/ee/recompiled.o", "${obj}/ee/s0.o", "${obj}/ee/s1.o"}}},
            {{"archive", "${obj}/archives/libiop.a"}, {"objects", {"${obj}/iop/mod.o"}}}}},
          {"archive_rule", {{"${ar}", "rcs", "${archive}", "${objects}"}}},
          {"command",
           {"${cxx}", "-o", "${out}", "${obj}/main.o", "${obj}/archives/libee.a", "${obj}/archives/libiop.a"}}}},
    };
}

// The -C switch makes member names start at top, such as korv/BUNDLE.json, instead of carrying the
// path of the source folder.
void pack(const std::string& archive, const std::string& folder, const std::string& top)
{
    const std::string command = "tar -cJf '" + archive + "' -C '" + folder + "' '" + top + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot pack " + archive);
}

json asset(const std::string& path)
{
    return {{"name", fs::path(path).filename().string()},
            {"browser_download_url", "file://" + path},
            {"size", fs::file_size(path)},
            {"digest", "sha256:" + sha256File(path)}};
}

}  // namespace

void writeDisc(const std::string& path, std::size_t size, const std::string& executable)
{
    std::string image(size, '\0');
    // Without this check the unsigned subtraction would wrap for a long executable. As it is, such
    // an image stays all zeros. With 1052672 bytes and a 64-byte executable, the copy starts at
    // offset 1052608.
    if (executable.size() <= size)
        image.replace(size - executable.size(), executable.size(), executable);
    writeFile(path, image);
}

// The trees under root/src stay in place after packing, because repackBundle builds its altered
// archive from them.
HandmadeRelease makeHandmadeRelease(const std::string& root, const std::function<void(json&)>& tweak)
{
    HandmadeRelease release;
    release.root = root;
    release.platform = hostPlatform();
    release.elfSha256 = sha256Hex(kExecutable);
    const std::string bundle = root + "/src/bundle/korv";

    json description = bundleJson(release.platform, release.elfSha256);
    if (tweak)
        tweak(description);
    // A null description would otherwise be written as the text "null", which is a file and not a
    // missing one.
    if (!description.is_null())
        writeFile(bundle + "/BUNDLE.json", description.dump(2));
    // Takes the disc, the output file and the pinned hash. The redirection creates no folders, so
    // the output's folder must exist beforehand. A disc with another executable gives another hash
    // and ends in exit 6.
    writeFile(bundle + "/tools/extract.sh",
              "tail -c 64 \"$1\" > \"$2\" || exit 1\n"
              "[ \"$(sha256sum \"$2\" | cut -c1-64)\" = \"$3\" ] || { echo 'not the pinned executable'; exit 6; }\n");
    // The trailing "/." copies the contents and not the folder itself, so payload/recomp/ee ends
    // up as gen/recomp/ee.
    writeFile(bundle + "/tools/copy.sh", "mkdir -p \"$2\" && cp -R \"$1/.\" \"$2\"\n");
    // Manifest paths are relative to gen/recomp and to gen/iop/mod.
    std::string recomp = "# generated by the bundle maker\n", iop;
    for (const auto& [path, text] : kSources) {
        writeFile(bundle + "/payload/" + path, text);
        const std::string name = path;
        // The manifests use both line styles of sha256sum: two spaces before the name here, a
        // space and a star for iop. Cutting 7 characters turns recomp/ee/recompiled.cpp into
        // ee/recompiled.cpp.
        if (name.rfind("recomp/", 0) == 0)
            recomp += sha256Hex(text) + "  " + name.substr(7) + "\n";
        else
            iop += sha256Hex(text) + " *" + fs::path(name).filename().string() + "\n";
    }
    writeFile(bundle + "/manifests/recomp.sha256", recomp);
    writeFile(bundle + "/manifests/iop_mod.sha256", iop);
    writeFile(bundle + "/runtime/main.cpp", kRuntime);
    writeFile(bundle + "/title/t1/title.ini", "[title]\n");
    writeFile(bundle + "/title/t1/hle/iop_host.cpp", "// engine side only\n");
    writeFile(bundle + "/vu1_aot_prelude/vu1_prelude.h", "#pragma once\n");

    const std::string compiler = root + "/src/compiler/toolchain/bin";
    // The wrapper looks clang++ up on PATH under its own name, so its folder must not come first
    // there, or it would keep starting itself.
    writeScript(compiler + "/clang++", "exec clang++ \"$@\"\n");
    writeScript(compiler + "/llvm-ar", "exec ar \"$@\"\n");

    const std::string out = root + "/release";
    fs::create_directories(out);
    const std::string bundleArchive = out + "/engine-bundle-" + release.platform + ".tar.xz";
    const std::string compilerArchive = out + "/compiler-" + release.platform + ".tar.xz";
    pack(bundleArchive, root + "/src/bundle", "korv");
    pack(compilerArchive, root + "/src/compiler", "toolchain");
    // The bundle must stay the first asset, since repackBundle updates assets[0].
    const json index = json::array({{{"tag_name", "v1"},
                                     {"draft", false},
                                     {"prerelease", false},
                                     {"assets", {asset(bundleArchive), asset(compilerArchive)}}}});
    writeFile(out + "/releases.json", index.dump(2));
    release.index = "file://" + out + "/releases.json";

    release.disc = root + "/disc.iso";
    release.otherEdition = root + "/other.iso";
    writeDisc(release.disc, 1048576 + 4096, kExecutable);
    // Both discs have the same size and differ only in their last 64 bytes, so size alone cannot
    // tell the editions apart.
    writeDisc(release.otherEdition, 1048576 + 4096, std::string(64, 'o'));
    return release;
}

}  // namespace vrek::prepare::testing
