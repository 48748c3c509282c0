#!/usr/bin/env python3
"""Writes checker.sgi, the texture of the example effects: a 32 x 32 RGB
checkerboard in the SGI image format, run-length encoded. Red grows from the
bottom row (the file's first) to the top one, so a reader that flips the
image shows it. Usage: make_checker_sgi.py [OUTPUT]"""
import struct
import sys

WIDTH, HEIGHT, CHANNELS, CELL = 32, 32, 3, 8


def pixel(x, y):
    dark = ((x // CELL) + (y // CELL)) % 2 == 0
    red = 40 + y * 6
    return (red, 60, 200) if dark else (red, 220, 90)


def encode_row(values):
    """SGI run-length encoding: a control byte with the high bit set is
    followed by that many literal bytes, without it by one byte repeated;
    a zero control byte ends the row."""
    out = bytearray()
    i = 0
    while i < len(values):
        run = 1
        while i + run < len(values) and run < 127 and values[i + run] == values[i]:
            run += 1
        if run >= 3:
            out += bytes([run, values[i]])
            i += run
            continue
        start = i
        while i < len(values) and i - start < 127:
            if i + 2 < len(values) and values[i] == values[i + 1] == values[i + 2]:
                break
            i += 1
        out += bytes([0x80 | (i - start)]) + bytes(values[start:i])
    return bytes(out + b"\x00")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "checker.sgi"
    rows = {}
    for z in range(CHANNELS):
        for y in range(HEIGHT):
            rows[(y, z)] = encode_row([pixel(x, y)[z] for x in range(WIDTH)])
    header = struct.pack(">hBBHHHHii4x80si404x", 474, 1, 1, 3, WIDTH, HEIGHT, CHANNELS, 0, 255,
                         b"teqvis example checker", 0)
    table_size = 2 * 4 * HEIGHT * CHANNELS
    starts, lengths, data = [], [], bytearray()
    offset = len(header) + table_size
    for z in range(CHANNELS):
        for y in range(HEIGHT):
            starts.append(offset + len(data))
            lengths.append(len(rows[(y, z)]))
            data += rows[(y, z)]
    with open(path, "wb") as f:
        f.write(header)
        f.write(struct.pack(">%dI" % len(starts), *starts))
        f.write(struct.pack(">%dI" % len(lengths), *lengths))
        f.write(data)


if __name__ == "__main__":
    main()
