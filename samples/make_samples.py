#!/usr/bin/env python3
"""Writes the sample sequence: three numbered 320 x 240 frames of a figure raising a sword hilt
against a night sky (shot001.bmp to shot003.bmp), and matching reference sketches marking where
the blade goes (ref001.bmp to ref003.bmp). Plain 24-bit BMPs, no libraries needed."""
import math
import struct

W, H = 320, 240


def write_bmp(path, pixels):
    row_bytes = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(W):
            r, g, b = pixels[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def frame(n):
    px = [[(0, 0, 0)] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            # Night sky: deep blue at the top to violet near the ground.
            t = y / H
            px[y][x] = (int(10 + 30 * t), int(8 + 10 * t), int(40 + 40 * (1 - t)))
    for i in range(40):  # stars, fixed
        sx, sy = (i * 97) % W, (i * 53) % 120
        px[sy][sx] = (200, 200, 220)
    for y in range(190, H):  # ground
        for x in range(W):
            px[y][x] = (25, 22, 30)
    # The figure: a dark silhouette stepping right a little each frame.
    cx = 120 + 6 * n
    for y in range(110, 190):
        half = 14 if y > 140 else 10
        for x in range(cx - half, cx + half):
            px[y][x] = (15, 12, 18)
    for y in range(92, 112):  # head
        for x in range(cx - 9, cx + 9):
            if (x - cx) ** 2 + (y - 102) ** 2 <= 81:
                px[y][x] = (15, 12, 18)
    # Arm and hilt, raised further each frame.
    angle = math.radians(35 + 12 * n)
    hx, hy = cx + 10, 120
    for s in range(34):
        x = int(hx + s * math.cos(angle))
        y = int(hy - s * math.sin(angle))
        for d in (-1, 0, 1):
            px[y + d][x] = (15, 12, 18)
    ex, ey = int(hx + 34 * math.cos(angle)), int(hy - 34 * math.sin(angle))
    for d in range(-4, 5):  # cross-guard
        gx = int(ex + d * math.sin(angle))
        gy = int(ey + d * math.cos(angle))
        px[gy][gx] = (90, 80, 60)
    return px, (ex, ey), angle


def sketch(tip, angle):
    px = [[(0, 0, 0)] * W for _ in range(H)]
    ex, ey = tip
    for s in range(4, 110):  # where the blade goes
        x = int(ex + s * math.cos(angle))
        y = int(ey - s * math.sin(angle))
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = (255, 255, 255)
    return px


for n in (1, 2, 3):
    pixels, tip, angle = frame(n)
    write_bmp(f"shot{n:03d}.bmp", pixels)
    write_bmp(f"ref{n:03d}.bmp", sketch(tip, angle))
