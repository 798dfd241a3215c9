#!/usr/bin/python3
"""Steam's shortcuts.vdf through Debian's python3-vdf, a reader independent of the launcher's.

  steam_vdf.py read FILE            the file as JSON on standard output (numbers as numbers)
  steam_vdf.py fixture FILE DISC    a file as Steam leaves it: two shortcuts of other programs
                                    (names outside ASCII, keys and types the launcher does not
                                    know), one made for DISC by a launcher that has since moved,
                                    and a top-level key of its own
"""
import collections
import json
import sys
import zlib

import vdf


def plain(value):
    if isinstance(value, dict):
        return {key: plain(item) for key, item in value.items()}
    if isinstance(value, (str, float)):
        return value
    return int(value)


def read(path):
    with open(path, 'rb') as stream:
        data = vdf.binary_load(stream, mapper=collections.OrderedDict, raise_on_remaining=True)
    json.dump(plain(data), sys.stdout, ensure_ascii=False)


def shortcut(name, exe, options, extra):
    appid = zlib.crc32((exe + name).encode('utf-8')) | 0x80000000
    entry = collections.OrderedDict([
        ('appid', appid - (1 << 32)),
        ('AppName', name),
        ('Exe', exe),
        ('StartDir', '"/opt/"'),
        ('icon', ''),
        ('LaunchOptions', options),
        ('LastPlayTime', 1700000000),
    ])
    entry.update(extra)
    return entry


def fixture(path, disc):
    shortcuts = collections.OrderedDict()
    shortcuts['0'] = shortcut('Ærø — 東京 ゲーム', '"/opt/other/game"', '-w',
                              {'SteamDeckTweak': vdf.UINT_64(1234567890123),
                               'Volume': 0.75,
                               'Unknown': collections.OrderedDict([('deep', collections.OrderedDict([('x', 'y')]))]),
                               'tags': collections.OrderedDict([('0', 'favourite')])})
    shortcuts['1'] = shortcut('Korvane', '"/old/place/launcher"', '--play "%s"' % disc,
                              {'tags': collections.OrderedDict([('0', 'kept tag')])})
    shortcuts['7'] = shortcut('Émulateur', '"/usr/bin/emu"', '', {'Offset': vdf.INT_64(-42)})
    data = collections.OrderedDict([('shortcuts', shortcuts), ('launcher_unknown', 'stays')])
    with open(path, 'wb') as stream:
        stream.write(vdf.binary_dumps(data))


if __name__ == '__main__':
    if sys.argv[1] == 'read':
        read(sys.argv[2])
    else:
        fixture(sys.argv[2], sys.argv[3])
