#!/usr/bin/env python3
"""Prints what the tests check of a workbook's first sheet, one line per item:
   sheets <name> ...
   cell <ref> <type> <value> | fmt=<number format> font=<size>,<bold>,<rgb> fill=<rgb> border=<style>
   width <column letter> <width>"""
import sys

import openpyxl

libro = openpyxl.load_workbook(sys.argv[1])
print("sheets", *libro.sheetnames)
hoja = libro.worksheets[0]
for fila in hoja.iter_rows():
    for c in fila:
        if c.value is None:
            continue
        valor = c.value.strftime("%Y-%m-%d") if hasattr(c.value, "strftime") else c.value
        tipo = type(c.value).__name__
        relleno = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else "-"
        color = c.font.color.rgb if c.font.color is not None and c.font.color.type == "rgb" else "-"
        print(f"cell {c.coordinate} {tipo} {valor} | fmt={c.number_format} "
              f"font={c.font.sz:g},{int(bool(c.font.b))},{color} fill={relleno} border={c.border.left.style or '-'}")
for letra, dim in sorted(hoja.column_dimensions.items()):
    if dim.width:
        print(f"width {letra} {dim.width:g}")
m = hoja.page_margins
print(f"margins {m.left:g} {m.right:g} {m.top:g} {m.bottom:g} {m.header:g} {m.footer:g}")
