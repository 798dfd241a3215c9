#!/usr/bin/env python3
"""Writes a zip whose entries are given exactly, hostile names and links included.

  make_zip.py OUT ENTRY...

  NAME=TEXT     a file NAME holding TEXT (NAME is stored as given: "../x", "/abs" too)
  NAME@TARGET   a symbolic link NAME pointing at TARGET
  NAME#MODE=TEXT  a file whose whole st_mode is the octal MODE (104755 set-user-id,
                020644 a character device, 010644 a FIFO)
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
                mode = stat.S_IFREG | 0o755
                if "#" in name:
                    name, octal = name.rsplit("#", 1)
                    mode = int(octal, 8)
                info = zipfile.ZipInfo(name)
                info.external_attr = mode << 16
            else:
                name, text = entry.split("@", 1)
                info = zipfile.ZipInfo(name)
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
            info.create_system = 3  # Unix, so that the mode bits count
            archive.writestr(info, text)


if __name__ == "__main__":
    main()
