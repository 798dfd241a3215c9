/*
 * Checks the last stage of a prepare run, which turns a bundle, generated inputs and a built
 * binary into a playable game folder. The fixture fakes what the earlier phases leave behind, then
 * installOutputs copies the trees, writes korvane.ini and records the install in
 * cache/prepared.json. That record is what cacheRecordMatches later reads to decide whether an
 * install still fits a disc and release, while installedFilesPresent compares the folder with its
 * sources. The tests pin exact file contents, what survives a failure, and that links and odd
 * files are refused.
 */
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

// GoogleTest builds a new fixture for each test, so every test starts from an untouched scratch
// folder and may damage its sources freely.
class InstallTest : public ::testing::Test {
protected:
    InstallTest()
    {
        // The space in the name makes sure that paths are carried whole into the settings file and
        // the record. The bundle, gen and obj folders lie beside this folder, not in it.
        f_ = folder_ / "Game Folder";
        PrepareRequest request;
        request.folder = f_;
        request.iso = folder_ / "disc.iso";
        ctx_ = std::make_unique<RunContext>(request);
        PrepareResult& r = ctx_->result;
        r.release_tag = "v1.2";
        r.platform = "linux-x86_64";
        r.bundle_dir = folder_ / "bundle";
        r.compiler_driver = folder_ / "compiler/bin/clang++";
        // The binary already stands at its final place before the install; what the install adds
        // is its hash in the record.
        r.binary_path = f_ + "/korvane";
        r.elf_sha256 = std::string(64, 'e');
        r.build_id = "build-7";
        r.vu1_aot_abi_key = "abi-3";
        r.bytes_downloaded = 1234;

        writeFile(r.bundle_dir + "/title/t1/title.ini", "x");
        // The one file of the title tree that must not be installed; keep.cpp beside it shows that
        // the rest of hle/ is.
        writeFile(r.bundle_dir + "/title/t1/hle/iop_host.cpp", "host");
        writeFile(r.bundle_dir + "/title/t1/hle/keep.cpp", "keep");
        writeFile(r.bundle_dir + "/vu1_aot_prelude/p.h", "prelude");
        writeFile(folder_ / "gen/inputs/SYS/BOOT.ELF", "elf");
        writeFile(r.binary_path, "binary");
        writeFile(folder_ / "obj/a.o", "o");

        facts_.id = "t1";
        // Relative to gen/inputs in the sources and to game/<elf_dir> once installed. With elf_dir
        // left unset, the copy is expected at game/game/SYS/BOOT.ELF.
        facts_.elf_path = "SYS/BOOT.ELF";
        // Holds a pointer to the fixture's own member, so a test that changes facts_ later changes
        // what the install sees.
        inputs_.facts = &facts_;
        inputs_.gen_root = folder_ / "gen";
        inputs_.obj_dir = folder_ / "obj";
        inputs_.bundle_sha256 = std::string(64, 'b');
        inputs_.compiler_sha256 = std::string(64, 'c');
    }

    // The whole settings file as eight lines, the comment included. The order counts because the
    // tests compare the text exactly.
    std::string expectedIni() const
    {
        return "# korvane.ini -- written by korvane-prepare (v1.2); the game and the launcher write here too.\n"
               "paths.user_data = " +
               f_ +
               "/cache\n"
               "paths.mc_dir = " +
               f_ +
               "/memcards\n"
               "paths.game_files = " +
               f_ +
               "/game\n"
               "paths.iso = " +
               (folder_ / "disc.iso") +
               "\n"
               "engine.vu1_aot_prelude = " +
               f_ +
               "/vu1_aot_prelude\n"
               "engine.vu1_aot_compiler = " +
               (folder_ / "compiler/bin/clang++") +
               "\n"
               "engine.vu1_aot_sysroot = \n";
    }

    ScratchFolder folder_;
    std::string f_;
    std::unique_ptr<RunContext> ctx_;
    BundleFacts facts_;
    InstallInputs inputs_;
    Failure failure_;
};

TEST_F(InstallTest, InstallsTheLayoutTheSettingsFileAndTheRecord)
{
    // The title folder is replaced as a whole, so a file the new bundle lacks must vanish. Memory
    // cards are the player's data and must survive the same install.
    writeFile(f_ + "/title/stale.txt", "from an older bundle");
    writeFile(f_ + "/memcards/card0.ps2", "kept");
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;

    EXPECT_EQ(readFile(f_ + "/title/title.ini"), "x");
    EXPECT_EQ(readFile(f_ + "/title/hle/keep.cpp"), "keep");
    EXPECT_FALSE(fs::exists(f_ + "/title/hle/iop_host.cpp"));
    EXPECT_FALSE(fs::exists(f_ + "/title/stale.txt"));
    EXPECT_EQ(readFile(f_ + "/vu1_aot_prelude/p.h"), "prelude");
    EXPECT_EQ(readFile(f_ + "/game/game/SYS/BOOT.ELF"), "elf");
    EXPECT_EQ(readFile(f_ + "/memcards/card0.ps2"), "kept");
    EXPECT_TRUE(fs::is_directory(f_ + "/cache/saves"));
    // Object files are dropped after a successful install unless keep_work is set.
    EXPECT_FALSE(fs::exists(folder_ / "obj"));
    EXPECT_EQ(ctx_->result.ini_path, f_ + "/korvane.ini");
    EXPECT_EQ(readFile(f_ + "/korvane.ini"), expectedIni());

    const std::string record = readFile(f_ + "/cache/prepared.json");
    // Keys stand in alphabetical order because nlohmann::json keeps objects sorted by default. The
    // comparison is exact, so the indent of two and the final line break count too.
    const std::string expected =
        "{\n"
        "  \"binary_path\": \"" +
        f_ +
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
        (folder_ / "compiler/bin/clang++") +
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
    // Only the pack setting is taken over: the unknown key "other" is passed by without an error,
    // although its value is not even a string.
    ASSERT_TRUE(readIniExtras(nlohmann::json::parse(R"({"ini": {"engine.vu1_aot_pack": "packs/ee.pack", "other": 1}})"),
                              inputs_, readDetail));
    ctx_->request.keep_work = true;
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;
    EXPECT_EQ(readFile(f_ + "/korvane.ini"), expectedIni() + "engine.vu1_aot_pack = packs/ee.pack\n");
    EXPECT_TRUE(fs::exists(folder_ / "obj/a.o"));
}

// A missing source is not a failure: the install succeeds, and the target is simply not there. The
// folder for the executable is still made, but stays empty of it.
TEST_F(InstallTest, MissingSourcesLeaveTargetsAbsent)
{
    facts_.id = "no-such-title";
    fs::remove_all(folder_ / "bundle/vu1_aot_prelude");
    fs::remove_all(folder_ / "gen/inputs");
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;
    EXPECT_FALSE(fs::exists(f_ + "/title"));
    EXPECT_FALSE(fs::exists(f_ + "/vu1_aot_prelude"));
    EXPECT_TRUE(fs::is_directory(f_ + "/game/game"));
    EXPECT_FALSE(fs::exists(f_ + "/game/game/SYS/BOOT.ELF"));
}

TEST_F(InstallTest, ASettingsFileThatCannotBeWrittenFailsThePhase)
{
    // A folder at the settings file's path cannot be replaced by a file, whatever rights the user
    // has, so the write is sure to fail.
    fs::create_directories(f_ + "/korvane.ini");
    EXPECT_FALSE(installOutputs(*ctx_, inputs_, failure_));
    EXPECT_EQ(failure_.detail.rfind("cannot write korvane.ini: ", 0), 0u) << failure_.detail;
    EXPECT_EQ(ctx_->result.ini_path, f_ + "/korvane.ini");
    // No half-written helper file may stay behind. rfind(..., 0) tests for a prefix, and the final
    // dot in "korvane.ini." keeps the folder korvane.ini itself from matching.
    for (const auto& entry : fs::directory_iterator(f_))
        EXPECT_EQ(entry.path().filename().string().rfind("korvane.ini.", 0), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(f_ + "/cache/prepared.json"));  // only a complete install is recorded
}

// Copies are made aside first: one that fails leaves the old install as it was, and no
// record vouches for it.
TEST_F(InstallTest, ACopyThatFailsLeavesTheOldInstallAndNoRecord)
{
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;
    // Removed by hand so that the last check tells only about the second install: a record found
    // then could not be left over from the first.
    fs::remove(f_ + "/cache/prepared.json");
    const std::string ini = readFile(f_ + "/korvane.ini");
    ASSERT_EQ(::mkfifo((ctx_->result.bundle_dir + "/vu1_aot_prelude/pipe").c_str(), 0644), 0);
    // This file could be copied without trouble, yet the old "x" is expected afterwards: no tree
    // may be swapped in until the copies of all of them have succeeded.
    writeFile(ctx_->result.bundle_dir + "/title/t1/title.ini", "newer");
    EXPECT_FALSE(installOutputs(*ctx_, inputs_, failure_));
    EXPECT_EQ(failure_.detail, "refused fifo: " + ctx_->result.bundle_dir + "/vu1_aot_prelude/pipe");
    EXPECT_EQ(failure_.kind, FailureKind::Refused);
    EXPECT_EQ(readFile(f_ + "/title/title.ini"), "x");
    EXPECT_EQ(readFile(f_ + "/vu1_aot_prelude/p.h"), "prelude");
    EXPECT_EQ(readFile(f_ + "/korvane.ini"), ini);
    EXPECT_FALSE(fs::exists(f_ + "/cache/prepared.json"));
}

// A link already standing in game/<elf_dir>/ (left by the player or an older bundle) must not
// carry the executable's copy out of the game folder.
TEST_F(InstallTest, ALinkStandingUnderTheGameFilesIsNotWrittenThrough)
{
    struct Case {
        const char* what;
        const char* link;  // below game/, pointing to the folder beside the game folder
    };
    const Case cases[] = {
        {"the elf_dir itself", "SLUS_000.01"},
        {"a folder of the elf_path", "SLUS_000.01/SYS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder outside;
        // Clears the previous round's link along with the folder. remove_all deletes a link itself
        // and does not follow it.
        fs::remove_all(f_);
        facts_.elf_dir = "SLUS_000.01";
        // In the first case game/SLUS_000.01 is the link; in the second it is a real folder and
        // SYS inside it is the link. Checking only the top folder would miss the second.
        const fs::path link = fs::path(f_) / "game" / c.link;
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(outside.path(), link);
        EXPECT_FALSE(installOutputs(*ctx_, inputs_, failure_));
        EXPECT_NE(failure_.detail.find("leaves the game folder"), std::string::npos) << failure_.detail;
        EXPECT_TRUE(fs::is_empty(outside.path()));
        // The link is refused, not repaired: it must still stand after the failed install.
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST_F(InstallTest, PresenceOfTheInstalledFilesIsChecked)
{
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;
    std::string missing;
    EXPECT_TRUE(installedFilesPresent(*ctx_, inputs_, missing)) << missing;
    // One file from each installed part: the title, the prelude, the game files and the settings.
    for (const char* installed :
         {"/title/hle/keep.cpp", "/vu1_aot_prelude/p.h", "/game/game/SYS/BOOT.ELF", "/korvane.ini"}) {
        SCOPED_TRACE(installed);
        const std::string path = f_ + installed;
        const std::string kept = readFile(path);
        writeFile(path, kept + "changed size");
        // A changed size counts as missing for copied files. korvane.ini is exempt, since the game
        // and the launcher write to it too: for it the right-hand side is false and the check
        // passes either way.
        EXPECT_FALSE(installedFilesPresent(*ctx_, inputs_, missing) && std::string(installed) != "/korvane.ini");
        fs::remove(path);
        EXPECT_FALSE(installedFilesPresent(*ctx_, inputs_, missing));
        EXPECT_EQ(missing, path);
        // Puts the file back so that the next round again lacks just one.
        writeFile(path, kept);
    }
}

// A folder name need not be UTF-8 here; the record must still be JSON that reads back.
TEST_F(InstallTest, ARecordForAFolderNameThatIsNotUtf8StaysValidJson)
{
    // The bytes 0xff and 0xfe cannot occur in UTF-8, and nlohmann::json's dump() throws on such
    // text by default, so the record needs another way of handling it.
    ctx_->result.binary_path = f_ + "/k\xff\xfe";
    writeFile(ctx_->result.binary_path, "binary");
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;
    // With `false` as the last argument a parse error gives a discarded value instead of an
    // exception, and the is_object() check then reports it.
    const auto record = nlohmann::json::parse(readFile(f_ + "/cache/prepared.json"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["binary_sha256"], sha256Hex("binary"));
    EXPECT_EQ(record["release_tag"], "v1.2");
}

TEST_F(InstallTest, CacheRecordMatchesOnlyTheSameDiscReleaseAndBinary)
{
    ASSERT_TRUE(installOutputs(*ctx_, inputs_, failure_)) << failure_.detail;
    const std::string elf = ctx_->result.elf_sha256;
    std::string binary;
    EXPECT_TRUE(cacheRecordMatches(f_, elf, "v1.2", binary));
    EXPECT_EQ(binary, f_ + "/korvane");

    // A copy of the folder keeps the record that names the original's binary.
    const std::string copy = f_ + "-copy";
    fs::copy(f_, copy, fs::copy_options::recursive);
    // The original's binary still exists with the right hash, so a check that merely followed the
    // recorded path would accept the copy. The binary has to belong to the folder being asked
    // about.
    fs::remove(copy + "/korvane");
    EXPECT_FALSE(cacheRecordMatches(copy, elf, "v1.2", binary));
    // A trailing slash names the same folder and must not spoil the comparison of paths.
    EXPECT_TRUE(cacheRecordMatches(f_ + "/", elf, "v1.2", binary));
    fs::remove_all(copy);

    EXPECT_FALSE(cacheRecordMatches(f_, elf, "v1.3", binary));
    EXPECT_FALSE(cacheRecordMatches(f_, elf, "", binary));
    EXPECT_FALSE(cacheRecordMatches(f_, std::string(64, 'f'), "v1.2", binary));

    // The path and the rest of the record still fit here; only the hash of the binary's content
    // gives the change away.
    writeFile(f_ + "/korvane", "modified");
    EXPECT_FALSE(cacheRecordMatches(f_, elf, "v1.2", binary));
    fs::remove(f_ + "/korvane");
    EXPECT_FALSE(cacheRecordMatches(f_, elf, "v1.2", binary));

    // Cut-off JSON, JSON that is not an object, and an object whose values have the wrong type:
    // each must count as no match, not throw.
    for (const char* broken : {"{\"release_tag\": ", "[]", "{\"elf_sha256\": 5, \"release_tag\": 1}"}) {
        writeFile(f_ + "/cache/prepared.json", broken);
        EXPECT_FALSE(cacheRecordMatches(f_, elf, "v1.2", binary)) << broken;
        // Asking with an empty hash must not match either, as it could if an unreadable hash were
        // taken for an empty one and the two compared equal.
        EXPECT_FALSE(cacheRecordMatches(f_, "", "v1.2", binary)) << broken;
    }
}

}  // namespace
}  // namespace vrek::prepare
