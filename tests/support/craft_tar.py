#!/usr/bin/env python3
"""Packs a folder as a .tar.xz with extra members that no honest archiver would write:
names that climb out with .., absolute names, links out of the tree, FIFOs, device nodes,
set-user-id files. Tests of the unpacking serve such archives as hostile releases.

    craft_tar.py OUT.tar.xz PARENT TOP [--member KIND NAME [TARGET]]...

KIND is file, symlink, hardlink, fifo, device or setuid; symlink and hardlink take a TARGET.
"""
import argparse
import io
import tarfile


def member(kind, name, target):
    info = tarfile.TarInfo(name)
    info.mtime = 0
    data = None
    if kind in ("file", "setuid"):
        data = b"written by a hostile archive\n"
        info.size = len(data)
        info.mode = 0o6755 if kind == "setuid" else 0o644
    elif kind == "symlink":
        info.type, info.linkname = tarfile.SYMTYPE, target
    elif kind == "hardlink":
        info.type, info.linkname = tarfile.LNKTYPE, target
    elif kind == "fifo":
        info.type = tarfile.FIFOTYPE
    elif kind == "device":
        info.type, info.devmajor, info.devminor, info.mode = tarfile.CHRTYPE, 1, 3, 0o666
    else:
        raise SystemExit("unknown kind " + kind)
    return info, None if data is None else io.BytesIO(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("parent")
    parser.add_argument("top")
    parser.add_argument("--member", nargs="+", action="append", default=[])
    args = parser.parse_args()
    with tarfile.open(args.out, "w:xz") as archive:
        archive.add(f"{args.parent}/{args.top}", arcname=args.top)
        for extra in args.member:
            kind, name = extra[0], extra[1]
            archive.addfile(*member(kind, name, extra[2] if len(extra) > 2 else ""))


if __name__ == "__main__":
    main()
