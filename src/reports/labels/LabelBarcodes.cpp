/*
 * Makes and writes barcodes for the label list. GeneratedBarcode builds one code's barcode.
 * GenerateLabelBarcodes walks the list's model, checks each barcode through GoodsHoldingBarcode
 * and writes it into BM_SP inside one transaction. Only after the commit does it copy the written
 * barcodes into the rows.
 */
#include "reports/labels/LabelBarcodes.h"

#include "core/codes/BarcodeLibrary.h"
#include "core/codes/Ean13.h"
#include "core/db/WriteFailure.h"
#include "reports/labels/LabelList.h"

#include <QHash>

QString GeneratedBarcode(const QString &goodsCode)
{
    // Example: code "123" becomes "1230000000", so the start is "201230000000"; a 14-character
    // code keeps only its first ten characters.
    const QString start = QStringLiteral("20") + (goodsCode + QStringLiteral("0000000000")).left(10);
    const QString check = Ean13CheckDigit(start);
    // When Ean13CheckDigit gives nothing, as for a code that is not all digits, the code itself is
    // the barcode.
    return check.isEmpty() ? goodsCode : start + check;
}

QString GenerateBarcodesQuestion(const QString &goodsTerm)
{
    return QStringLiteral("条码生成规则：\n\n    1.条码由“20+") + goodsTerm
           + QStringLiteral("编码+校验码”构成，共13位。根据国家规定，自编条码必须以“20”开头。\n\n    2.“") + goodsTerm
           + QStringLiteral("编码”不足10位时，从右侧以“0”补齐；超过10位时，从左侧截取10位。\n\n    3.“") + goodsTerm
           + QStringLiteral("编码”必须由数字构成，中间不能有除0-9以外的字符，否则自动以该[") + goodsTerm
           + QStringLiteral("编码]作为条码。\n\n    4.“校验码”共1位，是由软件依据相关算法生成。\n\n您确信要依据该规则生成条码吗?");
}

GeneratedBarcodes GenerateLabelBarcodes(LabelList &list)
{
    GeneratedBarcodes result;
    Db &db = list.db();
    LabelLines &rows = list.model();
    QHash<int, QString> made; // row -> barcode, into the rows once written
    try {
        DbTransaction tx(db);
        for (int r = rows.rowCount() - 1; r >= 0; --r) {
            const QString code = rows.value(r, QStringLiteral("SPBM")).toString();
            if (code.isEmpty()) continue;
            const QString barcode = GeneratedBarcode(code);
            if (const auto other = GoodsHoldingBarcode(db, barcode, code)) {
                result.skipped << QStringLiteral("[") + rows.value(r, QStringLiteral("SPMC")).toString()
                                      + QLatin1Char('(') + code + QStringLiteral(")]的条码[") + barcode
                                      + QStringLiteral("]已被[") + other->text(QStringLiteral("MC")) + QLatin1Char('(')
                                      + other->text(QStringLiteral("BM")) + QStringLiteral(")]使用");
                continue;
            }
            db.exec(QStringLiteral("update BM_SP set TM=? where BM=?"), {barcode, code});
            made.insert(r, barcode);
        }
        // On any throw the transaction is not committed, and the catches below report the failure
        // with skipped emptied and written left at 0.
        tx.commit();
    } catch (const DbError &e) {
        result.failure = e.text();
        result.skipped.clear();
        return result;
    } catch (const std::exception &e) {
        result.failure = WriteFailureText(e);
        result.skipped.clear();
        return result;
    }
    // Rows change only here, after the commit, so a run that failed leaves the grid exactly as it
    // was.
    for (auto it = made.cbegin(); it != made.cend(); ++it) rows.setValue(it.key(), QStringLiteral("SPTM"), it.value());
    result.written = int(made.size());
    return result;
}
