# Draws the alignment and spacing icons of the text property panel (24 x 24 PNG).
import struct, zlib, os
S = 24
INK = (0x3C, 0x40, 0x43, 255)
ACC = (0x1A, 0x73, 0xE8, 255)

def png(path, px):
    raw = b''.join(b'\x00' + b''.join(bytes(px[y][x]) for x in range(S)) for y in range(S))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', S, S, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def canvas():
    return [[(0, 0, 0, 0) for _ in range(S)] for _ in range(S)]

def rect(px, x0, y0, x1, y1, c=INK):
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[y][x] = c

def char_align(kind):
    px = canvas()
    # Three characters of different heights standing on, hanging from or centred on a guide.
    heights = [8, 14, 10]
    guide = {'Top': 4, 'Center': 12, 'Bottom': 20}[kind]
    rect(px, 2, guide - 1 if kind != 'Top' else guide - 2, 22, (guide if kind != 'Top' else guide - 1) + 1, ACC)
    for i, h in enumerate(heights):
        x = 4 + i * 6
        if kind == 'Top':
            y0 = guide
        elif kind == 'Bottom':
            y0 = guide - 1 - h
        else:
            y0 = guide - h // 2
        rect(px, x, y0, x + 4, y0 + h)
    return px

def line_align(kind):
    px = canvas()
    widths = [18, 12, 16, 10]
    for i, w in enumerate(widths):
        y = 4 + i * 5
        x = {'Left': 3, 'Center': 12 - w // 2, 'Right': 21 - w}[kind]
        rect(px, x, y, x + w, y + 2)
    return px

def line_spacing():
    px = canvas()
    for i in range(3):
        rect(px, 9, 4 + i * 7, 22, 6 + i * 7)
    rect(px, 4, 3, 6, 21, ACC)
    rect(px, 2, 4, 8, 5, ACC)
    rect(px, 2, 19, 8, 20, ACC)
    return px

def letter_spacing():
    px = canvas()
    for i in range(3):
        rect(px, 3 + i * 7, 4, 7 + i * 7, 14)
    rect(px, 3, 18, 21, 20, ACC)
    rect(px, 3, 16, 4, 22, ACC)
    rect(px, 20, 16, 21, 22, ACC)
    return px

# Run from the repository root.
out = os.path.join('resources', 'icons', 'ofdview')
for kind in ('Top', 'Center', 'Bottom'):
    png(os.path.join(out, 'editCharAlign%s.png' % kind), char_align(kind))
for kind in ('Left', 'Center', 'Right'):
    png(os.path.join(out, 'editLineAlign%s.png' % kind), line_align(kind))
png(os.path.join(out, 'editLineSpacing.png'), line_spacing())
png(os.path.join(out, 'editLetterSpacing.png'), letter_spacing())
