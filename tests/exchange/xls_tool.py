"""Writes a small binary .xls workbook (BIFF8 in a compound file) for the exchange tests,
since no installed tool writes that format.

  xls_tool.py OUT.xls JSON   JSON: list of rows; a cell is a string, a number (an integer
                             goes in an RK record), true/false, null, {"date": serial} /
                             {"datetime": serial} or {"error": code} (7 is #DIV/0!)
"""
import json
import struct
import sys

XF_GENERAL, XF_DATE, XF_DATETIME = 16, 17, 18


def record(kind, data):
    return struct.pack("<HH", kind, len(data)) + data


def unicode_string(text, length_bytes=2):
    encoded = text.encode("utf-16-le")
    head = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    return head + b"\x01" + encoded


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def globals_part(strings, sheet_offset_placeholder):
    out = bof(0x0005)
    out += record(0x0042, struct.pack("<H", 1200))  # code page: UTF-16
    for _ in range(5):
        out += record(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0)
                      + unicode_string("Arial", 1))
    xf = lambda fmt, style: record(0x00E0, struct.pack("<HHH", 0, fmt, 0xFFF5 if style else 0)
                                   + bytes(14))
    for _ in range(16):
        out += xf(0, True)
    out += xf(0, False) + xf(14, False) + xf(22, False)
    out += record(0x0085, struct.pack("<IBB", sheet_offset_placeholder, 0, 0)
                  + unicode_string("Sheet1", 1))
    sst = struct.pack("<II", len(strings), len(strings))
    for text in strings:
        sst += unicode_string(text)
    out += record(0x00FC, sst)
    out += record(0x000A, b"")
    return out


def sheet_part(rows, index_of):
    width = max((len(r) for r in rows), default=0)
    out = bof(0x0010)
    out += record(0x0200, struct.pack("<IIHHH", 0, len(rows), 0, width, 0))
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is None or value == "":
                continue  # empty cells are left out, as spreadsheet programs do
            if isinstance(value, bool):
                out += record(0x0205, struct.pack("<HHHBB", r, c, XF_GENERAL, int(value), 0))
            elif isinstance(value, str):
                out += record(0x00FD, struct.pack("<HHHI", r, c, XF_GENERAL, index_of[value]))
            elif isinstance(value, dict) and "error" in value:
                out += record(0x0205, struct.pack("<HHHBB", r, c, XF_GENERAL, value["error"], 1))
            elif isinstance(value, dict):
                xf = XF_DATE if "date" in value else XF_DATETIME
                serial = value.get("date", value.get("datetime"))
                out += record(0x0203, struct.pack("<HHHd", r, c, xf, serial))
            elif isinstance(value, int):  # an RK record, as spreadsheet programs write integers
                out += record(0x027E, struct.pack("<HHHi", r, c, XF_GENERAL, value << 2 | 2))
            else:
                out += record(0x0203, struct.pack("<HHHd", r, c, XF_GENERAL, float(value)))
    out += record(0x000A, b"")
    return out


def workbook_stream(rows):
    strings = []
    for row in rows:
        for value in row:
            if isinstance(value, str) and value and value not in strings:
                strings.append(value)
    index_of = {text: i for i, text in enumerate(strings)}
    head = globals_part(strings, 0)
    stream = globals_part(strings, len(head)) + sheet_part(rows, index_of)
    # Streams below 4096 bytes would live in the mini stream; pad to keep one plain layout.
    return stream + bytes(max(0, 4096 - len(stream)))


def compound_file(stream):
    sector = 512
    stream_sectors = (len(stream) + sector - 1) // sector
    assert stream_sectors <= 126, "fixture too large for one FAT sector"
    end, free, fat_sect = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    fat = [fat_sect, end] + [3 + i for i in range(stream_sectors - 1)] + [end]
    fat += [free] * (128 - len(fat))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16)
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    header += struct.pack("<IIIIIIII", 0, 1, 1, 0, 4096, end, 0, end) + struct.pack("<I", 0)
    header += struct.pack("<I", 0) + struct.pack("<108I", *([free] * 108))
    assert len(header) == sector

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        data = encoded + bytes(64 - len(encoded))
        data += struct.pack("<HBB", len(encoded), kind, 1)
        data += struct.pack("<III", free, free, child) + bytes(16) + struct.pack("<I", 0)
        data += bytes(16) + struct.pack("<IIII", start, size, 0, 0)[:8] + bytes(4)
        assert len(data) == 128
        return data

    directory = entry("Root Entry", 5, 1, end, 0) + entry("Workbook", 2, free, 2, len(stream))
    directory += entry("", 0, free, 0, 0) * 2
    body = stream + bytes(stream_sectors * sector - len(stream))
    return header + struct.pack("<128I", *fat) + directory + body


if __name__ == "__main__":
    rows = json.loads(sys.argv[2])
    with open(sys.argv[1], "wb") as out:
        out.write(compound_file(workbook_stream(rows)))
