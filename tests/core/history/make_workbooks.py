#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the workbook and foreign dBASE import cases (import-cases/*/input.xlsx, input.ods,
# input.dbf) and the workbooks of the window's tests (workbooks/): small files
# made part by part, as Excel and LibreOffice Calc write them, each with only what its case
# needs. Run from this folder; the expected summaries are written by hand.
import datetime
import zipfile

def put(z, name, data, compress=zipfile.ZIP_DEFLATED):
    # A fixed time: the same workbook every time the script runs.
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.compress_type = compress
    z.writestr(info, data)

def serial(d):
    return (d - datetime.date(1899, 12, 30)).days

CT = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/></Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'officeDocument" Target="xl/workbook.xml"/></Relationships>')
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'

def xlsx(path, sheets, shared):
    wb = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/'
          'spreadsheetml/2006/main" xmlns:r="%s"><sheets>' % REL[:-1])
    wb += ''.join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1) for i, (n, _) in enumerate(sheets))
    wb += '</sheets></workbook>'
    rels = '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    rels += ''.join('<Relationship Id="rId%d" Type="%sworksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, REL, i + 1)
                    for i in range(len(sheets)))
    rels += ('<Relationship Id="rIdS" Type="%ssharedStrings" Target="sharedStrings.xml"/>'
             '<Relationship Id="rIdT" Type="%sstyles" Target="styles.xml"/></Relationships>' % (REL, REL))
    sst = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
           + ''.join('<si><t>%s</t></si>' % s for s in shared) + '</sst>')
    styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/'
              'spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/mm/dd"/>'
              '</numFmts><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs>'
              '</styleSheet>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        put(z, '[Content_Types].xml', CT)
        put(z, '_rels/.rels', RELS)
        put(z, 'xl/workbook.xml', wb)
        put(z, 'xl/_rels/workbook.xml.rels', rels)
        put(z, 'xl/sharedStrings.xml', sst)
        put(z, 'xl/styles.xml', styles)
        for i, (n, body) in enumerate(sheets):
            put(z, 'xl/worksheets/sheet%d.xml' % (i + 1),
                       '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
                       'spreadsheetml/2006/main"><sheetData>' + body + '</sheetData></worksheet>')

def ods(path, tables):
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3">'
               '<office:body><office:spreadsheet>')
    for n, body in tables:
        content += ('<table:table table:name="%s"><table:table-column table:number-columns-repeated="1024"/>%s'
                    '</table:table>' % (n, body))
    content += '</office:spreadsheet></office:body></office:document-content>'
    with zipfile.ZipFile(path, 'w') as z:
        put(z, 'mimetype', 'application/vnd.oasis.opendocument.spreadsheet', zipfile.ZIP_STORED)
        put(z, 'content.xml', content)

# --- cells ---
def col(i):
    return chr(ord('A') + i)

def xrow(r, cells):
    out = '<row r="%d">' % r
    for i, c in enumerate(cells):
        if c is not None:
            out += c.replace('@', '%s%d' % (col(i), r))
    return out + '</row>'

def n(v, s=0):
    return '<c r="@"%s><v>%s</v></c>' % (' s="%d"' % s if s else '', v)

def s(i):
    return '<c r="@" t="s"><v>%d</v></c>' % i

def t(text):
    return '<c r="@" t="inlineStr"><is><t>%s</t></is></c>' % text

HEADER = ['YEARNO', 'DATENO', 'WEEK', 'L1', 'L2', 'L3', 'L4', 'L5', 'L6', 'L7', 'TOTAL']
SHARED = HEADER + ['五', '二', '91.1.18']

def ocell(v=None, kind='float', repeat=1, date=None):
    rep = ' table:number-columns-repeated="%d"' % repeat if repeat > 1 else ''
    if date:
        return '<table:table-cell office:value-type="date" office:date-value="%s"%s><text:p>x</text:p></table:table-cell>' % (date, rep)
    if v is None:
        return '<table:table-cell%s/>' % rep
    if kind == 'float':
        return '<table:table-cell office:value-type="float" office:value="%s"%s><text:p>%s</text:p></table:table-cell>' % (v, rep, v)
    return '<table:table-cell office:value-type="string"%s><text:p>%s</text:p></table:table-cell>' % (rep, v)

def orow(cells, repeat=1):
    rep = ' table:number-rows-repeated="%d"' % repeat if repeat > 1 else ''
    return '<table:table-row%s>%s</table:table-row>' % (rep, ''.join(cells))

TRAILING_ROWS = orow([ocell(repeat=1024)], repeat=1048570)

def dbf(path, fields, records, driver=0x78):
    # fields: (name, type, width, decimals); records: (deleted, [bytes per field])
    import struct
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = struct.pack('<BBBBIHH20x', 0x03, 124, 1, 2, len(records), header_length, record_length)
    out = out[:29] + bytes([driver]) + out[30:]
    for name, kind, width, decimals in fields:
        out += name.encode().ljust(11, b'\0') + kind.encode() + b'\0' * 4 + bytes([width, decimals]) + b'\0' * 14
    out += b'\r'
    for deleted, values in records:
        out += b'*' if deleted else b' '
        for (name, kind, width, _), value in zip(fields, values):
            value = value.encode('big5') if isinstance(value, str) else value
            out += value.rjust(width) if kind == 'N' else value.ljust(width)
    out += b'\x1a'
    with open(path, 'wb') as f:
        f.write(out)

def main():
    d = datetime.date
    # Numbers and draw numbers as number cells, dates as date cells of a built-in and of a
    # custom format, as text, a formula's TOTAL, a TOTAL left out.
    xlsx('import-cases/xlsx-number-and-date-cells/input.xlsx', [('開獎', ''.join([
        xrow(1, [s(i) for i in range(11)]),
        xrow(2, [n(91004), n(serial(d(2002, 1, 11)), 1), s(11)] + [n(v) for v in range(1, 8)] + [n(28)]),
        xrow(3, [n(91005), n(serial(d(2002, 1, 15)), 2), t('二')] + [n(v) for v in range(8, 15)]),
        xrow(5, [n(91006), s(13), s(11)] + [t('%02d' % v) for v in range(15, 22)] +
             ['<c r="@"><f>SUM(D5:J5)</f><v>126</v></c>']),
    ]))], SHARED)
    # A number out of range and a fraction, told by their row.
    xlsx('import-cases/xlsx-refused-cells-by-row/input.xlsx', [('工作表1', ''.join([
        xrow(1, [s(i) for i in range(11)]),
        xrow(2, [n(91004), n(serial(d(2002, 1, 11)), 1), s(11)] + [n(v) for v in [1, 43, 3, 4, 5, 6, 7.5]]),
    ]))], SHARED)
    # The grid's captions as the header, the numbers as number cells, a blank TOTAL cell, and
    # the repeated empty cells and rows Calc writes to the sheet's end.
    caption = ['開獎期數', '開獎日期', '星', '１', '２', '３', '４', '５', '６', '特', '總和']
    ods('import-cases/ods-captions-repeated-empty-cells/input.ods', [('開獎資料', ''.join([
        orow([ocell(c, 'string') for c in caption] + [ocell(repeat=1013)]),
        orow([ocell(91004), ocell(date='2002-01-11'), ocell('五', 'string')] +
             [ocell(v) for v in range(1, 8)] + [ocell(), ocell(repeat=1013)]),
        orow([ocell(repeat=1024)], repeat=3),
        orow([ocell(91005), ocell(date='2002-01-15T00:00:00'), ocell('二', 'string')] +
             [ocell('%d' % v, 'string') for v in range(8, 15)] + [ocell(77), ocell(repeat=1013)]),
        TRAILING_ROWS,
    ]))])
    # No header row; the weekday left blank and taken from the date, which is text.
    ods('import-cases/ods-no-header-weekday-from-date/input.ods', [('Sheet1', ''.join([
        orow([ocell(91004), ocell('91.1.11', 'string'), ocell()] + [ocell(v) for v in range(1, 8)] +
             [ocell(repeat=1014)]),
        TRAILING_ROWS,
    ]))])

    # As ogr2ogr -lco RESIZE=YES writes a table: other widths and another order, the draw
    # number and TOTAL as number fields.
    dbf('import-cases/dbf-other-widths-and-order/input.dbf',
        [('DATENO', 'C', 9, 0), ('YEARNO', 'N', 9, 0), ('WEEK', 'C', 2, 0)] +
        [('L%d' % i, 'C', 2, 0) for i in range(1, 8)] + [('TOTAL', 'N', 3, 0)],
        [(False, ['  91.1.11', '91004', '五', '01', '02', '03', '04', '05', '06', '07', '28']),
         (True, ['  91.1.14', '91009', '一', '01', '02', '03', '04', '05', '06', '07', '28']),
         (False, ['  91.1.15', '91005', '二', '08', '09', '10', '11', '12', '13', '14', '77'])])
    # Lower-case names, a date field, numbers as number fields (" 5"), no TOTAL, and a number
    # out of range told by its record.
    dbf('import-cases/dbf-date-field-number-fields-no-total/input.dbf',
        [('yearno', 'C', 6, 0), ('week', 'C', 4, 0)] + [('l%d' % i, 'N', 3, 0) for i in range(1, 8)] +
        [('dateno', 'D', 8, 0)],
        [(False, ['91004', '五', '1', '2', '3', '4', '5', '6', '7', '20020111']),
         (False, ['91005', '二', '8', '9', '10', '11', '12', '13', '44', '20020115'])], driver=0)

    # Two sheets, the draws on the second: the window asks which one to read.
    xlsx('workbooks/two-sheets.xlsx', [('說明', xrow(1, [t('開獎資料在下一個工作表')])), ('開獎', ''.join([
        xrow(1, [s(i) for i in range(11)]),
        xrow(2, [n(91004), n(serial(d(2002, 1, 11)), 1), s(11)] + [n(v) for v in range(1, 8)]),
    ]))], SHARED)

main()
