#!/usr/bin/env python3
"""Makes the damaged and formula counting files of tests/data/count_files
from good.xls and good.xlsx (both hold: titles; 6901234500097 / 2;
6901234500097 / -; - / 4; 6901234500103 / 0; 6901234500110 / 3.5).

    python3 tests/data/make_count_files.py
"""
import os
import struct
import zipfile
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'count_files')
SHEET = 'xl/worksheets/sheet1.xml'
SHARED = 'xl/sharedStrings.xml'


def xlsx_parts():
    with zipfile.ZipFile(os.path.join(HERE, 'good.xlsx')) as z:
        return [(i.filename, z.read(i.filename)) for i in z.infolist()]


def write_xlsx(name, change=lambda n, d: d, stored=()):
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, 'w') as z:
        for n, d in xlsx_parts():
            kind = zipfile.ZIP_STORED if n in stored else zipfile.ZIP_DEFLATED
            z.writestr(zipfile.ZipInfo(n, (2026, 1, 1, 0, 0, 0)), change(n, d), compress_type=kind)
    return path


def replace(part, old, new):
    def change(n, d):
        if n != part:
            return d
        assert old in d, (part, old)
        return d.replace(old, new, 1)
    return change


def crc_broken_shared_strings():
    # Shared strings stored unpacked, then one digit changed behind the
    # checksum's back.
    path = write_xlsx('bad_crc_shared_strings.xlsx', stored=(SHARED,))
    data = bytearray(open(path, 'rb').read())
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(SHARED)
    name_len, extra_len = struct.unpack_from('<HH', data, info.header_offset + 26)
    start = info.header_offset + 30 + name_len + extra_len
    at = data.index(b'6901234500103', start)
    data[at + 12] = ord('9')
    open(path, 'wb').write(bytes(data))


def bomb():
    # A worksheet that unpacks to 130 MB of blanks: past the reader's bound.
    path = os.path.join(HERE, 'bomb.xlsx')
    parts = dict(xlsx_parts())
    sheet = parts[SHEET]
    at = sheet.index(b'<sheetData>') + len(b'<sheetData>')
    with zipfile.ZipFile(path, 'w') as z:
        for n, d in parts.items():
            info = zipfile.ZipInfo(n, (2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            if n != SHEET:
                z.writestr(info, d)
                continue
            with z.open(info, 'w', force_zip64=False) as out:
                out.write(sheet[:at])
                chunk = b' ' * (1 << 20)
                for _ in range(130):
                    out.write(chunk)
                out.write(sheet[at:])


# ---- .xls: the sheet's records of good.xls rewritten ----------------------

def record(kind, body):
    return struct.pack('<HH', kind, len(body)) + body


def formula(row, col, result, tokens):
    return record(0x0006, struct.pack('<HHH', row, col, 15) + result + struct.pack('<HIH', 0, 0, len(tokens)) + tokens)


def number_formula(row, col, value):
    return formula(row, col, struct.pack('<d', value), b'\x1f' + struct.pack('<d', value))


def text_formula(row, col, text):
    raw = text.encode('latin-1')
    result = b'\x00' + b'\x00' * 5 + b'\xff\xff'
    tokens = b'\x17' + bytes([len(raw), 0]) + raw
    return formula(row, col, result, tokens) + record(0x0207, struct.pack('<HB', len(raw), 0) + raw)


def error_formula(row, col, code):
    result = bytes([2, 0, code, 0, 0, 0, 0xFF, 0xFF])
    tokens = b'\x1e\x01\x00\x1e\x00\x00\x06'  # 1/0
    return formula(row, col, result, tokens)


def write_xls(name, replacements):
    data = bytearray(open(os.path.join(HERE, 'good.xls'), 'rb').read())
    stream = bytes(data[512:512 + 4096])
    out, at = b'', 0
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from('<HH', stream, at)
        if kind == 0 and size == 0:
            break
        rec = stream[at:at + 4 + size]
        if kind in (0x00FD, 0x0203):
            row, col = struct.unpack_from('<HH', stream, at + 4)
            rec = replacements.get((row, col), rec)
        out += rec
        at += 4 + size
    assert len(out) <= 4096
    data[512:512 + 4096] = out + b'\x00' * (4096 - len(out))
    open(os.path.join(HERE, name), 'wb').write(bytes(data))


def error_cell(row, col, code):
    return record(0x0205, struct.pack('<HHHBB', row, col, 15, code, 1))


def write_small_xls(name, source):
    # The workbook stream of source (less its padding) in the mini stream,
    # as a spreadsheet program saves a workbook under 4096 bytes.
    data = open(os.path.join(HERE, source), 'rb').read()
    stream = data[512:512 + 4096]
    at = 0
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from('<HH', stream, at)
        if kind == 0 and size == 0:
            break
        at += 4 + size
    stream = stream[:at]
    END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    minis = (len(stream) + 63) // 64
    mini = stream + b'\x00' * (minis * 64 - len(stream))
    mini_sectors = (len(mini) + 511) // 512
    mini += b'\x00' * (mini_sectors * 512 - len(mini))
    # sectors: 0 FAT, 1 directory, 2 mini FAT, 3.. the mini stream
    fat = [FATSECT, END, END] + [4 + i if i + 1 < mini_sectors else END for i in range(mini_sectors - 1)] + [END]
    fat = fat[:3 + mini_sectors]
    fat += [FREE] * (128 - len(fat))
    minifat = [i + 1 if i + 1 < minis else END for i in range(minis)] + [FREE] * (128 - minis)

    def entry(name, kind, child, start, size):
        raw = name.encode('utf-16-le') + b'\x00\x00'
        return (raw + b'\x00' * (64 - len(raw)) + struct.pack('<HBB', len(raw), kind, 1)
                + struct.pack('<III', FREE, FREE, child) + b'\x00' * 16 + struct.pack('<I', 0) + b'\x00' * 16
                + struct.pack('<IQ', start, size))

    directory = entry('Root Entry', 5, 1, 3, minis * 64) + entry('Workbook', 2, FREE, 0, len(stream))
    directory += (b'\x00' * 64 + struct.pack('<HBB', 0, 0, 0) + struct.pack('<III', FREE, FREE, FREE) + b'\x00' * 36
                  + struct.pack('<IQ', 0, 0)) * 2
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\x00' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
              + b'\x00' * 6 + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 2, 1, END, 0)
              + struct.pack('<I', 0) + struct.pack('<I', FREE) * 108)
    assert len(header) == 512 and len(directory) == 512
    out = header + struct.pack('<128I', *fat) + directory + struct.pack('<128I', *minifat) + mini
    open(os.path.join(HERE, name), 'wb').write(out)


def main():
    crc_broken_shared_strings()
    # Shared strings cut off after the third string.
    write_xlsx('bad_xml_shared_strings.xlsx',
               replace(SHARED, b'<si><t>6901234500103</t></si><si><t>6901234500110</t></si></sst>', b'<si><t>69012345'))
    write_xlsx('bad_shared_index.xlsx', replace(SHEET, b'<c r="A6" t="s"><v>4</v>', b'<c r="A6" t="s"><v>40</v>'))
    write_xlsx('bad_style_index.xlsx', replace(SHEET, b'<c r="B6">', b'<c r="B6" s="99">'))
    write_xlsx('bad_cell_ref.xlsx', replace(SHEET, b'<c r="B6">', b'<c r="B!6">'))
    write_xlsx('formula_no_result.xlsx', replace(SHEET, b'<c r="B6"><v>3.5</v>', b'<c r="B6"><f>7/2</f>'))
    write_xlsx('formula_error.xlsx', replace(SHEET, b'<c r="B2"><v>2</v>', b'<c r="B2" t="e"><f>1/0</f><v>#DIV/0!</v>'))
    write_xlsx('good_formula.xlsx', lambda n, d: replace(SHEET, b'<c r="B6"><v>3.5</v>', b'<c r="B6"><f>7/2</f><v>3.5</v>')(
        n, replace(SHEET, b'<c r="A5" t="s"><v>3</v>', b'<c r="A5" t="str"><f>"6901234500103"</f><v>6901234500103</v>')(n, d)))
    bomb()
    write_xls('good_formula.xls', {(4, 0): text_formula(4, 0, '6901234500103'), (5, 1): number_formula(5, 1, 3.5)})
    write_xls('formula_error.xls', {(1, 1): error_formula(1, 1, 0x07)})
    write_xls('error_cell.xls', {(5, 1): error_cell(5, 1, 0x2A)})
    write_small_xls('good_formula_ministream.xls', 'good_formula.xls')


if __name__ == '__main__':
    main()
