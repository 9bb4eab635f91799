"""Workbook fixtures written and read by another tool (openpyxl), for the exchange tests.

  workbook_tool.py import-sample OUT.xlsx   the mixed-type sheet the import tests read
  workbook_tool.py rows OUT.xlsx JSON       one sheet "Sheet" holding the given rows of texts
  workbook_tool.py sheet OUT.xlsx XML [JSON]  sheetData given as XML, shared strings as a list
  workbook_tool.py big-cell OUT.xlsx N KIND  B2 holding N characters, inline or shared (KIND)
  workbook_tool.py far-rows OUT.xlsx N       N phrase rows, each with a cell in the last column
  workbook_tool.py big-styles OUT.xlsx N     a styles part of N cell formats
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
    rewrite(path, _use_shared_strings)


def _use_shared_strings(parts):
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


def rewrite(path, change):
    """Replaces parts of a workbook: `change` gets and edits the dict of part texts."""
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    change(parts)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts.items():
            target.writestr(name, data)


def sheet(path, rows_xml, shared=None):
    rows(path, '[["分类","关键词","短语","文件"]]')

    def change(parts):
        xml = parts["xl/worksheets/sheet1.xml"].decode()
        head, rest = xml.split("<sheetData>", 1)
        parts["xl/worksheets/sheet1.xml"] = (
            head + "<sheetData>" + rows_xml + "</sheetData>" + rest.split("</sheetData>", 1)[1]
        ).encode()
        if shared is not None:
            items = "".join("<si><t>%s</t></si>" % t for t in shared)
            parts["xl/sharedStrings.xml"] = (
                '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                + items + "</sst>").encode()
            parts["[Content_Types].xml"] = parts["[Content_Types].xml"].decode().replace(
                "</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>'
            ).encode()
            parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].decode(
            ).replace("</Relationships>", '<Relationship Id="rIdShared" Type="http://schemas.'
                      'openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
                      'Target="sharedStrings.xml"/></Relationships>').encode()

    rewrite(path, change)


HEADER_ROW = ('<row r="1"><c r="A1" t="inlineStr"><is><t>分类</t></is></c>'
              '<c r="B1" t="inlineStr"><is><t>关键词</t></is></c></row>')


def big_cell(path, chars, kind):
    text = "x" * chars
    if kind == "shared":
        sheet(path, HEADER_ROW + '<row r="2"><c r="B2" t="s"><v>0</v></c></row>', [text])
    else:
        sheet(path, HEADER_ROW + '<row r="2"><c r="B2" t="inlineStr"><is><t>%s</t></is></c></row>'
              % text)


def far_rows(path, count):
    sheet(path, HEADER_ROW + "".join(
        '<row r="%d"><c r="A%d" t="inlineStr"><is><t>c</t></is></c><c r="B%d" t="inlineStr">'
        '<is><t>k%d</t></is></c><c r="XFD%d" t="inlineStr"><is><t>far</t></is></c></row>'
        % (r, r, r, r, r) for r in range(2, count + 2)))


def big_styles(path, count):
    rows(path, '[["分类","关键词"],["c","k"]]')

    def change(parts):
        xml = parts["xl/styles.xml"].decode()
        parts["xl/styles.xml"] = xml.replace(
            "</cellXfs>", '<xf numFmtId="14" fontId="0" fillId="0" borderId="0"/>' * count
            + "</cellXfs>").encode()

    rewrite(path, change)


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
    elif command == "sheet":
        sheet(sys.argv[2], sys.argv[3], json.loads(sys.argv[4]) if len(sys.argv) > 4 else None)
    elif command == "big-cell":
        big_cell(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif command == "far-rows":
        far_rows(sys.argv[2], int(sys.argv[3]))
    elif command == "big-styles":
        big_styles(sys.argv[2], int(sys.argv[3]))
    elif command == "dump":
        dump(sys.argv[2])
    else:
        sys.exit("unknown command " + command)
