#pragma once
// Barcodes made for the goods of the label list (生成): "20", the goods
// code padded with zeros or cut to ten characters, and the EAN-13 check
// digit; a code that is not all digits is its own barcode. Each is written
// into the goods table at once.
#include <QString>
#include <QStringList>

class LabelList;

// The barcode the rule makes of a goods code.
QString GeneratedBarcode(const QString &goodsCode);

// The question asked before generating (Yes/No), with the goods term.
QString GenerateBarcodesQuestion(const QString &goodsTerm);

struct GeneratedBarcodes {
    QString failure;     // the reason when nothing could be written (rolled back)
    QStringList skipped; // one line per row left without a barcode: another goods item holds the one it would get
    int written = 0;
};

// Every row with a goods code, last to first: its barcode written into
// BM_SP.TM and the row, all in one transaction. A barcode another goods
// item already holds (a long code cut to ten characters, or a short one
// padded, can meet another's) is neither written nor put into the row; the
// row is named in skipped instead.
GeneratedBarcodes GenerateLabelBarcodes(LabelList &list);
