#!/usr/bin/env python3
"""Writes the tiny reference and broken pictures of this folder (run from anywhere)."""
import base64
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 3 x 2 picture every good file holds, top row first, as (blue, green, red).
PIXELS = [[(1, 2, 3), (4, 5, 6), (7, 8, 9)],
          [(10, 11, 12), (13, 14, 15), (16, 17, 18)]]


def bmp(width, height, bits, pixel_rows, info=None, compression=0, palette=b"",
        offset=None, file_size=None, pad=b"\xee"):
    """pixel_rows: list of row byte strings in file order; rows are padded with `pad`."""
    row_bytes = (width * bits + 31) // 32 * 4
    data = b"".join(r + pad * (row_bytes - len(r)) for r in pixel_rows)
    if info is None:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                           len(data), 2835, 2835, len(palette) // 4, 0)
    if offset is None:
        offset = 14 + len(info) + len(palette)
    body = info + palette + data
    size = 14 + len(body) if file_size is None else file_size
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + body


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def rows24(top_down):
    rows = [b"".join(bytes(p) for p in row) for row in PIXELS]
    return rows if top_down else rows[::-1]


def png(width, height, raw_rows, colour_type=2, with_data=True):
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload +
                struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if with_data:
        out += chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in raw_rows)))
    return out + chunk(b"IEND", b"")


def tga(width, height, pixel_rows, depth=24):
    """Uncompressed true-colour TGA 2.0 (Qt reads no other), rows bottom first."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, depth, 0)
    footer = struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
    return header + b"".join(pixel_rows) + footer


def main():
    write("plain24_3x2.bmp", bmp(3, 2, 24, rows24(False)))
    write("plain24_top_down_3x2.bmp", bmp(3, -2, 24, rows24(True)))
    # The last row's padding left out, as some writers do.
    write("plain24_short_last_row_3x2.bmp", bmp(3, 2, 24, rows24(False))[:-3])

    # 8-bit palette: index i has colour (blue, green, red) = PIXELS flattened.
    flat = [p for row in PIXELS for p in row]
    palette = b"".join(bytes(p) + b"\x00" for p in flat) + b"\x00" * 4 * (256 - len(flat))
    pal_rows = [bytes([3, 4, 5]), bytes([0, 1, 2])]  # bottom row first
    write("palette8_3x2.bmp", bmp(3, 2, 8, pal_rows, palette=palette))

    # 16-bit 5-5-5 (no masks): channels 0 or 31 only, so the scaling to 8 bits is unambiguous.
    def c555(b, g, r):
        return struct.pack("<H", (r << 10) | (g << 5) | b)
    rows16_top = [c555(31, 0, 0) + c555(0, 31, 0) + c555(0, 0, 31),
                  c555(31, 31, 31) + c555(0, 0, 0) + c555(31, 0, 31)]
    write("rgb16_3x2.bmp", bmp(3, 2, 16, rows16_top[::-1]))

    # 32-bit without masks: the fourth byte is unused and holds junk.
    rows32_top = [b"".join(bytes(p) + b"\x55" for p in row) for row in PIXELS]
    write("rgb32_3x2.bmp", bmp(3, 2, 32, rows32_top[::-1]))

    write("rgb_3x2.png", png(3, 2, [b"".join(bytes(p[::-1]) for p in row) for row in PIXELS]))

    # Broken and hostile files.
    full = bmp(100, 100, 24, [b"\x10" * 300] * 100)
    write("truncated_rows.bmp", full[:54 + 300 * 50])
    write("truncated_header.bmp", full[:30])
    write("file_header_only.bmp", full[:14])
    write("claims_100000x100000.bmp",
          bmp(100000, 100000, 24, [], info=struct.pack("<IiiHHIIiiII", 40, 100000, 100000, 1,
                                                       24, 0, 0, 0, 0, 0, 0)))
    write("claims_16000x16000.bmp",
          bmp(16000, 16000, 24, []))
    write("palette8_claims_16000x16000.bmp",
          bmp(16000, 16000, 8, [], palette=b"\x00" * 1024))
    write("height_int_min.bmp",
          bmp(1, 1, 24, [b"\x00\x00\x00"], info=struct.pack("<IiiHHIIiiII", 40, 1, -2**31, 1,
                                                              24, 0, 0, 0, 0, 0, 0)))
    write("negative_width.bmp",
          bmp(1, 1, 24, [b"\x00\x00\x00"], info=struct.pack("<IiiHHIIiiII", 40, -5, 1, 1, 24,
                                                              0, 0, 0, 0, 0, 0)))
    write("pixel_offset_past_end.bmp", bmp(3, 2, 24, rows24(False), offset=1 << 30))
    write("png_claims_100000x100000.png", png(100000, 100000, [b"\x00" * 30]))
    write("png_truncated_data.png", png(3000, 2000, [b"\x00" * 30]))
    write("png_without_data.png", png(300, 200, [], with_data=False))
    write("png_claims_60000x60000.png", png(60000, 60000, [b"\x00" * 30]))
    write("claims_60000x60000.bmp",
          bmp(60000, 60000, 24, [], info=struct.pack("<IiiHHIIiiII", 40, 60000, 60000, 1,
                                                     24, 0, 0, 0, 0, 0, 0)))
    write("tga_claims_65535x65535.tga", tga(65535, 65535, [b"\x00" * 30]))
    # 39 bytes of GIF whose decoder asked for 700 MB: no GIF is read at all.
    write("gif_asks_700mb.gif",
          base64.b64decode("R0lGODlhAiQAAJAA1AABAP+JsCypiVBORw0KGgoAAA4AAf8A/wA7"))

    # The format comes from the content, never the name.
    write("rgb_3x2_png_named.bmp", png(3, 2, [b"".join(bytes(p[::-1]) for p in row)
                                              for row in PIXELS]))
    write("rgb_3x2.tga", tga(3, 2, [b"".join(bytes(p) for p in row) for row in PIXELS[::-1]]))
    write("gif_named.png", base64.b64decode(
        "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"))
    write("ico_1x1.bmp", struct.pack("<HHHBBBBHHII", 0, 1, 1, 1, 1, 0, 0, 1, 32, 48, 22) +
          struct.pack("<IiiHHIIiiII", 40, 1, 2, 1, 32, 0, 8, 0, 0, 0, 0) + b"\0" * 8)
    write("svg_named.png", b'<svg xmlns="http://www.w3.org/2000/svg" width="9000" '
                           b'height="9000"></svg>\n')

    write("not_a_picture.bmp", b"This is a text file, not a picture.\n")
    write("empty.bmp", b"")


if __name__ == "__main__":
    main()
