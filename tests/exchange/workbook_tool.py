"""Workbook fixtures written and read by another tool (openpyxl), for the exchange tests.

  workbook_tool.py import-sample OUT.xlsx   the mixed-type sheet the import tests read
  workbook_tool.py rows OUT.xlsx JSON       one sheet "Sheet" holding the given rows of texts
  workbook_tool.py far-cells OUT.xlsx       cells claimed far beyond a sheet's limits
  workbook_tool.py dump IN.xlsx             the workbook as JSON on stdout
"""
import datetime
import json
import re
import sys
import zipfile

import openpyxl


def import_sample(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "话术列表"
    sheet.append(["分类", "关键词", "短语", "文件"])
    sheet.append(["问候", "你好", "您好，请问有什么可以帮您？", ""])
    sheet.append(["问候", 12, 3.5, None])
    sheet.append(["日期", datetime.date(2022, 7, 17), datetime.datetime(2022, 7, 17, 15, 30, 45),
                  datetime.datetime(2022, 7, 17, 15, 30)])
    sheet.append(["布尔", True, False, "[file=/tmp/a.txt]\r\n"])
    sheet.append([None, "无分类", "内容&&&带分隔符", "", "第五列"])
    sheet.append(["短行", "只有两列"])
    sheet.append([None, None, None, "只有文件"])
    sheet.append(["时间", datetime.datetime(2022, 1, 2, 8, 0, 0), "x", None])
    sheet.append(["问候", "SHARED0", "SHARED1", None])
    sheet.append(["孤行", None, None, None])
    book.save(path)
    use_shared_strings(path)


SHARED_STRINGS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                  '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                  'count="3" uniqueCount="2"><si><t>你好</t></si>'
                  '<si><r><rPr><b/></rPr><t>第二</t></r><r><t>次</t></r>'
                  '<rPh sb="0" eb="1"><t>ダイニ</t></rPh></si></sst>')


def use_shared_strings(path):
    """This openpyxl writes inline strings only; turn B2 and two cells of row 10 into shared
    strings (one of them rich text with a phonetic guide), as Excel writes them."""
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    sheet = sheet.replace('<c r="B2" t="inlineStr"><is><t>&#20320;&#22909;</t></is></c>',
                          '<c r="B2" t="s"><v>0</v></c>')
    sheet = sheet.replace('<c r="B10" t="inlineStr"><is><t>SHARED0</t></is></c>',
                          '<c r="B10" t="s"><v>0</v></c>')
    sheet = sheet.replace('<c r="C10" t="inlineStr"><is><t>SHARED1</t></is></c>',
                          '<c r="C10" t="s"><v>1</v></c>')
    assert sheet.count('t="s"') == 3, sheet
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
    parts["xl/sharedStrings.xml"] = SHARED_STRINGS.encode()
    types = parts["[Content_Types].xml"].decode()
    types = types.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType='
                          '"application/vnd.openxmlformats-officedocument.spreadsheetml.'
                          'sharedStrings+xml"/></Types>')
    parts["[Content_Types].xml"] = types.encode()
    rels = parts["xl/_rels/workbook.xml.rels"].decode()
    rels = rels.replace("</Relationships>", '<Relationship Id="rIdShared" Type="http://schemas.'
                        'openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
                        'Target="sharedStrings.xml"/></Relationships>')
    parts["xl/_rels/workbook.xml.rels"] = rels.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts.items():
            target.writestr(name, data)


def rows(path, data):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sheet"
    for row in json.loads(data):
        sheet.append(row)
    book.save(path)


def text(value):
    """The cell text as a spreadsheet program shows it: this openpyxl leaves the standard
    "_xHHHH_" escapes (a carriage return is written "_x000D_") undecoded."""
    if value is None:
        return None
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), str(value))


def far_cells(path):
    rows(path, '[["near"]]')
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    far = ('<row r="2000000000"><c r="A2000000000" t="inlineStr"><is><t>far</t></is></c></row>'
           '<row r="3"><c r="ZZZZ3" t="inlineStr"><is><t>wide</t></is></c>'
           '<c r="B3" t="inlineStr"><is><t>kept</t></is></c></row>')
    parts["xl/worksheets/sheet1.xml"] = sheet.replace("</sheetData>", far + "</sheetData>").encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts.items():
            target.writestr(name, data)


def color(c):
    return None if c is None or c.rgb is None or not isinstance(c.rgb, str) else c.rgb


def dump(path):
    book = openpyxl.load_workbook(path)
    out = {"sheets": []}
    for sheet in book.worksheets:
        cells = []
        for row in sheet.iter_rows():
            cells.append([text(c.value) for c in row])
        styles = {}
        for row in sheet.iter_rows(max_row=2):
            for c in row:
                styles[c.coordinate] = {
                    "type": c.data_type,
                    "bold": bool(c.font.b),
                    "size": c.font.sz,
                    "font": c.font.name,
                    "wrap": bool(c.alignment.wrap_text),
                    "vertical": c.alignment.vertical,
                    "fill": c.fill.fill_type,
                    "fillColor": color(c.fill.fgColor),
                    "border": c.border.left.style,
                }
        widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.width}
        with zipfile.ZipFile(path) as archive:
            xml = archive.read("xl/worksheets/sheet%d.xml" % (len(out["sheets"]) + 1)).decode()
        ignored = [dict(re.findall(r'(\w+)="([^"]*)"', attrs))
                   for attrs in re.findall(r"<ignoredError ([^>]*?)/?>", xml)]
        out["sheets"].append({
            "name": sheet.title,
            "freeze": sheet.freeze_panes,
            "cells": cells,
            "styles": styles,
            "widths": widths,
            "ignoredErrors": ignored,
        })
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "import-sample":
        import_sample(sys.argv[2])
    elif command == "rows":
        rows(sys.argv[2], sys.argv[3])
    elif command == "far-cells":
        far_cells(sys.argv[2])
    elif command == "dump":
        dump(sys.argv[2])
    else:
        sys.exit("unknown command " + command)
