#!/usr/bin/env python3
"""Writes the files of the sample release that are easier to make in Python than in
shell. Called by sample/make-release; one sub-command per file:

  bundle-json OUT --platform P --shards N --elf-sha256 H --build-id ID [--revision R]
  iop-module OUT                      the sound module the iop_recompile step translates
  build-id BUNDLE_DIR                 16 hex digits naming the bundle's content
  index OUT --release-dir D --platform P [--base-url URL] [--signed] [--engine-update]
  tags [--engine-update]              the index's tags, one a line
  signed-title TITLE_JSON OUT --key PUB   the description with the publisher's key
  zip ZIP SOURCE_DIR TOP              deterministic zip of SOURCE_DIR stored under TOP/
  shipped-names TITLE_JSON --platform P   prints product, tag and the zip's top folder
"""

import argparse
import hashlib
import json
import os
import random
import struct
import sys
import zipfile

TITLE_ID = "korvane-sample"
BINARY_NAME = "korvane"
ELF_NAME = "BOOT.ELF"
OTHER_EDITION_ELF = "BOOT_EU.ELF"
IOP_MODULE = "snd"
RUNTIME_SOURCES = ["main.cpp", "machine.cpp", "save_state.cpp", "settings_file.cpp", "png_writer.cpp"]
CXX_FLAGS = ["-std=c++17", "-O0", "-g0", "-Wall"]
INCLUDES = ["-I${bundle}/runtime", "-I${gen_root}/recomp", "-I${gen_root}/iop/" + IOP_MODULE]
PCH_HEADER = "${obj}/pch/korvane_pch.h"
# Tags newest first, as the release API lists them: a draft, a pre-release, the release.
RELEASES = [("v1.2.0-draft", True, False), ("v1.2.0-rc1", False, True), ("v1.1.0", False, False)]
SHIPPED_TAG = "v1.1.0"
# An engine update is one newer full release.
UPDATE_RELEASES = [("v1.2.0", False, False)]
FIXED_ZIP_TIME = (2024, 1, 1, 0, 0, 0)


def shard_names(count):
    return ["recompiled_shard_%03d.cpp" % k for k in range(count)]


def compile_unit(source_label, source_path, object_path):
    return {
        "source": source_label,
        "command": ["${cxx}"] + CXX_FLAGS + INCLUDES +
                   ["-include", PCH_HEADER, "-c", source_path, "-o", object_path],
        "object": object_path,
    }


def recomp_unit(name):
    return compile_unit("gen/recomp/" + name, "${gen_root}/recomp/" + name,
                        "${obj}/recomp/" + name[:-4] + ".o")


def step(kind, argv, cd=None):
    command = {"argv": argv}
    if cd:
        command["cd"] = cd
    return {"kind": kind, "steps": [command]}


def bundle_description(platform, shards, elf_sha256, build_id, revision=1):
    recomp_files = ["recompiled.cpp"] + shard_names(shards)
    iop_source = "iop_%s.cpp" % IOP_MODULE
    iop_object = "${obj}/iop/iop_%s.o" % IOP_MODULE
    runtime_objects = ["${obj}/runtime/%s.o" % s[:-4] for s in RUNTIME_SOURCES]
    hle_object = "${obj}/title/iop_host.o"
    on_machine = [compile_unit("runtime/" + s, "${bundle}/runtime/" + s, o)
                  for s, o in zip(RUNTIME_SOURCES, runtime_objects)]
    on_machine.append(compile_unit("title/%s/hle/iop_host.cpp" % TITLE_ID,
                                   "${bundle}/title/%s/hle/iop_host.cpp" % TITLE_ID, hle_object))
    main_object = runtime_objects[0]
    return {
        "platform": platform,
        "build_id": build_id,
        "vu1_aot_abi_key": "korvane-vu1-abi-1",
        "title": {
            "id": TITLE_ID,
            "binary_name": BINARY_NAME,
            "elf_sha256": elf_sha256,
            "elf_path": ELF_NAME,
            "elf_dir": TITLE_ID,
            "recomp_manifest": "${bundle}/manifests/recomp.sha256",
            "iop_manifests": {IOP_MODULE: "${bundle}/manifests/iop_%s.sha256" % IOP_MODULE},
        },
        "steps": [
            step("extract", ["${bundle}/bin/extract", "--iso", "${iso}", "--file", ELF_NAME,
                             "--sha256", elf_sha256, "--other-edition", OTHER_EDITION_ELF,
                             "--out", "${gen_root}/inputs/" + ELF_NAME]),
            step("embedded", ["${bundle}/bin/extract", "--iso", "${iso}", "--file", "SYSTEM.CNF",
                              "--out", "${gen_root}/inputs/SYSTEM.CNF"]),
            step("recompile", ["${bundle}/bin/recompile", "--elf", "${gen_root}/inputs/" + ELF_NAME,
                               "--out", "${gen_root}/recomp", "--shards", str(shards)] +
                              (["--revision", str(revision)] if revision != 1 else []),
                 cd="${gen_root}/recomp"),
            step("iop_recompile", ["${bundle}/bin/iop_recompile",
                                   "--module", "${bundle}/iop/%s.irx" % IOP_MODULE,
                                   "--name", IOP_MODULE, "--out", "${gen_root}/iop/" + IOP_MODULE],
                 cd="${gen_root}/iop/" + IOP_MODULE),
        ],
        "pch": {
            "header": PCH_HEADER,
            "header_text": "// Precompiled for every unit of the game.\n"
                           "#include <cstddef>\n#include <cstdint>\n#include <string>\n"
                           "#include <vector>\n#include \"korvane_runtime.h\"\n",
            "source": "${obj}/pch/korvane_pch.cpp",
            "source_text": "#include \"korvane_pch.h\"\n",
            "command": ["${cxx}"] + CXX_FLAGS + INCLUDES +
                       ["-x", "c++-header", PCH_HEADER, "-o", PCH_HEADER + ".pch"],
            "object": PCH_HEADER + ".pch",
        },
        "compile": {
            "ee": [recomp_unit(name) for name in recomp_files],
            "iop": [compile_unit("gen/iop/%s/%s" % (IOP_MODULE, iop_source),
                                 "${gen_root}/iop/%s/%s" % (IOP_MODULE, iop_source), iop_object)],
        },
        "on_machine_sources": on_machine,
        "link": {
            "archives_on_machine": [
                {"archive": "${obj}/archives/libkorvane_engine.a",
                 "objects": runtime_objects[1:] + [hle_object, iop_object]},
                {"archive": "${obj}/archives/libkorvane_recomp.a",
                 "objects": ["${obj}/recomp/%s.o" % n[:-4] for n in recomp_files]},
            ],
            "archive_rule": [["${ar}", "rcs", "${archive}", "${objects}"],
                             ["${ranlib}", "${archive}"]],
            "command": ["${cxx}", "-o", "${out}", main_object,
                        "${obj}/archives/libkorvane_engine.a", "${obj}/archives/libkorvane_recomp.a",
                        "-pthread"],
        },
        "ini": {"engine.vu1_aot_pack": "korvane-sample-vu1-pack-1"},
    }


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def cmd_bundle_json(args):
    doc = bundle_description(args.platform, args.shards, args.elf_sha256, args.build_id, args.revision)
    write_text(args.out, json.dumps(doc, indent=2) + "\n")


def cmd_iop_module(args):
    # A fixed pseudo-random body behind a 16-byte header: magic, name, body length.
    body = bytes(random.Random(0x4B495258).getrandbits(8) for _ in range(6 * 1024))
    header = b"KIRX" + IOP_MODULE.encode().ljust(8, b"\0") + struct.pack("<I", len(body))
    with open(args.out, "wb") as out:
        out.write(header + body)


def cmd_build_id(args):
    digest = hashlib.sha256()
    for root, dirs, files in os.walk(args.bundle_dir):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            if name == "BUNDLE.json":
                continue
            digest.update(os.path.relpath(path, args.bundle_dir).encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(hashlib.sha256(f.read()).digest())
    print(digest.hexdigest()[:16])


def file_sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def asset(release_dir, name, base_url, file_name=None):
    file_name = file_name or name
    path = os.path.join(release_dir, file_name)
    url = base_url.rstrip("/") + "/" + file_name if base_url else "file://" + os.path.abspath(path)
    return {"name": name, "browser_download_url": url, "size": os.path.getsize(path),
            "digest": "sha256:" + file_sha256(path), "content_type": "application/octet-stream"}


def cmd_index(args):
    names = ["engine-bundle-%s.tar.xz" % args.platform, "compiler-%s.tar.xz" % args.platform,
             "SHA256SUMS"]
    releases = []
    for number, (tag, draft, prerelease) in enumerate(releases_of(args)):
        assets = [asset(args.release_dir, n, args.base_url) for n in names]
        if args.signed:
            # Every release shares SHA256SUMS; each signs it for its own tag.
            assets.append(asset(args.release_dir, "SHA256SUMS.minisig", args.base_url,
                                "SHA256SUMS-%s.minisig" % tag))
        if tag == SHIPPED_TAG:
            assets += [asset(args.release_dir, n, args.base_url) for n in args.extra_asset]
        releases.append({
            "id": 1000 - number, "tag_name": tag, "name": "Korvane " + tag,
            "draft": draft, "prerelease": prerelease,
            "published_at": None if draft else "2026-0%d-01T12:00:00Z" % (6 - number),
            "assets": assets,
        })
    write_text(args.out, json.dumps(releases, indent=2) + "\n")


def cmd_zip(args):
    # Fixed times and sorted names make the archive byte-for-byte reproducible;
    # the mode bits are kept so the launcher and the game stay executable.
    with zipfile.ZipFile(args.zip, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        for root, dirs, files in os.walk(args.source_dir, followlinks=False):
            dirs.sort()
            relative = os.path.relpath(root, args.source_dir).replace(os.sep, "/")
            prefix = args.top + "/" + ("" if relative == "." else relative + "/")
            # Folders get entries of their own so that empty ones (memcards/) survive.
            folder = zipfile.ZipInfo(prefix, FIXED_ZIP_TIME)
            folder.external_attr = (0o40755 << 16) | 0x10
            archive.writestr(folder, b"")
            for name in sorted(files):
                path = os.path.join(root, name)
                info = zipfile.ZipInfo(prefix + name, FIXED_ZIP_TIME)
                info.external_attr = (os.stat(path).st_mode & 0o777 | 0o100000) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    archive.writestr(info, f.read())


def releases_of(args):
    return UPDATE_RELEASES if args.engine_update else RELEASES


def cmd_tags(args):
    print("\n".join(tag for tag, _, _ in releases_of(args)))


def cmd_signed_title(args):
    with open(args.title_json, encoding="utf-8") as f:
        title = json.load(f)
    with open(args.key, encoding="utf-8") as f:
        key = [line.strip() for line in f if line.strip() and not line.startswith("untrusted comment:")]
    title.setdefault("release", {})["minisign_public_key"] = key[0]
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    write_text(args.out, json.dumps(title, indent=2, ensure_ascii=False) + "\n")


def text_member(obj, key, fallback):
    value = obj.get(key) if isinstance(obj, dict) else None
    return value if isinstance(value, str) and value else fallback


def cmd_shipped_names(args):
    # The launcher's self-update looks for the release folder under the template's name.
    try:
        with open(args.title_json, encoding="utf-8") as f:
            title = json.load(f)
    except (OSError, ValueError):
        title = {}
    product = text_member(title, "product", text_member(title, "name", "Korvane"))
    release = title.get("release") if isinstance(title, dict) else None
    template = text_member(release, "bundle_folder", "${product}-${platform}")
    folder = template.replace("${product}", product).replace("${platform}", args.platform)
    print("\t".join((product, SHIPPED_TAG, folder)))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("bundle-json")
    p.add_argument("out")
    p.add_argument("--platform", required=True)
    p.add_argument("--shards", type=int, required=True)
    p.add_argument("--elf-sha256", required=True)
    p.add_argument("--build-id", required=True)
    p.add_argument("--revision", type=int, default=1)
    p.set_defaults(run=cmd_bundle_json)
    p = sub.add_parser("iop-module")
    p.add_argument("out")
    p.set_defaults(run=cmd_iop_module)
    p = sub.add_parser("build-id")
    p.add_argument("bundle_dir")
    p.set_defaults(run=cmd_build_id)
    p = sub.add_parser("index")
    p.add_argument("out")
    p.add_argument("--release-dir", required=True)
    p.add_argument("--platform", required=True)
    p.add_argument("--base-url", default="")
    p.add_argument("--extra-asset", action="append", default=[])
    p.add_argument("--signed", action="store_true")
    p.add_argument("--engine-update", action="store_true")
    p.set_defaults(run=cmd_index)
    p = sub.add_parser("tags")
    p.add_argument("--engine-update", action="store_true")
    p.set_defaults(run=cmd_tags)
    p = sub.add_parser("signed-title")
    p.add_argument("title_json")
    p.add_argument("out")
    p.add_argument("--key", required=True)
    p.set_defaults(run=cmd_signed_title)
    p = sub.add_parser("zip")
    p.add_argument("zip")
    p.add_argument("source_dir")
    p.add_argument("top")
    p.set_defaults(run=cmd_zip)
    p = sub.add_parser("shipped-names")
    p.add_argument("title_json")
    p.add_argument("--platform", required=True)
    p.set_defaults(run=cmd_shipped_names)
    args = parser.parse_args(argv)
    args.run(args)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
