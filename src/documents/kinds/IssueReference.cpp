/*
 * Describes the issue documents (CKD_ZB heads, CKD_MX lines) as a reference source, lets the user
 * pick one, and copies its lines into a document model. source builds the description once. choose
 * and takeLines both read it, so the list shown and the tables copied from always agree.
 */
#include "documents/kinds/IssueReference.h"

#include "documents/ReferenceLines.h"
#include "documents/TFormCX_CKDJ.h"

namespace IssueReference {

const ReferenceSource &source()
{
    // A function-local static, built on the first call only and returned by reference afterwards.
    static const ReferenceSource issue = [] {
        const auto col = [](const char16_t *field, const char16_t *title) {
            return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
        };
        ReferenceSource r;
        r.menuName = QStringLiteral("PopupMenu1_CKD");
        r.menuText = QStringLiteral("领用出库单(&C)");
        r.documentName = QStringLiteral("领用出库单");
        r.headTable = QStringLiteral("CKD_ZB");
        r.lineTable = QStringLiteral("CKD_MX");
        r.quantityColumn = QStringLiteral("SL");
        // Number and date whole, the remark wide.
        r.columns = {col(u"ID", u"单据编号").withWidth(140),
                     GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")).withWidth(90), col(u"CKMC", u"仓库"),
                     col(u"BMMC", u"部门"),    GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")),
                     GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")),
                     col(u"JSRMC", u"领用人"), col(u"JBRMC", u"经办人"), col(u"ZDR", u"制单人"),
                     col(u"SHR", u"审核人"),   col(u"BZ", u"备注").withWidth(200)};
        return r;
    }();
    return issue;
}

QString choose(QWidget *owner, Db &db)
{
    const ReferenceSource &r = source();
    TFormCX_CKDJ chooser(owner, false, r.columns, r.documentName, r.headTable, QString(), &db);
    chooser.exec();
    // Whatever ChosenID holds once the modal chooser closes.
    return chooser.ChosenID;
}

int takeLines(DocumentModel &model, const QString &issueNo)
{
    // The issue's lines go into the first line without goods, then after
    // the last; quantities, prices and amounts as the issue stored them.
    int firstEmpty = -1;
    for (int r = 0; r < model.lineCount() && firstEmpty < 0; ++r)
        if (model.lines().value(r, QStringLiteral("SPBM")).toString().isEmpty()) firstEmpty = r;
    return TakeReferenceLines(model, source(), issueNo, firstEmpty);
}

} // namespace IssueReference
