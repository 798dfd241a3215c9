#!/usr/bin/env python3
"""The sample release end to end: make it, unpack it as the pipeline would, build the
game by hand exactly as its BUNDLE.json says, play it, save, resume; the extract step's
verdicts on the disc variants; a second, shipped release served from a base URL.

  sample_release_test.py --build BUILD_DIR
"""

import argparse
import hashlib
import json
import os
import platform as host
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
MAKE_RELEASE = os.path.join(SOURCE, "sample", "make-release")
sys.path.insert(0, os.path.join(SOURCE, "sample", "tools"))
import build_game  # noqa: E402

BUILD = None
SHARDS = 3


def this_platform():
    os_name = {"Linux": "linux", "Darwin": "macos"}.get(host.system(), host.system().lower())
    arch = {"amd64": "x86_64", "aarch64": "arm64"}.get(host.machine().lower(), host.machine())
    return os_name + "-" + arch


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run(argv, **kwargs):
    return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, **kwargs)


def make_release(out, *options):
    done = run([MAKE_RELEASE, out, "--build", BUILD, "--shards", str(SHARDS)] + list(options))
    assert done.returncode == 0, done.stdout
    return out


def png_facts(path):
    """Decodes a PNG with zlib, checking every chunk's CRC; returns (width, height)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    at, idat, size = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, "bad CRC in %s" % kind
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = size
    assert len(zlib.decompress(idat)) == height * (1 + 3 * width)
    return width, height


class SampleRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="sample-release-test-")
        cls.platform = this_platform()
        cls.out = make_release(os.path.join(cls.temp, "out"))
        cls.release = os.path.join(cls.out, "release")
        cls.iso = os.path.join(cls.out, "discs", "korvane-sample.iso")
        # Unpacked the way the pipeline does it: tar -xf ARCHIVE -C FOLDER.
        cls.unpacked = os.path.join(cls.temp, "unpacked")
        for kind in ("bundle", "compiler"):
            folder = os.path.join(cls.unpacked, kind)
            os.makedirs(folder)
            name = ("engine-bundle-%s.tar.xz" if kind == "bundle" else "compiler-%s.tar.xz") % cls.platform
            subprocess.run(["tar", "-xf", os.path.join(cls.release, name), "-C", folder], check=True)
        cls.bundle = build_game.find_folder_containing(os.path.join(cls.unpacked, "bundle"), "BUNDLE.json", 3)
        cls.compiler = os.path.join(cls.unpacked, "compiler")
        with open(os.path.join(cls.bundle, "BUNDLE.json")) as f:
            cls.doc = json.load(f)
        cls.game = os.path.join(cls.temp, "game folder")
        cls.binary = build_game.GameBuild(cls.bundle, cls.compiler, cls.iso, cls.game, 0, "", False,
                                          lambda text: None).build()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def test_release_index_lists_the_archives_newest_first(self):
        with open(os.path.join(self.release, "releases.json")) as f:
            releases = json.load(f)
        self.assertEqual([(r["draft"], r["prerelease"]) for r in releases],
                         [(True, False), (False, True), (False, False)])
        sums = open(os.path.join(self.release, "SHA256SUMS")).read()
        for asset in releases[-1]["assets"]:
            path = os.path.join(self.release, asset["name"])
            self.assertEqual(asset["browser_download_url"], "file://" + path)
            self.assertEqual(asset["size"], os.path.getsize(path))
            self.assertEqual(asset["digest"], "sha256:" + sha256_of(path))
            if asset["name"] != "SHA256SUMS":
                self.assertIn(sha256_of(path) + "  " + asset["name"] + "\n", sums)
        self.assertEqual({a["name"] for a in releases[-1]["assets"]},
                         {"engine-bundle-%s.tar.xz" % self.platform, "compiler-%s.tar.xz" % self.platform,
                          "SHA256SUMS"})

    def test_archives_hold_one_top_folder_and_a_runnable_compiler(self):
        for kind in ("bundle", "compiler"):
            self.assertEqual(len(os.listdir(os.path.join(self.unpacked, kind))), 1)
        self.assertFalse(os.path.exists(os.path.join(self.compiler, "bin", "clang++")))
        root = build_game.find_folder_containing(self.compiler, "bin/clang++", 3)
        for tool in ("clang++", "llvm-ar", "llvm-ranlib"):
            probe = run([os.path.join(root, "bin", tool), "--version"])
            self.assertEqual(probe.returncode, 0, probe.stdout)
            self.assertTrue(probe.stdout.strip(), tool)

    def test_bundle_describes_this_platform_and_every_step_kind(self):
        self.assertEqual(self.doc["platform"], self.platform)
        self.assertEqual(self.doc["title"]["binary_name"], "korvane")
        self.assertEqual([s["kind"] for s in self.doc["steps"]],
                         ["extract", "embedded", "recompile", "iop_recompile"])
        labels = [u["source"] for group in self.doc["compile"].values() for u in group]
        self.assertEqual(sum(label.endswith("recompiled.cpp") for label in labels), 1)
        self.assertEqual(sum("recompiled_shard_" in label for label in labels), SHARDS)
        self.assertIn("${out}", self.doc["link"]["command"])
        self.assertEqual(self.doc["link"]["archive_rule"][0], ["${ar}", "rcs", "${archive}", "${objects}"])
        self.assertTrue(re.fullmatch("[0-9a-f]{16}", self.doc["build_id"]))

    def test_installed_game_folder(self):
        self.assertTrue(os.access(self.binary, os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(self.game, "title", "title.ini")))
        self.assertFalse(os.path.exists(os.path.join(self.game, "title", "hle", "iop_host.cpp")))
        self.assertTrue(os.path.isfile(os.path.join(self.bundle, "title", "korvane-sample", "hle", "iop_host.cpp")))
        elf = os.path.join(self.game, "game", self.doc["title"]["elf_dir"], "BOOT.ELF")
        self.assertEqual(sha256_of(elf), self.doc["title"]["elf_sha256"])
        self.assertEqual(len(open(os.path.join(self.game, "korvane.ini")).read().splitlines()), 9)

    def play(self, saves, *extra):
        return run([self.binary, "--iso", self.iso, "--config", os.path.join(self.game, "korvane.ini"),
                    "--saves", saves] + list(extra), cwd=self.game)

    def test_game_plays_saves_and_resumes(self):
        saves = os.path.join(self.temp, "saves")
        first = self.play(saves)
        self.assertEqual(first.returncode, 0, first.stdout)
        self.assertEqual(re.findall(r"^\[(\d)/5\]", first.stdout, re.M), ["1", "2", "3", "4", "5"])
        self.assertNotIn("resumed", first.stdout)
        state = os.path.join(saves, "korvane-000240.ps2st")
        meta = dict(line.split("=", 1) for line in open(state + ".meta").read().splitlines())
        self.assertEqual(meta["frame"], "240")
        self.assertGreater(int(meta["wall_ms"]), 1700000000000)
        self.assertEqual(png_facts(state + ".png"), (64, 48))

        again = self.play(saves, "--state", state)
        self.assertEqual(again.returncode, 0, again.stdout)
        self.assertIn("resumed from state %s at frame 240" % state, again.stdout)
        self.assertTrue(os.path.isfile(os.path.join(saves, "korvane-000480.ps2st")))
        # Resuming is exact: the same frames from the same state give the same machine.
        digest = lambda out: re.search(r"digest ([0-9a-f]+)", out).group(1)
        self.assertEqual(digest(again.stdout), digest(self.play(saves, "--state", state).stdout))

        with open(state, "r+b") as f:
            f.seek(200)
            f.write(b"\xff\xfe")
        damaged = self.play(saves, "--state", state)
        self.assertNotEqual(damaged.returncode, 0)
        self.assertIn("cannot resume", damaged.stdout)
        self.assertEqual(self.play(saves, "--bogus", "1").returncode, 2)

    def test_extract_step_tells_another_edition_from_an_unreadable_disc(self):
        extract = next(s for s in self.doc["steps"] if s["kind"] == "extract")["steps"][0]
        discs = os.path.join(self.out, "discs")
        work = os.path.join(self.temp, "extract")
        for disc, code in [("korvane-sample.iso", 0), ("korvane-sample-modified.iso", 6),
                           ("korvane-sample-other-region.iso", 6), ("korvane-sample-truncated.iso", 1),
                           ("not-a-disc.iso", 1), ("another-game.iso", 1)]:
            variables = {"bundle": self.bundle, "iso": os.path.join(discs, disc), "gen_root": work}
            argv = [build_game.expand(a, variables) for a in extract["argv"]]
            shutil.rmtree(work, ignore_errors=True)
            done = run(argv)
            self.assertEqual(done.returncode, code, disc + ": " + done.stdout)
            self.assertEqual(os.path.exists(os.path.join(work, "inputs", "BOOT.ELF")), code == 0, disc)

    def test_second_release_is_identical_and_ships_a_ready_game(self):
        out = make_release(os.path.join(self.temp, "shipped out"), "--shipped",
                           "--base-url", "http://127.0.0.1:8765/r")
        for name in ("engine-bundle-%s.tar.xz" % self.platform, "compiler-%s.tar.xz" % self.platform):
            self.assertEqual(sha256_of(os.path.join(out, "release", name)),
                             sha256_of(os.path.join(self.release, name)), name)
        releases = json.load(open(os.path.join(out, "release", "releases.json")))
        zip_name = "Korvane-v1.1.0-%s.zip" % self.platform
        urls = {a["name"]: a["browser_download_url"] for a in releases[-1]["assets"]}
        self.assertEqual(urls[zip_name], "http://127.0.0.1:8765/r/" + zip_name)

        folder = os.path.join(out, "shipped", "Korvane-v1.1.0-" + self.platform)
        for path in ("launcher", "titles/korvane-sample.json", "BUILD-ID", "game/korvane",
                     "game/title/title.ini", "game/vu1_aot_prelude"):
            self.assertTrue(os.path.exists(os.path.join(folder, path)), path)
        for path in ("game/korvane.ini", "game/cache", "game/title/hle/iop_host.cpp"):
            self.assertFalse(os.path.exists(os.path.join(folder, path)), path)
        self.assertRegex(open(os.path.join(folder, "BUILD-ID")).read(), r"^engine  [0-9a-f]{16} ")

        archive = os.path.join(out, "shipped", zip_name)
        self.assertEqual(open(archive + ".sha256").read(), sha256_of(archive) + "  " + zip_name + "\n")
        with zipfile.ZipFile(archive) as z:
            names = z.namelist()
            self.assertEqual({n.split("/")[0] for n in names}, {"Korvane-" + self.platform})
            mode = z.getinfo("Korvane-%s/game/korvane" % self.platform).external_attr >> 16
            self.assertTrue(mode & 0o100, "the game must stay executable")
        played = run([os.path.join(folder, "game", "korvane"), "--iso", self.iso, "--config",
                      os.path.join(self.temp, "absent.ini"), "--saves", os.path.join(self.temp, "shipped saves")])
        self.assertEqual(played.returncode, 0, played.stdout)

        # The signed variant: minisign itself accepts what the maker signed, for the tag.
        if shutil.which("minisign") is None:
            return
        public = os.path.join(out, "keys", "minisign.pub")
        for signed, signature, tag in ((archive, archive + ".minisig", "v1.1.0"),
                                       (os.path.join(out, "release", "SHA256SUMS"),
                                        os.path.join(out, "release", "SHA256SUMS-v1.2.0-rc1.minisig"), "v1.2.0-rc1")):
            done = run(["minisign", "-V", "-p", public, "-m", signed, "-x", signature])
            self.assertEqual(done.returncode, 0, done.stdout)
            self.assertRegex(done.stdout, r"Trusted comment: tag:%s signed:\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\n"
                             % re.escape(tag))
        title = json.load(open(os.path.join(out, "titles-signed", "korvane-sample.json")))
        self.assertEqual(title["release"]["minisign_public_key"], open(public).read().split("\n")[1])
        signed = json.load(open(os.path.join(out, "release", "releases-signed.json")))
        urls = {a["name"]: a["browser_download_url"] for a in signed[-1]["assets"]}
        self.assertEqual(urls["SHA256SUMS.minisig"], "http://127.0.0.1:8765/r/SHA256SUMS-v1.1.0.minisig")
        self.assertIn(zip_name + ".minisig", urls)
        self.assertNotIn("SHA256SUMS.minisig", {a["name"] for a in releases[-1]["assets"]})
        key = open(os.path.join(out, "keys", "minisign.key")).read()
        make_release(out, "--base-url", "http://127.0.0.1:8765/r")
        self.assertEqual(open(os.path.join(out, "keys", "minisign.key")).read(), key, "one key pair per folder")


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    BUILD = os.path.abspath(args.build)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
