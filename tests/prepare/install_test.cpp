#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/bundle.h"
#include "prepare/install.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"
#include "tests/prepare/scratch_folder.h"

namespace vrek::prepare {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

class InstallTest : public ::testing::Test {
protected:
    InstallTest()
    {
        F = folder / "Game Folder";
        PrepareRequest request;
        request.folder = F;
        request.iso = folder / "disc.iso";
        ctx = std::make_unique<RunContext>(request);
        PrepareResult& r = ctx->result;
        r.release_tag = "v1.2";
        r.platform = "linux-x86_64";
        r.bundle_dir = folder / "bundle";
        r.compiler_driver = folder / "compiler/bin/clang++";
        r.binary_path = F + "/korvane";
        r.elf_sha256 = std::string(64, 'e');
        r.build_id = "build-7";
        r.vu1_aot_abi_key = "abi-3";
        r.bytes_downloaded = 1234;

        writeFile(r.bundle_dir + "/title/t1/title.ini", "x");
        writeFile(r.bundle_dir + "/title/t1/hle/iop_host.cpp", "host");
        writeFile(r.bundle_dir + "/title/t1/hle/keep.cpp", "keep");
        writeFile(r.bundle_dir + "/vu1_aot_prelude/p.h", "prelude");
        writeFile(folder / "gen/inputs/SYS/BOOT.ELF", "elf");
        writeFile(r.binary_path, "binary");
        writeFile(folder / "obj/a.o", "o");

        facts.id = "t1";
        facts.elf_path = "SYS/BOOT.ELF";
        inputs.facts = &facts;
        inputs.gen_root = folder / "gen";
        inputs.obj_dir = folder / "obj";
        inputs.bundle_sha256 = std::string(64, 'b');
        inputs.compiler_sha256 = std::string(64, 'c');
    }

    std::string expectedIni() const
    {
        return "# korvane.ini -- written by korvane-prepare (v1.2); the game and the launcher write here too.\n"
               "paths.user_data = " +
               F +
               "/cache\n"
               "paths.mc_dir = " +
               F +
               "/memcards\n"
               "paths.game_files = " +
               F +
               "/game\n"
               "paths.iso = " +
               (folder / "disc.iso") +
               "\n"
               "engine.vu1_aot_prelude = " +
               F +
               "/vu1_aot_prelude\n"
               "engine.vu1_aot_compiler = " +
               (folder / "compiler/bin/clang++") +
               "\n"
               "engine.vu1_aot_sysroot = \n";
    }

    ScratchFolder folder;
    std::string F;
    std::unique_ptr<RunContext> ctx;
    BundleFacts facts;
    InstallInputs inputs;
    std::string detail;
};

TEST_F(InstallTest, InstallsTheLayoutTheSettingsFileAndTheRecord)
{
    writeFile(F + "/title/stale.txt", "from an older bundle");
    writeFile(F + "/memcards/card0.ps2", "kept");
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;

    EXPECT_EQ(readFile(F + "/title/title.ini"), "x");
    EXPECT_EQ(readFile(F + "/title/hle/keep.cpp"), "keep");
    EXPECT_FALSE(fs::exists(F + "/title/hle/iop_host.cpp"));
    EXPECT_FALSE(fs::exists(F + "/title/stale.txt"));
    EXPECT_EQ(readFile(F + "/vu1_aot_prelude/p.h"), "prelude");
    EXPECT_EQ(readFile(F + "/game/game/SYS/BOOT.ELF"), "elf");
    EXPECT_EQ(readFile(F + "/memcards/card0.ps2"), "kept");
    EXPECT_TRUE(fs::is_directory(F + "/cache/saves"));
    EXPECT_FALSE(fs::exists(folder / "obj"));
    EXPECT_EQ(ctx->result.ini_path, F + "/korvane.ini");
    EXPECT_EQ(readFile(F + "/korvane.ini"), expectedIni());

    const std::string record = readFile(F + "/cache/prepared.json");
    const std::string expected =
        "{\n"
        "  \"binary_path\": \"" +
        F +
        "/korvane\",\n"
        "  \"binary_sha256\": \"" +
        sha256Hex("binary") +
        "\",\n"
        "  \"build_id\": \"build-7\",\n"
        "  \"bundle_sha256\": \"" +
        std::string(64, 'b') +
        "\",\n"
        "  \"bytes_downloaded\": 1234,\n"
        "  \"compiler_driver\": \"" +
        (folder / "compiler/bin/clang++") +
        "\",\n"
        "  \"compiler_sha256\": \"" +
        std::string(64, 'c') +
        "\",\n"
        "  \"elf_sha256\": \"" +
        std::string(64, 'e') +
        "\",\n"
        "  \"platform\": \"linux-x86_64\",\n"
        "  \"release_tag\": \"v1.2\",\n"
        "  \"schema\": 1,\n"
        "  \"vu1_aot_abi_key\": \"abi-3\"\n"
        "}\n";
    EXPECT_EQ(record, expected);
}

TEST_F(InstallTest, AVu1AotPackAddsANinthLineAndWorkFilesCanBeKept)
{
    std::string readDetail;
    ASSERT_TRUE(readIniExtras(nlohmann::json::parse(R"({"ini": {"engine.vu1_aot_pack": "packs/ee.pack", "other": 1}})"),
                              inputs, readDetail));
    ctx->request.keep_work = true;
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;
    EXPECT_EQ(readFile(F + "/korvane.ini"), expectedIni() + "engine.vu1_aot_pack = packs/ee.pack\n");
    EXPECT_TRUE(fs::exists(folder / "obj/a.o"));
}

TEST_F(InstallTest, MissingSourcesLeaveTargetsAbsent)
{
    facts.id = "no-such-title";
    fs::remove_all(folder / "bundle/vu1_aot_prelude");
    fs::remove_all(folder / "gen/inputs");
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;
    EXPECT_FALSE(fs::exists(F + "/title"));
    EXPECT_FALSE(fs::exists(F + "/vu1_aot_prelude"));
    EXPECT_TRUE(fs::is_directory(F + "/game/game"));
    EXPECT_FALSE(fs::exists(F + "/game/game/SYS/BOOT.ELF"));
}

TEST_F(InstallTest, ASettingsFileThatCannotBeWrittenFailsThePhase)
{
    fs::create_directories(F + "/korvane.ini");
    EXPECT_FALSE(installOutputs(*ctx, inputs, detail));
    EXPECT_EQ(detail.rfind("cannot write korvane.ini: ", 0), 0u) << detail;
    EXPECT_EQ(ctx->result.ini_path, F + "/korvane.ini");
    for (const auto& entry : fs::directory_iterator(F))
        EXPECT_EQ(entry.path().filename().string().rfind("korvane.ini.", 0), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(F + "/cache/prepared.json"));  // only a complete install is recorded
}

// Copies are made aside first: one that fails leaves the old install as it was, and no
// record vouches for it.
TEST_F(InstallTest, ACopyThatFailsLeavesTheOldInstallAndNoRecord)
{
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;
    fs::remove(F + "/cache/prepared.json");
    const std::string ini = readFile(F + "/korvane.ini");
    ASSERT_EQ(::mkfifo((ctx->result.bundle_dir + "/vu1_aot_prelude/pipe").c_str(), 0644), 0);
    writeFile(ctx->result.bundle_dir + "/title/t1/title.ini", "newer");
    EXPECT_FALSE(installOutputs(*ctx, inputs, detail));
    EXPECT_EQ(detail, "refused fifo: " + ctx->result.bundle_dir + "/vu1_aot_prelude/pipe");
    EXPECT_EQ(readFile(F + "/title/title.ini"), "x");
    EXPECT_EQ(readFile(F + "/vu1_aot_prelude/p.h"), "prelude");
    EXPECT_EQ(readFile(F + "/korvane.ini"), ini);
    EXPECT_FALSE(fs::exists(F + "/cache/prepared.json"));
}

TEST_F(InstallTest, PresenceOfTheInstalledFilesIsChecked)
{
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;
    std::string missing;
    EXPECT_TRUE(installedFilesPresent(*ctx, inputs, missing)) << missing;
    for (const char* installed :
         {"/title/hle/keep.cpp", "/vu1_aot_prelude/p.h", "/game/game/SYS/BOOT.ELF", "/korvane.ini"}) {
        SCOPED_TRACE(installed);
        const std::string path = F + installed;
        const std::string kept = readFile(path);
        writeFile(path, kept + "changed size");
        EXPECT_FALSE(installedFilesPresent(*ctx, inputs, missing) && std::string(installed) != "/korvane.ini");
        fs::remove(path);
        EXPECT_FALSE(installedFilesPresent(*ctx, inputs, missing));
        EXPECT_EQ(missing, path);
        writeFile(path, kept);
    }
}

// A folder name need not be UTF-8 here; the record must still be JSON that reads back.
TEST_F(InstallTest, ARecordForAFolderNameThatIsNotUtf8StaysValidJson)
{
    ctx->result.binary_path = F + "/k\xff\xfe";
    writeFile(ctx->result.binary_path, "binary");
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;
    const auto record = nlohmann::json::parse(readFile(F + "/cache/prepared.json"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["binary_sha256"], sha256Hex("binary"));
    EXPECT_EQ(record["release_tag"], "v1.2");
}

TEST_F(InstallTest, CacheRecordMatchesOnlyTheSameDiscReleaseAndBinary)
{
    ASSERT_TRUE(installOutputs(*ctx, inputs, detail)) << detail;
    const std::string elf = ctx->result.elf_sha256;
    std::string binary;
    EXPECT_TRUE(cacheRecordMatches(F, elf, "v1.2", binary));
    EXPECT_EQ(binary, F + "/korvane");

    // A copy of the folder keeps the record that names the original's binary.
    const std::string copy = F + "-copy";
    fs::copy(F, copy, fs::copy_options::recursive);
    fs::remove(copy + "/korvane");
    EXPECT_FALSE(cacheRecordMatches(copy, elf, "v1.2", binary));
    EXPECT_TRUE(cacheRecordMatches(F + "/", elf, "v1.2", binary));
    fs::remove_all(copy);

    EXPECT_FALSE(cacheRecordMatches(F, elf, "v1.3", binary));
    EXPECT_FALSE(cacheRecordMatches(F, elf, "", binary));
    EXPECT_FALSE(cacheRecordMatches(F, std::string(64, 'f'), "v1.2", binary));

    writeFile(F + "/korvane", "modified");
    EXPECT_FALSE(cacheRecordMatches(F, elf, "v1.2", binary));
    fs::remove(F + "/korvane");
    EXPECT_FALSE(cacheRecordMatches(F, elf, "v1.2", binary));

    for (const char* broken : {"{\"release_tag\": ", "[]", "{\"elf_sha256\": 5, \"release_tag\": 1}"}) {
        writeFile(F + "/cache/prepared.json", broken);
        EXPECT_FALSE(cacheRecordMatches(F, elf, "v1.2", binary)) << broken;
        EXPECT_FALSE(cacheRecordMatches(F, "", "v1.2", binary)) << broken;
    }
}

}  // namespace
}  // namespace vrek::prepare
