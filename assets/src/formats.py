"""Byte-exact writers for the stored picture formats.

GIF and ICO are written by hand so that the header version, the size of the
global colour table, the transparency entry and the interlace flag are exactly
what the program expects; PIL would pick its own (GIF87a, trimmed palettes).
"""

import struct

from PIL import Image


# --- GIF89a -------------------------------------------------------------------

def _lzw(indices, min_code_size):
    """GIF-flavoured variable-length LZW; returns the packed code stream."""
    clear = 1 << min_code_size
    eoi = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def fresh():
        return {bytes([i]): i for i in range(clear)}, eoi + 1, min_code_size + 1

    table, next_code, size = fresh()
    emit(clear, size)
    data = bytes(indices)
    if not data:
        emit(eoi, size)
    else:
        w = data[0:1]
        for b in data[1:]:
            wk = w + bytes([b])
            if wk in table:
                w = wk
                continue
            emit(table[w], size)
            if next_code < 4096:
                table[wk] = next_code
                next_code += 1
                if next_code > (1 << size) and size < 12:
                    size += 1
            else:
                emit(clear, size)
                table, next_code, size = fresh()
            w = bytes([b])
        emit(table[w], size)
        emit(eoi, size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def _interlaced_rows(height):
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        yield from range(start, height, step)


def write_gif(path, indexed, palette, table_size, transparent=None, interlace=False):
    """Write a one-frame GIF89a.

    indexed: PIL 'P' or 'L' image holding palette indices.
    palette: list of (r, g, b); padded with black to table_size entries.
    """
    assert table_size in (2, 4, 8, 16, 32, 64, 128, 256)
    assert len(palette) <= table_size
    w, h = indexed.size
    px = indexed.tobytes()
    assert max(px) < table_size
    bits = table_size.bit_length() - 1           # 2^bits entries
    pal = list(palette) + [(0, 0, 0)] * (table_size - len(palette))

    buf = bytearray(b"GIF89a")
    packed = 0x80 | ((bits - 1) << 4) | (bits - 1)
    buf += struct.pack("<HHBBB", w, h, packed, 0, 0)
    for r, g, b in pal:
        buf += bytes((r, g, b))
    if transparent is not None:
        # Graphic Control Extension: no disposal, transparency flag set.
        buf += bytes((0x21, 0xF9, 0x04, 0x01, 0, 0, transparent, 0))
    buf += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0x40 if interlace else 0)
    rows = _interlaced_rows(h) if interlace else range(h)
    stream = b"".join(px[y * w:(y + 1) * w] for y in rows)
    min_code = max(2, bits)
    buf.append(min_code)
    codes = _lzw(stream, min_code)
    for i in range(0, len(codes), 255):
        chunk = codes[i:i + 255]
        buf.append(len(chunk))
        buf += chunk
    buf += b"\x00\x3B"
    with open(path, "wb") as f:
        f.write(buf)


# --- ICO with 4-bit images ------------------------------------------------------

# The standard 16-colour Windows palette, in index order.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def _dib4(pixels, size):
    """pixels: list of rows of palette indices, None for transparent."""
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):                 # DIBs are stored bottom-up
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, v in enumerate(row):
            if v is None:
                bits[x >> 3] |= 0x80 >> (x & 7)
                v = 0
            line[x >> 1] |= v << 4 if x % 2 == 0 else v
        xor += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA16)
    return header + palette + bytes(xor) + bytes(mask)


def write_ico(path, images):
    """images: list of (size, rows) with rows as for _dib4."""
    dibs = [(_dib4(rows, size), size) for size, rows in images]
    buf = bytearray(struct.pack("<HHH", 0, 1, len(dibs)))
    offset = 6 + 16 * len(dibs)
    for dib, size in dibs:
        buf += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4,
                           len(dib), offset)
        offset += len(dib)
    for dib, _ in dibs:
        buf += dib
    with open(path, "wb") as f:
        f.write(buf)


# --- JPEG ------------------------------------------------------------------------

def write_jpeg(path, rgb):
    """Baseline JFIF, 4:2:0, no progressive scans."""
    assert rgb.mode == "RGB"
    rgb.save(path, "JPEG", quality=90, optimize=False, progressive=False,
             subsampling=2, dpi=(96, 96))


# --- quantising -------------------------------------------------------------------

def quantize(rgb, colours, mask=None, dither=True):
    """Reduce an RGB image to at most `colours` entries.

    Only pixels where mask is true choose the palette (the transparent
    background must not take entries away from the plant).
    Returns (index image, palette list).
    """
    if mask is not None:
        import numpy as np
        arr = np.asarray(rgb)
        sel = arr[np.asarray(mask)]
        sample = Image.fromarray(sel.reshape(1, -1, 3).astype("uint8"), "RGB")
    else:
        sample = rgb
    pal_img = sample.quantize(colors=colours, method=Image.Quantize.LIBIMAGEQUANT,
                              dither=Image.Dither.NONE)
    flat = pal_img.getpalette()[:colours * 3]
    flat = flat + [0] * (colours * 3 - len(flat))
    # Pad the lookup palette with copies of entry 0 so that no index past
    # `colours` is ever needed; any such index is folded back to 0.
    ref = Image.new("P", (1, 1))
    ref.putpalette(flat + flat[:3] * (256 - colours))
    idx = rgb.quantize(palette=ref,
                       dither=Image.Dither.FLOYDSTEINBERG if dither else Image.Dither.NONE)
    idx = idx.point(lambda v: v if v < colours else 0)
    palette = [tuple(flat[i * 3:i * 3 + 3]) for i in range(colours)]
    return idx, palette
