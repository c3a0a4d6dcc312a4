#!/bin/sh
# Makes goods_calc.xls and goods_calc.xlsx from goods_calc.fods with
# LibreOffice Calc (Debian package libreoffice-calc-nogui): spreadsheets
# saved by another program, whose first sheet is named "工作表1".
#
#     sh tests/data/import/make_import_files.sh
set -e
cd "$(dirname "$0")"
home=$(mktemp -d)
HOME=$home soffice --headless --convert-to xlsx goods_calc.fods
HOME=$home soffice --headless --convert-to 'xls:MS Excel 97' goods_calc.fods
rm -rf "$home"
