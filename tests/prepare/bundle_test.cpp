// BUNDLE.json is downloaded input: every reader must refuse a value of the wrong type with a
// detail, never throw.
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/archive.h"
#include "prepare/bundle.h"
#include "prepare/bundle_json.h"
#include "prepare/compile.h"
#include "prepare/install.h"
#include "prepare/link.h"
#include "prepare/run_context.h"
#include "prepare/steps.h"
#include "tests/prepare/recording_listener.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

using nlohmann::json;
using testing::ScratchFolder;

using Reader = std::function<bool(RunContext&, const json&, std::string&)>;

// These small functions give readers with different signatures the one Reader shape, so a single
// table can drive them. The value read is dropped, because the tests look only at the result and
// the detail.
bool facts(RunContext&, const json& bundle, std::string& detail)
{
    BundleFacts f;
    return readBundleFacts(bundle, f, detail);
}
// Uses the variables of a fresh context, and a wrong type is refused while the list is built, so
// no command of these bundles has to run.
bool jobs(RunContext& ctx, const json& bundle, std::string& detail)
{
    std::vector<CompileJob> list;
    double sum = 0;
    return buildJobList(bundle, ctx.variables, list, sum, detail);
}
// For the readers that report a Failure: its detail, once the call has returned.
bool detailOf(bool ok, const Failure& failure, std::string& detail)
{
    // The first argument of detailOf is the reader call itself, and C++ does not fix the order in
    // which arguments are evaluated. Failure comes in by reference and is read only here in the
    // body, so the detail is the one the finished call left. Passing failure.detail by value could
    // copy it while still empty.
    detail = failure.detail;
    return ok;
}
// Only steps whose kind is "extract" are asked for, which is why the cases that reach the inner
// steps carry that kind.
bool extractSteps(RunContext& ctx, const json& bundle, std::string& detail)
{
    Failure failure;
    return detailOf(runStepsOfKind(ctx, bundle, "extract", failure), failure, detail);
}
bool pch(RunContext& ctx, const json& bundle, std::string& detail)
{
    Failure failure;
    return detailOf(buildPrecompiledHeader(ctx, bundle, failure), failure, detail);
}
bool archives(RunContext& ctx, const json& bundle, std::string& detail)
{
    Failure failure;
    return detailOf(buildArchives(ctx, bundle, failure), failure, detail);
}
// The target lies in the scratch folder, so even a link that ran by mistake would not write
// outside it.
bool link(RunContext& ctx, const json& bundle, std::string& detail)
{
    Failure failure;
    return detailOf(linkBinary(ctx, bundle, ctx.request.folder + "/game", failure), failure, detail);
}
bool ini(RunContext&, const json& bundle, std::string& detail)
{
    InstallInputs inputs;
    return readIniExtras(bundle, inputs, detail);
}

// One row is a bundle text, the reader that must refuse it, and the exact detail expected,
// including the path to the bad value.
struct WrongTypeCase {
    const char* bundle;
    Reader reader;
    const char* detail;
};

TEST(BundleWrongTypes, EveryReaderRefusesWithADetail)
{
    // The path in a detail follows the shape of the input. "compile" may be an object of lists or
    // an array of lists, so the same kind of mistake reads compile.ee[0] in one and compile[0][0]
    // in the other. An explicit null counts as missing, as the pch.source row shows, while a wrong
    // type gets its own wording.
    const WrongTypeCase cases[] = {
        {R"({"platform": 7})", facts, "BUNDLE.json: platform is not a string"},
        {R"({"title": []})", facts, "BUNDLE.json: title is not an object"},
        {R"({"title": {"binary_name": false}})", facts, "BUNDLE.json: title.binary_name is not a string"},
        {R"({"compile": 3})", jobs, "BUNDLE.json: compile is not an array or an object"},
        {R"({"compile": {"ee": [{"source": "a.cpp", "object": "a.o"}]}})", jobs,
         "BUNDLE.json: compile.ee[0].command is missing"},
        {R"({"compile": [[{"source": "a.cpp", "command": ["cc"]}]]})", jobs,
         "BUNDLE.json: compile[0][0].object is missing"},
        {R"({"compile": [[{"source": 1, "command": ["cc"], "object": "a.o"}]]})", jobs,
         "BUNDLE.json: compile[0][0].source is not a string"},
        {R"({"on_machine_sources": {"a": 1}})", jobs, "BUNDLE.json: on_machine_sources is not an array"},
        {R"({"compile": [["x"]]})", jobs, "BUNDLE.json: compile[0][0] is not an object"},
        {R"({"steps": {"kind": "extract"}})", extractSteps, "BUNDLE.json: steps is not an array"},
        {R"({"steps": [5]})", extractSteps, "BUNDLE.json: steps[0] is not an object"},
        {R"({"steps": [{"kind": 1}]})", extractSteps, "BUNDLE.json: steps[0].kind is not a string"},
        {R"({"steps": [{"kind": "extract", "steps": [{}]}]})", extractSteps,
         "BUNDLE.json: steps[0].steps[0].argv is missing"},
        {R"({"steps": [{"kind": "extract", "steps": [{"argv": []}]}]})", extractSteps,
         "BUNDLE.json: steps[0].steps[0].argv is empty"},
        {R"({"steps": [{"kind": "extract", "steps": [{"argv": ["/bin/true"], "cd": 2}]}]})", extractSteps,
         "BUNDLE.json: steps[0].steps[0].cd is not a string"},
        {R"({"steps": [{"kind": "extract", "steps": "run"}]})", extractSteps,
         "BUNDLE.json: steps[0].steps is not an array"},
        {R"({"pch": "yes"})", pch, "BUNDLE.json: pch is not an object"},
        {R"({"pch": {"header": "h", "source": "s", "object": "o", "command": [1]}})", pch,
         "BUNDLE.json: pch.command[0] is not a string"},
        // Not a disk-space problem, as a failed write of its files would be taken for.
        {R"({"pch": {"source": "s", "object": "o", "command": ["cc"]}})", pch, "BUNDLE.json: pch.header is missing"},
        {R"({"pch": {"header": "h", "source": null, "object": "o", "command": ["cc"]}})", pch,
         "BUNDLE.json: pch.source is missing"},
        {R"({"link": {"archives_on_machine": [{"objects": []}]}})", archives,
         "BUNDLE.json: link.archives_on_machine[0].archive is missing"},
        {R"({"link": []})", archives, "BUNDLE.json: link is not an object"},
        {R"({"link": {"archive_rule": [["ar", 1]]}})", archives,
         "BUNDLE.json: link.archive_rule[0][1] is not a string"},
        {R"({"link": {"archives_on_machine": [{"archive": "a.a", "objects": "x.o"}]}})", archives,
         "BUNDLE.json: link.archives_on_machine[0].objects is not an array of strings"},
        {R"({"link": {"command": "cc -o out"}})", link, "BUNDLE.json: link.command is not an array of strings"},
        {R"({})", link, "BUNDLE.json: link is missing"},
        {R"({"ini": {"engine.vu1_aot_pack": 3}})", ini, "BUNDLE.json: ini.engine.vu1_aot_pack is not a string"},
    };
    // The folder is shared by the rows, but each row gets its own context and detail, so no text
    // from an earlier refusal can satisfy a later one.
    ScratchFolder folder;
    for (const WrongTypeCase& c : cases) {
        PrepareRequest request;
        request.folder = folder.path().string();
        RunContext ctx(request);
        std::string detail;
        // Starts as true so that a reader that throws before returning also fails the EXPECT_FALSE
        // below.
        bool ok = true;
        // The parse happens inside the checked statement, so a typing mistake in a row's JSON also
        // shows up here, with the row's text.
        EXPECT_NO_THROW(ok = c.reader(ctx, json::parse(c.bundle), detail)) << c.bundle;
        EXPECT_FALSE(ok) << c.bundle;
        EXPECT_EQ(detail, c.detail) << c.bundle;
    }
}

TEST(BundleFile, UnreadableNotJsonAndNotAnObjectAreRefused)
{
    // The three stages share one folder and go from no file, to a file cut off in the middle, to
    // valid JSON of the wrong top-level type.
    ScratchFolder folder;
    json bundle;
    std::string detail;
    EXPECT_FALSE(loadBundleFile(folder / "BUNDLE.json", bundle, detail));
    EXPECT_EQ(detail, "cannot read BUNDLE.json");

    testing::writeFile(folder / "BUNDLE.json", "{\"platform\": ");
    EXPECT_FALSE(loadBundleFile(folder / "BUNDLE.json", bundle, detail));
    // rfind with position 0 tests for a prefix. Only the start is compared, since the rest of the
    // text is the JSON library's own description of where parsing stopped.
    EXPECT_EQ(detail.rfind("BUNDLE.json: [json.exception.parse_error", 0), 0u) << detail;

    testing::writeFile(folder / "BUNDLE.json", "[1, 2]");
    EXPECT_FALSE(loadBundleFile(folder / "BUNDLE.json", bundle, detail));
    EXPECT_EQ(detail, "BUNDLE.json: the document is not an object");
}

TEST(BundleFacts, DefaultsApplyToAbsentAndNullKeys)
{
    BundleFacts f;
    std::string detail;
    // elf_dir is given as null and binary_name is left out, and both end up as "game". The
    // platform has no such default and stays empty.
    ASSERT_TRUE(readBundleFacts(json::parse(R"({"title": {"id": "t", "elf_dir": null}})"), f, detail));
    EXPECT_EQ(f.id, "t");
    EXPECT_EQ(f.binary_name, "game");
    EXPECT_EQ(f.elf_dir, "game");
    EXPECT_EQ(f.platform, "");
}

// The title's names become paths the pipeline writes to inside the game folder.
TEST(BundleFacts, NamesThatLeaveTheGameFolderAreRefused)
{
    struct PathCase {
        const char* key;
        const char* value;
        bool accepted;
    };
    // Paths are judged after ".." is resolved: "bin/../korvane" comes down to "korvane" and
    // passes, while "a/../../b" comes down to "../b" and is refused. "bin/.." stays inside but
    // names the folder itself, which cannot be a binary. An empty value is refused for binary_name
    // yet accepted for elf_dir, where the game folder itself is a usable answer.
    const PathCase cases[] = {
        {"binary_name", "korvane", true},
        {"binary_name", "bin/../korvane", true},
        {"binary_name", "../korvane", false},
        {"binary_name", "/usr/bin/korvane", false},
        {"binary_name", "", false},
        {"binary_name", "bin/..", false},
        {"elf_path", "SYS/BOOT.ELF", true},
        {"elf_path", "../../.bashrc", false},
        {"elf_path", "a/../../b", false},
        {"elf_dir", "/tmp", false},
        {"elf_dir", "", true},
        {"id", "korvane-sample", true},
        {"id", "../../other", false},
        {"id", "/etc", false},
    };
    for (const PathCase& c : cases) {
        // nlohmann turns a braced list into an object when each element is a pair that starts with
        // a string, so this builds {"title": {key: value}}.
        json bundle = {{"title", {{c.key, c.value}}}};
        BundleFacts f;
        std::string detail;
        EXPECT_EQ(readBundleFacts(bundle, f, detail), c.accepted) << c.key << "=" << c.value;
        if (!c.accepted) {
            // The detail quotes the value as it was written, not its resolved form.
            EXPECT_EQ(detail, std::string("BUNDLE.json: title.") + c.key + " leaves the game folder: " + c.value);
        }
    }
}

// The install writes these itself; the binary may not take their place.
TEST(BundleFacts, ABinaryMayNotNameWhatTheInstallWrites)
{
    // The names vary in case, in a leading "./", in a detour through "bin/..", and in depth below
    // a reserved folder, so a plain string comparison with the reserved names would let some
    // through.
    for (const char* name : {"korvane.ini", "./KORVANE.INI", "prepared.json", "cache/prepared.json", "title",
                             "title/korvane", "vu1_aot_prelude/x", "bin/../title/x"}) {
        BundleFacts f;
        std::string detail;
        EXPECT_FALSE(readBundleFacts({{"title", {{"binary_name", name}}}}, f, detail)) << name;
        EXPECT_EQ(detail, std::string("BUNDLE.json: title.binary_name names a file the install writes: ") + name);
    }
    // Near misses that must pass: a longer file name, a longer folder name, and "title" below
    // another folder instead of at the top.
    for (const char* name : {"korvane", "korvane.ini.exe", "bin/title", "titles"}) {
        BundleFacts f;
        std::string detail;
        EXPECT_TRUE(readBundleFacts({{"title", {{"binary_name", name}}}}, f, detail)) << name << ": " << detail;
    }
}

}  // namespace
}  // namespace vrek::prepare
