"""Writes a small binary .xls workbook (BIFF8, or BIFF5 with --biff5, in a compound file) for
the exchange tests, since no installed tool writes that format.

  xls_tool.py OUT.xls JSON [OPTION...]
    JSON: list of rows; a cell is a string, a number (an integer goes in an RK record),
    true/false, null, {"date": serial} / {"datetime": serial} / {"custom-date": serial} (a
    date format of the workbook's own), {"error": code} (7 is #DIV/0!), {"rich": text} (a
    shared string with formatting runs and a phonetic block) or {"formula": result} (result a
    number, string, true/false or {"error": code}; "" is the empty-string result)
  --sst-part N     shared strings in records of at most N bytes: strings split inside their
                   characters, each part compressed to one byte a character when it can be
  --mulrk          neighbouring integers of a row in one MULRK record
  --date1904       the 1904 date system
  --biff5          Excel 95: a "Book" stream, code page 936, texts in LABEL records in GBK,
                   the sheet named 话术列表
  --code-page N    with --biff5: that code page instead (65001 writes the texts in UTF-8)
  --repeat-last N  the last row written N more times, one row below the other
  --mini-stream    the workbook stream kept unpadded in the container's mini stream
  --damage KIND    cut (the stream ends inside the last cell record), sst-index (a cell names
                   a shared string past the table), string-length (the first shared string
                   claims more characters than the table holds), mulrk-last (a MULRK's last
                   column disagrees with its cells), sheet-offset (the sheet's offset misses
                   its BOF record), formula-string (a string result without its STRING
                   record), encrypted (a FILEPASS record: the records after it are encrypted),
                   fat-claims (the container claims four billion allocation table sectors,
                   listed in a loop; the workbook itself is sound), row-length (the middle
                   row's ROW record claims two bytes more than it has), dimensions (the sheet
                   declares one row fewer than it holds), second-root (with --mini-stream: a
                   second root entry names another mini stream), after-eof (a cell record
                   follows the sheet's EOF record)
"""
import argparse
import json
import struct

XF_GENERAL, XF_DATE, XF_DATETIME, XF_CUSTOM_DATE = 16, 17, 18, 19
CUSTOM_DATE_FORMAT = 164
CUSTOM_DATE_CODE = 'yyyy"年"m"月"d"日"'
MAX_RECORD = 8224
CONTINUE = 0x003C


def record(kind, data):
    return struct.pack("<HH", kind, len(data)) + data


def unicode_string(text, length_bytes=2):
    encoded = text.encode("utf-16-le")
    head = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    return head + b"\x01" + encoded


CODECS = {936: "gbk", 65001: "utf-8"}


def byte_string(text, length_bytes, code_page=936):
    encoded = text.encode(CODECS[code_page])
    return struct.pack("<H" if length_bytes == 2 else "<B", len(encoded)) + encoded


class SstParts:
    """The shared string table cut into record bodies of at most `limit` bytes."""

    def __init__(self, limit):
        self.limit, self.parts, self.cur = limit, [], bytearray()

    def room(self):
        return self.limit - len(self.cur)

    def flush(self):
        self.parts.append(bytes(self.cur))
        self.cur = bytearray()

    def raw(self, data):  # bytes that may be split anywhere
        for byte in data:
            if self.room() == 0:
                self.flush()
            self.cur.append(byte)

    @staticmethod
    def chunk(units, space):
        """How many units the next part holds, and whether they are one byte each."""
        narrow = 0
        while narrow < min(len(units), space) and units[narrow] < 256:
            narrow += 1
        if narrow > 0:
            return narrow, False
        return min(len(units), space // 2), True

    def string(self, text, runs=0, phonetic=b"", count=None):
        units = struct.unpack("<%dH" % (len(text.encode("utf-16-le")) // 2),
                              text.encode("utf-16-le"))
        flags = (0x08 if runs else 0) | (0x04 if phonetic else 0)
        head_tail = (struct.pack("<H", runs) if runs else b"") + \
            (struct.pack("<I", len(phonetic)) if phonetic else b"")
        head_size = 3 + len(head_tail)
        if self.room() < head_size + 2:
            self.flush()
        n, wide = self.chunk(units, self.room() - head_size)
        count = len(units) if count is None else count
        self.cur += struct.pack("<HB", count, flags | wide) + head_tail
        done = 0
        while True:
            part = units[done:done + n]
            self.cur += struct.pack("<%dH" % n, *part) if wide else bytes(part)
            done += n
            if done == len(units):
                break
            self.flush()  # characters go on in a CONTINUE record, after their flags byte
            n, wide = self.chunk(units[done:], self.limit - 1)
            self.cur.append(int(wide))
        self.raw(b"\x00\x00\x01\x00" * runs + phonetic)


def bof(kind, opts):
    if opts.biff5:
        return record(0x0809, struct.pack("<HHHH", 0x0500, kind, 0x0DBB, 0x07CC))
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def string_of(value):
    return value["rich"] if isinstance(value, dict) and "rich" in value else value


def globals_part(strings, rich, sheet_offset, opts):
    out = bof(0x0005, opts)
    out += record(0x0042, struct.pack("<H", opts.code_page if opts.biff5 else 1200))
    if opts.date1904:
        out += record(0x0022, struct.pack("<H", 1))
    if opts.damage == "encrypted":
        out += record(0x002F, struct.pack("<HHH", 0, 0x1234, 0x5678))  # XOR obfuscation
    for _ in range(5):
        font = struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0)
        out += record(0x0031, font + (byte_string("Arial", 1) if opts.biff5
                                      else unicode_string("Arial", 1)))
    code = byte_string(CUSTOM_DATE_CODE, 1, opts.code_page) if opts.biff5 else unicode_string(CUSTOM_DATE_CODE)
    out += record(0x041E, struct.pack("<H", CUSTOM_DATE_FORMAT) + code)
    tail = bytes(12 if opts.biff5 else 16)
    xf = lambda fmt, style: record(0x00E0, struct.pack("<HHH", 0, fmt, 0xFFF5 if style else 0)
                                   + tail[2:])
    for _ in range(16):
        out += xf(0, True)
    out += xf(0, False) + xf(14, False) + xf(22, False) + xf(CUSTOM_DATE_FORMAT, False)
    if opts.damage == "sheet-offset":
        sheet_offset += 1
    if opts.biff5:
        out += record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0)
                      + byte_string("话术列表", 1, opts.code_page))
    else:
        out += record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0)
                      + unicode_string("Sheet1", 1))
        sst = SstParts(opts.sst_part or MAX_RECORD)
        sst.raw(struct.pack("<II", len(strings), len(strings)))
        for i, text in enumerate(strings):
            claimed = len(text) + 5000 if opts.damage == "string-length" and i == 0 else None
            if text in rich:
                sst.string(text, runs=2, phonetic=bytes(10), count=claimed)
            else:
                sst.string(text, count=claimed)
        sst.flush()
        out += record(0x00FC, sst.parts[0])
        for part in sst.parts[1:]:
            out += record(CONTINUE, part)
    out += record(0x000A, b"")
    return out


def cell_records(r, c, value, index_of, opts):
    head = struct.pack("<HHH", r, c, XF_GENERAL)
    if isinstance(value, bool):
        return record(0x0205, head + struct.pack("<BB", int(value), 0))
    if isinstance(value, str) or (isinstance(value, dict) and "rich" in value):
        if opts.biff5:
            return record(0x0204, head + byte_string(string_of(value), 2, opts.code_page))
        index = index_of[string_of(value)] + (100 if opts.damage == "sst-index" else 0)
        return record(0x00FD, head + struct.pack("<I", index))
    if isinstance(value, dict) and "error" in value:
        return record(0x0205, head + struct.pack("<BB", value["error"], 1))
    if isinstance(value, dict) and "formula" in value:
        return formula_records(head, value["formula"], opts)
    if isinstance(value, dict):
        kind = next(iter(value))
        xf = {"date": XF_DATE, "datetime": XF_DATETIME, "custom-date": XF_CUSTOM_DATE}[kind]
        return record(0x0203, struct.pack("<HHHd", r, c, xf, value[kind]))
    if isinstance(value, int):  # an RK record, as spreadsheet programs write integers
        return record(0x027E, head + struct.pack("<i", value << 2 | 2))
    return record(0x0203, head + struct.pack("<d", float(value)))


def formula_records(head, result, opts):
    tokens = struct.pack("<HIH", 0, 0, 3) + b"\x1E\x01\x00"  # grbit, chn, "=1"
    tagged = lambda kind, value=0: struct.pack("<BBBBHH", kind, 0, value, 0, 0, 0xFFFF)
    if isinstance(result, bool):
        return record(0x0006, head + tagged(1, int(result)) + tokens)
    if isinstance(result, dict):
        return record(0x0006, head + tagged(2, result["error"]) + tokens)
    if result == "":
        return record(0x0006, head + tagged(3) + tokens)
    if isinstance(result, str):
        out = record(0x0006, head + tagged(0) + tokens)
        out += record(0x04BC, bytes(10))  # a shared formula may stand between the two
        if opts.damage != "formula-string":
            out += record(0x0207, byte_string(result, 2, opts.code_page) if opts.biff5
                          else unicode_string(result))
        return out
    return record(0x0006, head + struct.pack("<d", float(result)) + tokens)


def sheet_part(rows, index_of, opts):
    width = max((len(r) for r in rows), default=0)
    out = bytearray(bof(0x0010, opts))  # grown in place: sheets may hold many rows
    declared = len(rows) - (1 if opts.damage == "dimensions" else 0)
    out += record(0x0200, struct.pack("<HHHHH" if opts.biff5 else "<IIHHH", 0, declared, 0,
                                      width, 0))
    for r, row in enumerate(rows):
        row_record = record(0x0208, struct.pack("<HHHHHHI", r, 0, len(row), 0xFF, 0, 0, 0x100))
        if opts.damage == "row-length" and r == len(rows) // 2:
            row_record = row_record[:2] + struct.pack("<H", 18) + row_record[4:]
        out += row_record
        c = 0
        while c < len(row):
            value = row[c]
            run = 0
            while opts.mulrk and c + run < len(row) and type(row[c + run]) is int:
                run += 1
            if run >= 2:
                cells = b"".join(struct.pack("<Hi", XF_GENERAL, v << 2 | 2)
                                 for v in row[c:c + run])
                last = c + run - 1 + (1 if opts.damage == "mulrk-last" else 0)
                out += record(0x00BD, struct.pack("<HH", r, c) + cells + struct.pack("<H", last))
                c += run
                continue
            if value is not None and value != "":  # empty cells are left out
                out += cell_records(r, c, value, index_of, opts)
            c += 1
    out += record(0x000A, b"")
    return bytes(out)


def workbook_stream(rows, opts):
    strings, rich = [], set()
    for row in rows:
        for value in row:
            text = string_of(value)
            if isinstance(text, str) and text and text not in strings:
                strings.append(text)
            if text is not value:
                rich.add(text)
    index_of = {text: i for i, text in enumerate(strings)}
    head = globals_part(strings, rich, 0, opts)
    stream = globals_part(strings, rich, len(head), opts) + sheet_part(rows, index_of, opts)
    if opts.damage == "after-eof":
        stream += record(0x0203, struct.pack("<HHHd", 0, 0, XF_GENERAL, 1.0))
    if opts.mini_stream:
        assert len(stream) < 4096, "a mini stream fixture must stay below the cutoff"
        return stream, None
    if opts.damage == "cut":
        stream = stream[:-8]  # the EOF record and half of the last cell's
        assert len(stream) >= 4096, "a cut fixture needs a long text to stay out of the mini stream"
        return stream, len(stream)
    # Streams below 4096 bytes would live in the mini stream; pad to keep one plain layout.
    return stream + bytes(max(0, 4096 - len(stream))), None


def compound_file(stream, declared_size, stream_name, damage=None, mini=False):
    """Allocation table sectors first, then the directory, then (for a mini stream) its table,
    then the stream's sectors."""
    sector = 512
    end, free, fat_sect = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    body = stream
    if mini:
        body = stream + bytes(-len(stream) % 64)
    stream_sectors = (len(body) + sector - 1) // sector
    fat_count = 1
    while fat_count * 128 < fat_count + 2 + stream_sectors:
        fat_count += 1
    assert fat_count <= 109, "fixture too large for the header's table list"
    directory_sector = fat_count
    first = fat_count + (2 if mini else 1)
    fat = [fat_sect] * fat_count + [end] + ([end] if mini else [])
    fat += [first + 1 + i for i in range(stream_sectors - 1)] + [end]
    fat += [free] * (fat_count * 128 - len(fat))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16)
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    lists = b""
    mini_table = b""
    if damage == "fat-claims":
        # Four billion table sectors claimed, listed by a list sector that names itself next.
        own = first + stream_sectors
        header += struct.pack("<10I", 0, 0xFFFFFFFF, directory_sector, 0, 4096, end, 0, own,
                              0xFFFFFFFF, 0)
        lists = struct.pack("<128I", *([0] * 127 + [own]))
    elif mini:
        header += struct.pack("<10I", 0, fat_count, directory_sector, 0, 4096,
                              directory_sector + 1, 1, end, 0, 0)
        count = len(body) // 64
        mini_table = struct.pack("<128I", *([i + 1 for i in range(count - 1)] + [end]
                                            + [free] * (128 - count)))
    else:
        header += struct.pack("<10I", 0, fat_count, directory_sector, 0, 4096, end, 0, end, 0,
                              0)
    header += struct.pack("<108I", *(list(range(1, fat_count)) + [free] * (109 - fat_count)))
    assert len(header) == sector

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        data = encoded + bytes(64 - len(encoded))
        data += struct.pack("<HBB", len(encoded), kind, 1)
        data += struct.pack("<III", free, free, child) + bytes(16) + struct.pack("<I", 0)
        data += bytes(16) + struct.pack("<IIII", start, size, 0, 0)[:8] + bytes(4)
        assert len(data) == 128
        return data

    size = len(stream) if declared_size is None else declared_size
    if mini:
        directory = entry("Root Entry", 5, 1, first, len(body)) + entry(stream_name, 2, free, 0,
                                                                         size)
    else:
        directory = entry("Root Entry", 5, 1, end, 0) + entry(stream_name, 2, free, first, size)
    # Only the first root entry counts; another names the directory as its mini stream.
    directory += entry("Root Entry", 5, free, directory_sector, 64) if damage == "second-root" \
        else entry("", 0, free, 0, 0)
    directory += entry("", 0, free, 0, 0)
    body += bytes(stream_sectors * sector - len(body))
    return header + struct.pack("<%dI" % len(fat), *fat) + directory + mini_table + body + lists


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("rows")
    parser.add_argument("--sst-part", type=int)
    parser.add_argument("--mulrk", action="store_true")
    parser.add_argument("--date1904", action="store_true")
    parser.add_argument("--biff5", action="store_true")
    parser.add_argument("--code-page", type=int, default=936)
    parser.add_argument("--repeat-last", type=int, default=0)
    parser.add_argument("--mini-stream", action="store_true")
    parser.add_argument("--damage")
    opts = parser.parse_args()
    rows = json.loads(opts.rows)
    rows += [rows[-1]] * opts.repeat_last
    stream, declared = workbook_stream(rows, opts)
    with open(opts.out, "wb") as out:
        out.write(compound_file(stream, declared, "Book" if opts.biff5 else "Workbook",
                                opts.damage, opts.mini_stream))
