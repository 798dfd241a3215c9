"""Writes a 2048-byte-sector ISO as a MODE1/2352 track: sync, BCD address and mode byte in
front of each sector, zeroed error-correction bytes behind it (readers skip them)."""
import sys

SYNC = b"\x00" + b"\xff" * 10 + b"\x00"
TAIL = bytes(288)


def bcd(n):
    return ((n // 10) << 4) | (n % 10)


def main(source, target):
    with open(source, "rb") as iso, open(target, "wb") as out:
        lba = 0
        while True:
            block = iso.read(2048 * 512)
            if not block:
                break
            parts = []
            for i in range(0, len(block), 2048):
                frame = lba + 150
                header = bytes((bcd(frame // 4500 % 100), bcd(frame // 75 % 60), bcd(frame % 75), 1))
                parts += (SYNC, header, block[i:i + 2048].ljust(2048, b"\0"), TAIL)
                lba += 1
            out.write(b"".join(parts))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
