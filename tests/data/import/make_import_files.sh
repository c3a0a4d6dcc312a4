#!/bin/sh
# Makes the .xls and .xlsx files of this folder from their .fods with
# LibreOffice Calc (Debian package libreoffice-calc-nogui): spreadsheets
# saved by another program, whose first sheet is named "工作表1"
# (goods_date_code holds a date where a code belongs).
#
#     sh tests/data/import/make_import_files.sh
set -e
cd "$(dirname "$0")"
home=$(mktemp -d)
for f in goods_calc goods_date_code; do
  HOME=$home soffice --headless --convert-to xlsx $f.fods
  HOME=$home soffice --headless --convert-to "xls:MS Excel 97" $f.fods
done
rm -rf "$home"
