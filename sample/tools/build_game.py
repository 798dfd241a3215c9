#!/usr/bin/env python3
"""Builds the game from an unpacked engine bundle by hand, doing exactly what its
BUNDLE.json says: the disc steps, the generate steps and the manifest checks, the
precompiled header, the compile units (in parallel, heaviest first), the archives,
the link, and the installed files.

  build_game.py --bundle DIR --compiler DIR --iso IMAGE --folder GAME_FOLDER
                [--jobs N] [--work DIR] [--shipped]

--shipped lays out a folder for a release download: no settings file and no cache.
Exit 0 on success; 6 when a disc step says the disc is another edition; 1 otherwise.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

OTHER_EDITION_EXIT = 6


class BuildFailed(Exception):
    def __init__(self, text, exit_code=1):
        super().__init__(text)
        self.exit_code = exit_code


def expand(text, variables):
    """${name} of a known variable is replaced once; everything else stays as written."""
    out, i = [], 0
    while i < len(text):
        if text.startswith("${", i):
            end = text.find("}", i + 2)
            if end != -1 and text[i + 2:end] in variables:
                out.append(variables[text[i + 2:end]])
                i = end + 1
                continue
        out.append(text[i])
        i += 1
    return "".join(out)


def find_folder_containing(root, relative, depth):
    if os.path.exists(os.path.join(root, relative)):
        return root
    if depth <= 0:
        return None
    try:
        children = sorted(e for e in os.listdir(root) if os.path.isdir(os.path.join(root, e)))
    except OSError:
        return None
    for child in children:
        found = find_folder_containing(os.path.join(root, child), relative, depth - 1)
        if found:
            return found
    return None


def sha256_of(path):
    digest = hashlib.sha256()
    try:
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
    except OSError:
        return ""
    return digest.hexdigest()


def run(argv, cwd=None, search_path=False):
    if not search_path and "/" not in argv[0]:
        raise BuildFailed("%s: not a path" % argv[0])
    try:
        done = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
    except OSError as error:
        return -1, str(error)
    code = done.returncode if done.returncode >= 0 else -2
    return code, done.stdout.decode("utf-8", "replace")


def unit_weight(source, on_machine):
    if on_machine:
        return 1.0
    if source.endswith("recompiled.cpp"):
        return 40.0
    return 5.5 if "recompiled_shard_" in source else 1.0


class GameBuild:
    def __init__(self, bundle, compiler, iso, folder, jobs, work, shipped, say):
        self.bundle = os.path.abspath(bundle)
        self.folder = os.path.abspath(folder)
        self.iso = os.path.abspath(iso)
        self.jobs = jobs or os.cpu_count() or 1
        self.shipped = shipped
        self.say = say
        with open(os.path.join(self.bundle, "BUNDLE.json"), encoding="utf-8") as f:
            self.doc = json.load(f)
        self.title = self.doc["title"]
        self.binary = os.path.join(self.folder, self.title.get("binary_name", "game"))
        work = os.path.abspath(work or os.path.join(self.folder, "cache", "work", "manual"))
        self.gen = os.path.join(work, "gen")
        self.obj = os.path.join(work, "obj")
        compiler = find_folder_containing(os.path.abspath(compiler), "bin/clang++", 3)
        if not compiler:
            raise BuildFailed("no bin/clang++ under the compiler folder")
        self.compiler = compiler

        def tool(name, fallback):
            path = os.path.join(compiler, "bin", name)
            return path if os.path.exists(path) else fallback

        self.vars = {
            "bundle": self.bundle, "gen_root": self.gen, "obj": self.obj, "iso": self.iso,
            "out": self.binary, "jobs": str(self.jobs),
            "cxx": os.path.join(compiler, "bin", "clang++"),
            "ar": tool("llvm-ar", "ar"), "ranlib": tool("llvm-ranlib", "ranlib"),
            "lib": tool("llvm-lib", "lib"),
            "sysroot": "",
        }

    def expand_list(self, items):
        return [expand(item, self.vars) for item in items]

    def run_steps(self, kind):
        for entry in self.doc.get("steps", []):
            if entry.get("kind") != kind:
                continue
            for command in entry.get("steps", []):
                cwd = None
                if "cd" in command:
                    cwd = expand(command["cd"], self.vars)
                    os.makedirs(cwd, exist_ok=True)
                argv = self.expand_list(command["argv"])
                for arg in argv[1:]:
                    if arg.startswith(self.gen):
                        os.makedirs(os.path.dirname(arg), exist_ok=True)
                code, output = run(argv, cwd)
                self.say("%s: %s" % (kind, output.strip()))
                if code != 0:
                    disc_phase = kind in ("extract", "embedded")
                    raise BuildFailed("%s step: exit %d: %s" % (kind, code, output[:4000]),
                                      OTHER_EDITION_EXIT if disc_phase and code == 6 else 1)

    def check_manifest(self, manifest, root):
        rows = 0
        with open(expand(manifest, self.vars), encoding="utf-8") as f:
            for line in f:
                fields = line.split()
                if not line.strip() or line.startswith("#") or len(fields) < 2 or len(fields[0]) != 64:
                    continue
                path = fields[1][1:] if fields[1].startswith("*") else fields[1]
                actual = sha256_of(os.path.join(root, path))
                if actual != fields[0]:
                    raise BuildFailed("%s: generated sha256 %s != pinned %s" % (path, actual, fields[0]))
                rows += 1
        if rows == 0:
            raise BuildFailed("%s has no rows" % manifest)
        self.say("%s: %d rows match" % (os.path.basename(manifest), rows))

    def build_pch(self):
        pch = self.doc.get("pch")
        if not pch:
            return
        header = expand(pch["header"], self.vars)
        source = expand(pch["source"], self.vars)
        for path, text in ((header, expand(pch.get("header_text", ""), self.vars)),
                           (source, pch.get("source_text", "/* generated */\n"))):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        os.makedirs(os.path.dirname(expand(pch["object"], self.vars)), exist_ok=True)
        code, output = run(self.expand_list(pch["command"]))
        if code != 0:
            raise BuildFailed("pch: " + output)

    def compile_jobs(self):
        groups = self.doc.get("compile", [])
        groups = list(groups.values()) if isinstance(groups, dict) else [groups]
        jobs = [(unit, False) for group in groups for unit in group]
        jobs += [(unit, True) for unit in self.doc.get("on_machine_sources", [])]
        return sorted(((unit_weight(u["source"], m), u["source"], self.expand_list(u["command"]),
                        expand(u["object"], self.vars)) for u, m in jobs),
                      key=lambda job: -job[0])

    def compile_all(self):
        jobs = self.compile_jobs()
        for job in jobs:
            os.makedirs(os.path.dirname(job[3]), exist_ok=True)
        start = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            results = list(pool.map(lambda job: (job, run(job[2])), jobs))
        for job, (code, output) in results:
            if code != 0:
                raise BuildFailed("%s: exit %d\n%s\n%s" % (os.path.basename(job[1]), code,
                                                           " ".join(job[2]), output))
        self.say("compiled %d units with %d jobs in %.1f s" % (len(jobs), self.jobs,
                                                               time.monotonic() - start))

    def archive_and_link(self):
        link = self.doc["link"]
        os.makedirs(os.path.join(self.obj, "archives"), exist_ok=True)
        for entry in link.get("archives_on_machine", []):
            archive = expand(entry["archive"], self.vars)
            objects = self.expand_list(entry["objects"])
            if os.path.exists(archive):
                os.remove(archive)
            for rule in link.get("archive_rule", []):
                argv = []
                for word in rule:
                    argv += objects if word == "${objects}" else [
                        archive if word == "${archive}" else expand(word, self.vars)]
                code, output = run(argv, search_path="/" not in argv[0])
                if code != 0:
                    raise BuildFailed("archive %s: exit %d %s" % (archive, code, output))
        partial = self.binary + ".part"
        link_vars = dict(self.vars, out=partial)
        code, output = run([expand(word, link_vars) for word in link["command"]])
        if code != 0:
            if os.path.exists(partial):
                os.remove(partial)
            raise BuildFailed("link: exit %d %s" % (code, output))
        os.replace(partial, self.binary)

    def install(self):
        title_src = os.path.join(self.bundle, "title", self.title.get("id", ""))
        title_dst = os.path.join(self.folder, "title")
        shutil.rmtree(title_dst, ignore_errors=True)
        if os.path.isdir(title_src):
            shutil.copytree(title_src, title_dst)
        host = os.path.join(title_dst, "hle", "iop_host.cpp")
        if os.path.exists(host):
            os.remove(host)
        prelude = os.path.join(self.folder, "vu1_aot_prelude")
        shutil.rmtree(prelude, ignore_errors=True)
        shutil.copytree(os.path.join(self.bundle, "vu1_aot_prelude"), prelude)
        elf_path = self.title.get("elf_path", "")
        elf_target = os.path.join(self.folder, "game", self.title.get("elf_dir", "game"), elf_path)
        os.makedirs(os.path.dirname(elf_target), exist_ok=True)
        shutil.copyfile(os.path.join(self.gen, "inputs", elf_path), elf_target)
        os.makedirs(os.path.join(self.folder, "memcards"), exist_ok=True)
        if self.shipped:
            return
        os.makedirs(os.path.join(self.folder, "cache", "saves"), exist_ok=True)
        f = self.folder
        lines = [
            "# korvane.ini -- written by korvane-prepare (manual); the game and the launcher write here too.",
            "paths.user_data = " + os.path.join(f, "cache"),
            "paths.mc_dir = " + os.path.join(f, "memcards"),
            "paths.game_files = " + os.path.join(f, "game"),
            "paths.iso = " + self.iso,
            "engine.vu1_aot_prelude = " + prelude,
            "engine.vu1_aot_compiler = " + self.vars["cxx"],
            "engine.vu1_aot_sysroot = " + self.vars["sysroot"],
        ]
        pack = self.doc.get("ini", {}).get("engine.vu1_aot_pack")
        if pack is not None:
            lines.append("engine.vu1_aot_pack = " + pack)
        with open(os.path.join(f, "korvane.ini"), "w", encoding="utf-8", newline="\n") as out:
            out.write("".join(line + "\n" for line in lines))

    def build(self):
        os.makedirs(self.folder, exist_ok=True)
        os.makedirs(os.path.join(self.gen, "inputs"), exist_ok=True)
        self.run_steps("extract")
        self.run_steps("embedded")
        self.run_steps("recompile")
        self.run_steps("iop_recompile")
        self.check_manifest(self.title["recomp_manifest"], os.path.join(self.gen, "recomp"))
        for name, manifest in sorted(self.title.get("iop_manifests", {}).items()):
            self.check_manifest(manifest, os.path.join(self.gen, "iop", name))
        self.build_pch()
        self.compile_all()
        self.archive_and_link()
        self.install()
        self.say("built " + self.binary)
        return self.binary


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--iso", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--jobs", type=int, default=0)
    parser.add_argument("--work", default="")
    parser.add_argument("--shipped", action="store_true")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv)
    say = (lambda text: None) if args.quiet else (lambda text: print(text, flush=True))
    try:
        GameBuild(args.bundle, args.compiler, args.iso, args.folder, args.jobs, args.work,
                  args.shipped, say).build()
    except BuildFailed as failure:
        print("build_game: " + str(failure), file=sys.stderr)
        return failure.exit_code
    except (OSError, KeyError, ValueError) as failure:
        print("build_game: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
