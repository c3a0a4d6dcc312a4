// The replenishment request on the demo account set, on both engines: its
// lines with their own remarks, an audit that only marks it, the audit
// that saves before it asks for the right, the modal dialog the issue's
// 补货 (and the stock list's) opens on its remembered number, and a
// remembered number whose request was deleted.
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/reportui/ReportPreview.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/ReplenishmentDialog.h"
#include "documents/kinds/TFormLY_BHD.h"
#include "documents/kinds/TFormLY_CKD.h"
#include "reports/stock/TFormKc001.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/ReportTestTools.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {
const QString kGoods = QStringLiteral("01010001");

Decimal number(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }

// Runs `act` on the replenishment dialog once it is shown modally, then
// closes it.
void onDialog(const std::function<void(TFormLY_BHD &)> &act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TFormLY_BHD *>(w); dialog && dialog->isVisible()) {
                QVERIFY(dialog->isModal());
                act(*dialog);
                dialog->close();
                return;
            }
        QFAIL("no replenishment dialog shown");
    });
}

Decimal stockOf(DocumentFixture &f, const QString &warehouse, const QString &goods)
{
    return number(f.db().scalar(QStringLiteral("select KCSL from KC_KCDTB where CKBM=? and SPBM=?"), {warehouse, goods}));
}
} // namespace

class TestReplenishment : public QObject {
    Q_OBJECT
private slots:
    // A request: scanned goods at their reference price, a scan never adding
    // to a line, line remarks saved with their lines; its audit and cancel
    // touch no stock and need no stock check; audited, the remarks are read-only.
    void requestMarksOnly_data() { AddEngineColumn(); }
    void requestMarksOnly()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormLY_BHD w(nullptr, QString(), &f.db());
        QCOMPARE(w.objectName(), QStringLiteral("TFormLY_BHD"));
        QVERIFY(!w.model().isOpen());
        w.tbADDClick();
        QVERIFY(w.model().isOpen());
        QCOMPARE(w.model().headerText(QStringLiteral("CKBM")), Session().DefaultCK);
        QCOMPARE(w.model().headerText(QStringLiteral("JBRBM")), Session().OperatorCode);

        w.FillSP(kGoods, 3);
        w.FillSP(kGoods, 3);
        QCOMPARE(w.model().lineCount(), 2);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(number(w.model().lines().value(r, QStringLiteral("SL"))), Decimal(1));
            QCOMPARE(number(w.model().lines().value(r, QStringLiteral("DJ"))), Decimal::fromString(u"5.2"));
        }
        w.FillSP(QStringLiteral("没有这个"), 3);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的物品！"));
        w.model().lines().setValue(1, QStringLiteral("BZ"), QStringLiteral("急用"));
        w.model().lines().setValue(1, QStringLiteral("SL"), QStringLiteral("12"));
        const Decimal before = stockOf(f, QStringLiteral("0101"), kGoods);
        w.tbSaveClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        const QString id = w.BillNo();
        QCOMPARE(f.db().scalar(QStringLiteral("select BZ from BHD_MX where ID=? and XH=2"), {id}).toString(),
                 QStringLiteral("急用"));
        QCOMPARE(number(f.db().scalar(QStringLiteral("select ZJE from BHD_ZB where ID=?"), {id})),
                 Decimal::fromString(u"67.6"));

        w.btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        QCOMPARE(f.db().scalar(QStringLiteral("select SH from BHD_ZB where ID=?"), {id}).toString(), QStringLiteral("T"));
        QCOMPARE(stockOf(f, QStringLiteral("0101"), kGoods), before);
        QCOMPARE(f.count(QStringLiteral("select count(*) from KC_KCDTB where CKBM=?"), {Session().DefaultCK}), 0);
        const GridModel &lines = w.model().lines();
        QVERIFY(lines.column(lines.columnIndex(QStringLiteral("BZ"))).readOnly);

        w.btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));
        QCOMPARE(f.db().scalar(QStringLiteral("select SH from BHD_ZB where ID=?"), {id}).toString(), QStringLiteral("F"));
        QVERIFY(!lines.column(lines.columnIndex(QStringLiteral("BZ"))).readOnly);

        // Printed with its shipped template: the line remark is on the page.
        if (HavePdfTools()) {
            QTemporaryDir out;
            const QString pdf = out.filePath(QStringLiteral("bhd.pdf"));
            bool exported = false;
            SetReportPreviewHook([&](TReportPreview &p) { exported = p.exportPdf(pdf); });
            w.tbPrintClick();
            SetReportPreviewHook({});
            QVERIFY2(exported, qPrintable(f.msgs.lastText()));
            const QString text = PdfText(pdf).simplified().remove(QLatin1Char(' '));
            QVERIFY2(text.contains(QStringLiteral("领用补货单")) && text.contains(QStringLiteral("急用")), qPrintable(text));
        }
    }

    // An operator without the audit right who presses 审核通过 leaves the
    // request saved, not audited; one without the "Add" right gets no new
    // request for a number no request has.
    void auditSavesBeforeTheRight_data() { AddEngineColumn(); }
    void auditSavesBeforeTheRight()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0201"), false, QStringLiteral("'BHD1','BHD2','BHD3'"));
        TFormLY_BHD w(nullptr, QString(), &f.db());
        w.tbADDClick();
        const QString id = w.BillNo();
        w.FillSP(kGoods, 1);
        w.btOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("对不起，您没有该单据的[审核权]！\r\r请在[系统维护->权限设置->单据]中设置！"));
        QCOMPARE(f.db().scalar(QStringLiteral("select SH from BHD_ZB where ID=?"), {id}).toString(), QStringLiteral("F"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BHD_MX where ID=?"), {id}), 1);
        QVERIFY(!w.model().hasUnsavedData());

        f.loginAs(QStringLiteral("0201"), false, QStringLiteral("'BHD1'"));
        TFormLY_BHD other(nullptr, QStringLiteral("2603020201100099"), &f.db());
        QVERIFY(!other.model().isOpen());
        QVERIFY(other.BillNo().isEmpty());
    }

    // A number typed into the dialog's box and refused (no "Add" right for
    // a number no request has) is shown once and leaves the box empty:
    // leaving the box again asks nothing.
    void refusedNumberLeavesTheBoxEmpty_data()
    {
        QTest::addColumn<QString>("billRights");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no see right") << "'BHD2'" << true << "查看权";
        QTest::newRow("new without add right") << "'BHD1'" << false << "新增权";
        QTest::newRow("other maker without SEE_ALL_DJ") << "'BHD1','BHD2'" << true << "查看所有员工单据权";
    }
    void refusedNumberLeavesTheBoxEmpty()
    {
        QFETCH(QString, billRights);
        QFETCH(bool, stored);
        QFETCH(QString, refusal);
        DocumentFixture f(DbEngine::SQLite);
        const QString number = QStringLiteral("2603020201100099");
        if (stored) {
            TFormLY_BHD w(nullptr, number, &f.db());
            w.FillSP(kGoods, 1);
            QVERIFY(w.Save(1));
        }
        f.loginAs(QStringLiteral("0201"), false, billRights);
        f.msgs.clear();
        onDialog([&](TFormLY_BHD &d) {
            auto *box = d.findChild<QLineEdit *>(QStringLiteral("Edit_ID"));
            QVERIFY(box);
            QTest::keyClicks(box, number);
            emit box->editingFinished();
            QCOMPARE(f.msgs.count(), 1);
            QVERIFY2(f.msgs.lastText().contains(refusal), qPrintable(f.msgs.lastText()));
            QVERIFY(!d.model().isOpen());
            QCOMPARE(box->text(), QString());
            for (int pass = 0; pass < 2; ++pass) emit box->editingFinished();
            QCOMPARE(f.msgs.count(), 1);
            QCOMPARE(box->text(), QString());
            f.msgs.clear();
        });
        QVERIFY(OpenReplenishmentDialog(nullptr, QString(), &f.db()).isEmpty());
        QCOMPARE(f.msgs.count(), 0);
    }

    // The issue's 补货 opens the request last shown there ([CKD] ID_BHD):
    // the dialog is modal and hands back the request it showed; after that
    // request was deleted it hands back nothing, so the next opening shows
    // no request rather than a new one under the deleted number.
    void issueRemembersItsRequest_data() { AddEngineColumn(); }
    void issueRemembersItsRequest()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormLY_CKD issue(nullptr, &f.db());
        issue.show();
        auto *button = issue.findChild<QToolButton *>(QStringLiteral("tbBH"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("补货[&U]"));
        QVERIFY(button->isEnabled());
        const auto remembered = [] { return DefaultIni().readString(QStringLiteral("CKD"), QStringLiteral("ID_BHD")); };

        QString made;
        onDialog([&](TFormLY_BHD &d) {
            QVERIFY(!d.model().isOpen());
            d.tbADDClick();
            d.FillSP(kGoods, 1);
            QVERIFY(d.Save(1));
            made = d.BillNo();
        });
        button->click();
        QVERIFY(!made.isEmpty());
        QCOMPARE(remembered(), made);

        f.msgs.answer(MB_Yes); // 您确信要删除该单吗?
        onDialog([&](TFormLY_BHD &d) {
            QCOMPARE(d.BillNo(), made);
            QCOMPARE(d.model().lineCount(), 1);
            d.tbDeleteClick();
        });
        button->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BHD_ZB")), 0);
        QVERIFY(remembered().isEmpty());

        onDialog([&](TFormLY_BHD &d) { QVERIFY(!d.model().isOpen()); });
        button->click();

        // The stock list's entry and the document opener show a request in
        // the same dialog; a menu run of its name too.
        TFormLY_BHD saved(nullptr, QString(), &f.db());
        saved.tbADDClick();
        saved.FillSP(kGoods, 1);
        QVERIFY(saved.Save(1));
        QString shown;
        onDialog([&](TFormLY_BHD &d) { shown = d.BillNo(); });
        QCOMPARE(OpenReplenishmentDialog(nullptr, saved.BillNo(), &f.db()), saved.BillNo());
        QCOMPARE(shown, saved.BillNo());
        shown.clear();
        onDialog([&](TFormLY_BHD &d) { shown = d.BillNo(); });
        OpenDJ(QStringLiteral("领用补货单"), saved.BillNo());
        QCOMPARE(shown, saved.BillNo());
        QVERIFY(HasMenuWindow(QStringLiteral("LY_BHD")));
    }

    // The stock list's 补货 runs the same dialog on its own remembered
    // number ([XSD] ID_BHD), emptied once the request shown was deleted.
    void stockListOpensTheRequest_data() { AddEngineColumn(); }
    void stockListOpensTheRequest()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormLY_BHD saved(nullptr, QString(), &f.db());
        saved.tbADDClick();
        saved.FillSP(kGoods, 1);
        QVERIFY(saved.Save(1));
        const QString id = saved.BillNo();
        DefaultIni().writeString(QStringLiteral("XSD"), QStringLiteral("ID_BHD"), id);
        TFormKc001 list(nullptr, f.db());
        QString shown;
        onDialog([&](TFormLY_BHD &d) { shown = d.BillNo(); });
        list.tbBHClick();
        QCOMPARE(shown, id);
        QCOMPARE(DefaultIni().readString(QStringLiteral("XSD"), QStringLiteral("ID_BHD")), id);
        f.msgs.answer(MB_Yes); // 您确信要删除该单吗?
        onDialog([&](TFormLY_BHD &d) { d.tbDeleteClick(); });
        list.tbBHClick();
        QCOMPARE(f.count(QStringLiteral("select count(*) from BHD_ZB where ID=?"), {id}), 0);
        QVERIFY(DefaultIni().readString(QStringLiteral("XSD"), QStringLiteral("ID_BHD")).isEmpty());
    }

    // A request never saved is not remembered: its number stays free. And
    // when another operator did save a request under an operator's next
    // number (as a remembered unsaved number once allowed), that operator's
    // 新增 skips it instead of opening the other's request, which it may
    // not see, on every try for the rest of the day.
    void unsavedRequestIsNotRemembered_data() { AddEngineColumn(); }
    void unsavedRequestIsNotRemembered()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const QString rights = QStringLiteral("'BHD1','BHD2','BHD3'");
        f.loginAs(QStringLiteral("0301"), false, rights);
        QString drawn;
        onDialog([&](TFormLY_BHD &d) {
            d.tbADDClick();
            d.FillSP(kGoods, 1);
            drawn = d.BillNo();
            f.msgs.answer(MB_Yes); // 数据还没有保存，您确信要退出吗？
        });
        QVERIFY(OpenReplenishmentDialog(nullptr, QString(), &f.db()).isEmpty());
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from BHD_ZB")), 0);

        f.loginAs(QStringLiteral("0201"), false, rights);
        TFormLY_BHD other(nullptr, drawn, &f.db());
        QVERIFY(other.model().isNew());
        other.FillSP(kGoods, 1);
        QVERIFY(other.Save(1));
        QCOMPARE(other.BillNo(), drawn);

        f.loginAs(QStringLiteral("0301"), false, rights);
        for (int attempt = 0; attempt < 2; ++attempt) {
            TFormLY_BHD mine(nullptr, QString(), &f.db());
            mine.tbADDClick();
            QVERIFY(mine.model().isNew());
            QVERIFY(mine.BillNo() != drawn);
            QCOMPARE(mine.BillNo().right(4), QStringLiteral("0002"));
            mine.FillSP(kGoods, 1);
            if (attempt == 0) continue; // dropped unsaved: the number stays free
            QVERIFY(mine.Save(1));
            QCOMPARE(f.db().scalar(QStringLiteral("select ZDR from BHD_ZB where ID=?"), {mine.BillNo()}).toString(),
                     Session().OperatorName);
        }
    }

    // A remembered number of today whose request was deleted, saved again,
    // keeps its number and leaves the day's serial where it was: the next
    // new request takes the next free number.
    void deletedNumberKeepsTheSerial_data() { AddEngineColumn(); }
    void deletedNumberKeepsTheSerial()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        QStringList numbers;
        for (int n = 0; n < 3; ++n) {
            TFormLY_BHD w(nullptr, QString(), &f.db());
            w.tbADDClick();
            w.FillSP(kGoods, 1);
            QVERIFY(w.Save(1));
            numbers << w.BillNo();
        }
        f.db().exec(QStringLiteral("delete from BHD_MX where ID=?"), {numbers[0]});
        f.db().exec(QStringLiteral("delete from BHD_ZB where ID=?"), {numbers[0]});
        TFormLY_BHD again(nullptr, numbers[0], &f.db());
        QVERIFY(again.model().isNew());
        again.FillSP(kGoods, 1);
        QVERIFY(again.Save(1));
        QCOMPARE(again.BillNo(), numbers[0]);
        TFormLY_BHD next(nullptr, QString(), &f.db());
        next.tbADDClick();
        QCOMPARE(next.BillNo(), numbers[2].left(numbers[2].size() - 4) + QStringLiteral("0004"));
        QVERIFY(next.model().isNew());
    }
};

QTEST_MAIN(TestReplenishment)
#include "test_replenishment.moc"
