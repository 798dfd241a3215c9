#!/usr/bin/env python3
"""Writes a zip whose entries are given exactly, hostile names and links included.

  make_zip.py OUT ENTRY...

  NAME=TEXT     a file NAME holding TEXT (NAME is stored as given: "../x", "/abs" too)
  NAME@TARGET   a symbolic link NAME pointing at TARGET
"""

import stat
import sys
import zipfile


def main():
    out, entries = sys.argv[1], sys.argv[2:]
    with zipfile.ZipFile(out, "w") as archive:
        for entry in entries:
            if "=" in entry:
                name, text = entry.split("=", 1)
                info = zipfile.ZipInfo(name)
                info.external_attr = (stat.S_IFREG | 0o755) << 16
            else:
                name, text = entry.split("@", 1)
                info = zipfile.ZipInfo(name)
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
            info.create_system = 3  # Unix, so that the mode bits count
            archive.writestr(info, text)


if __name__ == "__main__":
    main()
