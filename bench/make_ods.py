#!/usr/bin/env python3
"""Writes an OpenDocument spreadsheet of ROWS x 20 cells, as a desktop office
suite writes one: a third numbers (whole and decimal), a third text, dates
and percentages among the rest, each cell with its saved text (text:p).

    make_ods.py OUT.ods ROWS
"""
import sys
import zipfile

NS = (' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
      ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
      ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
      ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
      ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
      ' xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"')
STYLES = (
    '<number:date-style style:name="N37"><number:year number:style="long"/>'
    '<number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text>'
    '<number:day number:style="long"/></number:date-style>'
    '<number:percentage-style style:name="N11"><number:number number:decimal-places="2" '
    'number:min-decimal-places="2" number:min-integer-digits="1"/><number:text>%</number:text>'
    '</number:percentage-style>'
    '<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" '
    'style:data-style-name="N37"/>'
    '<style:style style:name="ce2" style:family="table-cell" style:parent-style-name="Default" '
    'style:data-style-name="N11"/>')
NAMES = ["张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强"]


def cell(column, row):
    kind = column % 6
    if kind == 0:
        value = row * 20 + column
        return ('<table:table-cell office:value-type="float" office:value="%d" '
                'calcext:value-type="float"><text:p>%d</text:p></table:table-cell>' % (value, value))
    if kind == 1:
        value = (row * 7919 + column) % 100000 / 100
        text = repr(value)
        return ('<table:table-cell office:value-type="float" office:value="%s" '
                'calcext:value-type="float"><text:p>%s</text:p></table:table-cell>' % (text, text))
    if kind in (2, 3):
        text = "%s%d-%d" % (NAMES[(row + column) % len(NAMES)], row, column)
        return ('<table:table-cell office:value-type="string" calcext:value-type="string">'
                '<text:p>%s</text:p></table:table-cell>' % text)
    if kind == 4:
        day = "20%02d-%02d-%02d" % (row % 30, row % 12 + 1, row % 28 + 1)
        return ('<table:table-cell table:style-name="ce1" office:value-type="date" '
                'office:date-value="%s" calcext:value-type="date"><text:p>%s</text:p>'
                '</table:table-cell>' % (day, day))
    value = (row % 1000) / 1000
    return ('<table:table-cell table:style-name="ce2" office:value-type="percentage" '
            'office:value="%s" calcext:value-type="percentage"><text:p>%.2f%%</text:p>'
            '</table:table-cell>' % (repr(value), value * 100))


def main():
    out, rows = sys.argv[1], int(sys.argv[2])
    parts = ['<?xml version="1.0" encoding="UTF-8"?><office:document-content', NS,
             ' office:version="1.3"><office:automatic-styles>', STYLES,
             '</office:automatic-styles><office:body><office:spreadsheet>'
             '<table:table table:name="Sheet1"><table:table-column table:number-columns-repeated="20" '
             'table:default-cell-style-name="Default"/>']
    for row in range(rows):
        parts.append('<table:table-row>')
        parts.extend(cell(column, row) for column in range(20))
        parts.append('</table:table-row>')
    parts.append('<table:table-row table:number-rows-repeated="%d"><table:table-cell '
                 'table:number-columns-repeated="1024"/></table:table-row>' % (1048576 - rows))
    parts.append('</table:table></office:spreadsheet></office:body></office:document-content>')
    with zipfile.ZipFile(out, "w") as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        book.writestr("content.xml", "".join(parts), compress_type=zipfile.ZIP_DEFLATED)


main()
