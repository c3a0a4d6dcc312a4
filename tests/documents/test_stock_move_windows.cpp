// The transfer and the loss and overflow reports on a whole account set, on
// both engines: the transfer's header check, its whole-stock action by goods
// category, its posting and exact restore, its lines from a receipt or
// another transfer, its printed source stock and the goods picture of its
// source; the reports' positive quantities, the loss reasons (typed "%" and
// "_" taken literally), the reasons of an audited report, and their posting.
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/kinds/TFormKC_BSD.h"
#include "documents/kinds/TFormKC_DBD.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/StockDocuments.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kSL = QStringLiteral("SL");

template <class W> struct Doc {
    std::unique_ptr<W> w = std::make_unique<W>();
    DocumentModel &m() const { return w->model(); }
    QString line(int row, const char *field) const { return m().lines().value(row, QString::fromLatin1(field)).toString(); }
    Decimal number(int row, const char *field) const
    {
        return NumberValue(m().lines().value(row, QString::fromLatin1(field))).value_or(Decimal());
    }
    void setHead(const char *field, const QString &value) const
    {
        m().setHeaderValue(QString::fromLatin1(field), value);
        w->SetState();
    }
};

// Answers the value-list chooser with the reason of that code.
struct ReasonChoice {
    QString code, filterSeen;
    int shown = 0;
    ReasonChoice()
    {
        PickerWindowRegistry().choiceCode = [this](QWidget *, QString &c, QString &n, const QString &, const QString &,
                                                   const QString &filter) {
            ++shown;
            filterSeen = filter;
            if (code.isEmpty()) return false;
            c = code;
            n = code == QLatin1String("03") ? QStringLiteral("破损") : QStringLiteral("自然损耗");
            return true;
        };
    }
    ~ReasonChoice() { PickerWindowRegistry().choiceCode = {}; }
};

// Answers the next reference chooser with a number (empty: cancels it) and
// keeps what it was opened on.
struct ReferenceAnswer {
    QString title;
    QStringList listFields;
    void next(const QString &number)
    {
        QTimer::singleShot(0, [this, number] {
            auto *chooser = qobject_cast<TFormCX_CKDJ *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            title = chooser->windowTitle();
            listFields.clear();
            for (const GridColumn &c : chooser->list().columns()) listFields << c.field;
            chooser->ChosenID = number;
            if (number.isEmpty()) chooser->reject();
            else chooser->accept();
        });
    }
};

QString postAndNumber(DocumentWindow &w)
{
    if (!w.Save(1)) return {};
    return w.BillNo();
}
} // namespace

class TestStockMoveWindows : public QObject {
    Q_OBJECT
private slots:
    // Empty warehouses, then source equal to destination, are refused in
    // this order, and nothing is saved.
    void transferHeaderCheck_data() { AddEngineColumn(); }
    void transferHeaderCheck()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Doc<TFormKC_DBD> t;
        QCOMPARE(t.w->objectName(), QStringLiteral("TFormKC_DBD"));
        // The whole-stock controls serve only an open transfer.
        auto *all = t.w->findChild<QPushButton *>(QStringLiteral("btALL"));
        QVERIFY(all && !all->isEnabled() && !t.w->categoryBox()->isEnabled());
        t.w->tbADDClick();
        QVERIFY(all->isEnabled() && t.w->categoryBox()->isEnabled());
        QCOMPARE(t.m().headerText(QStringLiteral("DCCKBM")), Session().DefaultCK);
        QVERIFY(t.m().headerText(QStringLiteral("DRCKBM")).isEmpty());
        t.w->FillSP(QStringLiteral("01010001"), 1);
        t.setHead("DCCKBM", QString());
        QVERIFY(!t.w->CheckZB());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[调出仓库]呢！"));
        t.setHead("DCCKBM", QStringLiteral("0101"));
        QVERIFY(!t.w->CheckZB());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[调入仓库]呢！"));
        t.setHead("DRCKBM", QStringLiteral("0101"));
        QVERIFY(!t.w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[调出仓库]与[调入仓库]不能相同！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from DBD_ZB")), 0);
        t.setHead("DRCKBM", QStringLiteral("02"));
        QVERIFY(t.w->CheckZB());
    }

    // "全部调拨(&V)" takes exactly the positive stock of the source, of the
    // chosen category and those under it, at the average cost; pressed
    // twice it adds the lines twice. The transfer then posts and its cancel
    // restores both warehouses exactly.
    void wholeStockTransfer_data() { AddEngineColumn(); }
    void wholeStockTransfer()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=0, KCJE=0 where CKBM='0101' and SPBM='01010002'"));
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=-3, KCJE=-15 where CKBM='0101' and SPBM='01010003'"));
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=7.5, KCJE=10, CBJJ=1.3333 where CKBM='0101' and SPBM='01010004'"));
        const int all = f.count(QStringLiteral("select count(*) from KC_KCDTB where CKBM='0101' and KCSL>0"));
        const QVector<DbRow> steel = db.rows(QStringLiteral(
            "select K.SPBM from KC_KCDTB K, BM_SP S where K.SPBM=S.BM and K.CKBM='0101' and S.LB like '0101%' and K.KCSL>0 "
            "order by K.SPBM"));
        QVERIFY(!steel.isEmpty() && steel.size() < all);

        Doc<TFormKC_DBD> t;
        t.w->tbADDClick();
        t.setHead("DCCKBM", QString());
        t.w->btALLClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[调出仓库]！"));
        QCOMPARE(t.m().lineCount(), 1);
        t.setHead("DCCKBM", QStringLiteral("0101"));
        t.setHead("DRCKBM", QStringLiteral("02"));
        QComboBox *category = t.w->categoryBox();
        QCOMPARE(category->currentText(), QStringLiteral("全部"));
        category->setCurrentIndex(category->findData(QStringLiteral("0101")));
        t.w->btALLClick();
        QCOMPARE(t.m().lineCount(), steel.size()); // the empty line is taken first
        for (int r = 0; r < steel.size(); ++r) QCOMPARE(t.line(r, "SPBM"), steel[r].text(QStringLiteral("SPBM")));
        int g4 = -1;
        for (int r = 0; r < t.m().lineCount(); ++r)
            if (t.line(r, "SPBM") == QLatin1String("01010004")) g4 = r;
        QVERIFY(g4 >= 0);
        QCOMPARE(t.number(g4, "SL"), Dec("7.5"));
        QCOMPARE(t.number(g4, "DJ"), Dec("1.3333"));
        QCOMPARE(t.number(g4, "JE"), Dec("10.00"));
        category->setCurrentIndex(category->findData(QStringLiteral("%")));
        t.w->btALLClick();
        QCOMPARE(t.m().lineCount(), steel.size() + all);

        // Only the steel lines are moved.
        while (t.m().lineCount() > steel.size()) t.m().removeLine(t.m().lineCount() - 1);
        auto stock = [&](const QString &wh) {
            QMap<QString, QPair<Decimal, Decimal>> s;
            for (const DbRow &r : db.rows(QStringLiteral("select SPBM,KCSL,KCJE from KC_KCDTB where CKBM=?"), {wh}))
                s.insert(r.text(QStringLiteral("SPBM")), {r.decimal(QStringLiteral("KCSL"), 4), r.decimal(QStringLiteral("KCJE"), 2)});
            return s;
        };
        const auto src = stock(QStringLiteral("0101")), dst = stock(QStringLiteral("02"));
        const QString id = postAndNumber(*t.w);
        QVERIFY2(!id.isEmpty(), qPrintable(f.msgs.lastText()));
        QVERIFY(PostDocument(db, QStringLiteral("DBD"), id, PostDirection::Audit, QStringLiteral("张伟")).ok());
        for (int r = 0; r < t.m().lineCount(); ++r) {
            const QString g = t.line(r, "SPBM");
            QCOMPARE(stock(QStringLiteral("0101")).value(g).first, Decimal());
            QCOMPARE(stock(QStringLiteral("02")).value(g).first, dst.value(g).first + t.number(r, "SL"));
            QCOMPARE(stock(QStringLiteral("02")).value(g).second, dst.value(g).second + t.number(r, "JE"));
        }
        QVERIFY(PostDocument(db, QStringLiteral("DBD"), id, PostDirection::Cancel, QStringLiteral("张伟")).ok());
        QCOMPARE(stock(QStringLiteral("0101")), src);
        for (auto it = dst.begin(); it != dst.end(); ++it) QCOMPARE(stock(QStringLiteral("02")).value(it.key()), it.value());
    }

    // Lines from a receipt or another transfer: the current empty line is
    // taken first, then lines are appended; goods, quantity, price and the
    // amount are copied as they stand (not recomputed, not the source's
    // cost); the header stays. A cancelled choice and an audited transfer
    // take nothing.
    void referenceLines_data() { AddEngineColumn(); }
    void referenceLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        const QDateTime day(QDate(2026, 3, 2), QTime(9, 0));
        InsertDocument(db, QStringLiteral("RKD"), QStringLiteral("R1"),
                       {{QStringLiteral("RQ"), day}, {QStringLiteral("CKBM"), QStringLiteral("0102")},
                        {QStringLiteral("GHSBM"), QStringLiteral("01001")}, {QStringLiteral("SH"), QStringLiteral("T")}},
                       {Line("01010002", "3", "1.5", "4.49"), Line("01010001", "2", "4", "8")});
        InsertDocument(db, QStringLiteral("DBD"), QStringLiteral("T1"),
                       {{QStringLiteral("RQ"), day}, {QStringLiteral("DCCKBM"), QStringLiteral("02")},
                        {QStringLiteral("DRCKBM"), QStringLiteral("0102")}, {QStringLiteral("SH"), QStringLiteral("T")}},
                       {Line("01010003", "1.25", "2.2", "2.76")});
        db.exec(QStringLiteral("update RKD_MX set SPMC='甲乙', JLDW='个' where ID='R1' and XH=1"));

        Doc<TFormKC_DBD> t;
        t.w->tbADDClick();
        t.setHead("DCCKBM", QStringLiteral("0101"));
        t.setHead("DRCKBM", QStringLiteral("02"));
        auto *tool = t.w->findChild<QToolButton *>(QStringLiteral("tbCK"));
        QVERIFY(tool && tool->menu());
        QCOMPARE(tool->text(), QStringLiteral("参考[&K]"));
        QCOMPARE(tool->menu()->objectName(), QStringLiteral("PopupMenu1"));
        const QList<QAction *> items = tool->menu()->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->objectName(), QStringLiteral("PopupMenu1_RKD"));
        QCOMPARE(items[0]->text(), QStringLiteral("入库单(&R)"));
        QCOMPARE(items[1]->objectName(), QStringLiteral("PopupMenu1_DBD"));
        QCOMPARE(items[1]->text(), QStringLiteral("调拨单(&D)"));

        ReferenceAnswer answer;
        answer.next(QString());
        items[0]->trigger();
        QCOMPARE(t.m().lineCount(), 1);
        QVERIFY(t.line(0, "SPBM").isEmpty());

        answer.next(QStringLiteral("R1"));
        items[0]->trigger();
        QVERIFY(answer.title.contains(QStringLiteral("采购入库单")));
        QCOMPARE(answer.listFields, (QStringList{"ID", "RQ", "CKMC", "GHSMC", "ZSL", "ZJE", "JBRMC", "ZDR", "SHR", "BZ"}));
        QCOMPARE(t.m().lineCount(), 2);
        QCOMPARE(t.line(0, "SPBM"), QStringLiteral("01010002"));
        QCOMPARE(t.line(0, "SPMC"), QStringLiteral("甲乙"));
        QCOMPARE(t.line(0, "JLDW"), QStringLiteral("个"));
        QCOMPARE(t.number(0, "SL"), Decimal(3));
        QCOMPARE(t.number(0, "DJ"), Dec("1.5"));   // the receipt's price, not the source's cost
        QCOMPARE(t.number(0, "JE"), Dec("4.49"));  // as it stands
        QCOMPARE(t.line(1, "SPBM"), QStringLiteral("01010001"));

        answer.next(QStringLiteral("T1"));
        items[1]->trigger();
        QVERIFY(answer.title.contains(QStringLiteral("调拨单")));
        QCOMPARE(answer.listFields,
                 (QStringList{"ID", "RQ", "DCCKMC", "DRCKMC", "ZSL", "ZJE", "JBRMC", "ZDR", "SHR", "BZ"}));
        QCOMPARE(t.m().lineCount(), 3);
        QCOMPARE(t.line(2, "SPBM"), QStringLiteral("01010003"));
        QCOMPARE(t.number(2, "SL"), Dec("1.25"));
        QCOMPARE(t.number(2, "JE"), Dec("2.76"));
        QCOMPARE(t.w->grid()->currentIndex().row(), 0);
        QCOMPARE(t.m().headerText(QStringLiteral("DCCKBM")), QStringLiteral("0101"));
        QCOMPARE(t.m().headerText(QStringLiteral("DRCKBM")), QStringLiteral("02"));
        QCOMPARE(Decimal::fromVariant(t.m().headerValue(QStringLiteral("ZJE")), 2), Dec("15.25"));
        QCOMPARE(Decimal::fromVariant(t.m().headerValue(QStringLiteral("ZSL")), 4), Dec("6.25"));

        const QString id = postAndNumber(*t.w);
        QVERIFY2(!id.isEmpty(), qPrintable(f.msgs.lastText()));
        QCOMPARE(Decimal::fromVariant(db.scalar(QStringLiteral("select JE from DBD_MX where ID=? and XH=1"), {id}), 2),
                 Dec("4.49"));
        QVERIFY(PostDocument(db, QStringLiteral("DBD"), id, PostDirection::Audit, QStringLiteral("张伟")).ok());
        t.m().reloadAuditState();
        t.w->SetState();
        items[0]->trigger(); // no chooser comes up on an audited transfer
        QCOMPARE(t.m().lineCount(), 3);
        QVERIFY(!tool->isEnabled());
        QVERIFY(!t.w->findChild<QPushButton *>(QStringLiteral("btALL"))->isEnabled());
    }

    // The printed transfer shows, per line, the present stock of its goods
    // in the source warehouse ("KCSL"), empty for goods it has no row of;
    // the goods picture (double click, action 403) shows the source's stock.
    void sourceStockPrintedAndShown_data() { AddEngineColumn(); }
    void sourceStockPrintedAndShown()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=12.5, KCJE=25, CBJJ=2 where CKBM='0101' and SPBM='01010001'"));
        db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('02','01010001',7.25,14.5,2)"));
        db.exec(QStringLiteral("delete from KC_KCDTB where CKBM='0101' and SPBM='01010002'"));
        Doc<TFormKC_DBD> t;
        t.w->show();
        t.w->tbADDClick();
        t.setHead("DCCKBM", QStringLiteral("0101"));
        t.setHead("DRCKBM", QStringLiteral("02"));
        t.w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(t.number(0, "DJ"), Dec("2"));
        // A line of goods the source holds no row of (typed into the cells).
        const int row = t.m().appendLine();
        t.m().lines().setValue(row, QStringLiteral("SPBM"), QStringLiteral("01010002"));
        t.m().lines().setValue(row, QStringLiteral("SPMC"), QStringLiteral("无库存物品"));
        t.m().lines().setValue(row, QStringLiteral("JLDW"), QStringLiteral("件"));
        t.m().lines().setValue(row, kSL, Decimal(1).toVariant());

        QStringList pageText;
        SetReportPreviewHook([&](TReportPreview &p) {
            for (int i = 0; i < p.pageCount(); ++i) pageText << p.document().pageText(i);
        });
        t.w->tbPrintClick();
        SetReportPreviewHook({});
        QVERIFY2(!pageText.isEmpty(), qPrintable(f.msgs.lastText()));
        const QStringList printed = pageText.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        QVERIFY(printed.contains(QStringLiteral("库存数量")));
        // Each line prints name, the three attributes, unit, then the
        // source's stock.
        const int first = printed.indexOf(t.line(0, "SPMC"));
        QVERIFY2(first >= 0, qPrintable(printed.join(u'|')));
        QCOMPARE(printed.value(first + 5), QStringLiteral("12.5"));
        const int second = printed.indexOf(QStringLiteral("无库存物品"));
        QVERIFY(second >= 0);
        QCOMPARE(printed.value(second + 4), QStringLiteral("件"));
        QCOMPARE(printed.value(second + 5), QString());
        QVERIFY(!printed.contains(QStringLiteral("7.25"))); // the destination's stock is not printed

        QStringList shown;
        const PickerWindows::PictureViewer window = PickerWindowRegistry().showPicture;
        PickerWindowRegistry().showPicture = [&](QWidget *, const QString &goods, const QString &warehouse) {
            shown << goods + QLatin1Char('@') + warehouse;
        };
        t.w->grid()->setCurrentCell(0, QStringLiteral("SPBM"));
        emit t.w->grid()->doubleClicked(t.w->grid()->currentIndex());
        QTest::keyClick(t.w->grid(), Qt::Key_F9);
        PickerWindowRegistry().showPicture = window;
        QCOMPARE(shown, (QStringList{"01010001@0101", "01010001@0101"}));
    }

    // A typed reason with "%" or "_" is matched literally: "%" matches no
    // reason but one holding "%", so the text itself is kept.
    void reasonWildcardsLiteral_data() { AddEngineColumn(); }
    void reasonWildcardsLiteral()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        ReasonChoice choice;
        f.db().exec(QStringLiteral("insert into BM_BSYY(BM,MC,JP,QY_FLAG) values('91','损耗超5%','SHC5','T')"));
        Doc<TFormKC_BSD> l;
        l.w->tbADDClick();
        l.setHead("CKBM", QStringLiteral("0101"));
        l.w->FillSP(QStringLiteral("01010001"), 1);
        l.w->SQL_MXBSYYSetText(0, QStringLiteral("_"));
        QCOMPARE(choice.shown, 0);
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("_"));
        l.w->SQL_MXBSYYSetText(0, QStringLiteral("5%"));
        QCOMPARE(choice.shown, 0);
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("损耗超5%"));
        l.w->SQL_MXBSYYSetText(0, QStringLiteral("%"));
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("损耗超5%"));
        l.w->SQL_MXBSYYSetText(0, QStringLiteral("gqbz")); // initials without letter case
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("过期变质"));
    }

    // Goods of a transfer or a loss report come from the warehouse's stock,
    // which must be given first; the overflow report takes any goods.
    void goodsFromStock_data() { AddEngineColumn(); }
    void goodsFromStock()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Doc<TFormKC_BSD> l;
        l.w->tbADDClick();
        l.setHead("CKBM", QString());
        l.w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[仓库]！"));
        QVERIFY(l.line(0, "SPBM").isEmpty());
        l.setHead("CKBM", QStringLiteral("02"));
        l.w->FillSP(QStringLiteral("01010001"), 1); // held in 0101, not in 02
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"));
        l.setHead("CKBM", QStringLiteral("0101"));
        l.w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(l.line(0, "SPBM"), QStringLiteral("01010001"));
        QCOMPARE(l.number(0, "DJ"), Dec("5.2"));

        Doc<TFormKC_BYD> o;
        o.w->tbADDClick();
        o.setHead("CKBM", QStringLiteral("02"));
        o.w->FillSP(QStringLiteral("01010001"), 1);
        QCOMPARE(o.line(0, "SPBM"), QStringLiteral("01010001"));
        QCOMPARE(o.number(0, "DJ"), Dec("5.2")); // never held in 02: the goods' price
    }

    // Quantities of 0 or below stop the save at that line, for every kind.
    void positiveQuantities_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("qty");
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const char *kind : {"BSD", "BYD", "DBD"})
                for (const char *qty : {"0", "-1"})
                    QTest::addRow("%s/%s/%s", engine ? "postgres" : "sqlite", kind, qty)
                        << engine << QString::fromLatin1(kind) << QString::fromLatin1(qty);
    }
    void positiveQuantities()
    {
        KG_ENGINE(engine);
        QFETCH(QString, kind);
        QFETCH(QString, qty);
        DocumentFixture f(engine);
        std::unique_ptr<DocumentWindow> w;
        if (kind == QLatin1String("BSD")) w = std::make_unique<TFormKC_BSD>();
        else if (kind == QLatin1String("BYD")) w = std::make_unique<TFormKC_BYD>();
        else w = std::make_unique<TFormKC_DBD>();
        w->tbADDClick();
        const QString wh = kind == QLatin1String("DBD") ? QStringLiteral("DCCKBM") : QStringLiteral("CKBM");
        w->model().setHeaderValue(wh, QStringLiteral("0101"));
        if (kind == QLatin1String("DBD")) w->model().setHeaderValue(QStringLiteral("DRCKBM"), QStringLiteral("02"));
        w->SetState();
        w->FillSP(QStringLiteral("01010001"), 1);
        w->model().appendLine();
        w->grid()->setCurrentCell(1, QStringLiteral("SPBM"));
        w->FillSP(QStringLiteral("01010002"), 1);
        w->model().lines().setValue(1, kSL, Decimal::parse(qty)->toVariant());
        QVERIFY(!w->Save(1));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("当前行的[数量(必须大于零)]还没有填写呢！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from ") + kind + QStringLiteral("_ZB")), 0);
    }

    // Reasons: a code or initials give the reason's name, an unknown text is
    // kept as typed, several matches open the chooser with the text; new
    // lines start with the last reason, also in the next report of the
    // window. The loss report's totals are the plain sums.
    void lossReasons_data() { AddEngineColumn(); }
    void lossReasons()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        ReasonChoice choice;
        Doc<TFormKC_BSD> l;
        l.w->tbADDClick();
        l.setHead("CKBM", QStringLiteral("0101"));
        l.w->FillSP(QStringLiteral("01010001"), 1);
        QVERIFY(l.line(0, "BSYY").isEmpty());
        l.w->SQL_MXBSYYSetText(0, QStringLiteral("GQBZ"));
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("过期变质"));
        l.w->SQL_MXBSYYSetText(0, QStringLiteral(""));
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("过期变质"));
        l.m().appendLine();
        QCOMPARE(l.line(1, "BSYY"), QStringLiteral("过期变质"));
        l.w->SQL_MXBSYYSetText(1, QStringLiteral("仓库漏雨"));
        QCOMPARE(l.line(1, "BSYY"), QStringLiteral("仓库漏雨"));
        choice.code = QStringLiteral("03");
        l.w->SQL_MXBSYYSetText(1, QStringLiteral("损"));
        QCOMPARE(choice.shown, 1);
        QCOMPARE(choice.filterSeen, QStringLiteral("损"));
        QCOMPARE(l.line(1, "BSYY"), QStringLiteral("破损"));
        choice.code.clear();
        l.w->SQL_MXBSYYSetText(1, QStringLiteral("损"));
        QCOMPARE(l.line(1, "BSYY"), QStringLiteral("破损")); // cancelled: unchanged
        l.m().removeLine(1);
        l.m().lines().setValue(0, kSL, Dec("1.125").toVariant());
        QCOMPARE(l.m().headerValue(QStringLiteral("ZSL")).toString(), QStringLiteral("1.125"));
        QVERIFY(l.w->Save(1));
        QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select ZSL from BSD_ZB")), 4), Dec("1.125"));
        QCOMPARE(f.db().scalar(QStringLiteral("select BSYY from BSD_MX")).toString(), QStringLiteral("过期变质"));

        l.w->tbADDClick();
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("破损"));
        Doc<TFormKC_BSD> fresh;
        fresh.w->tbADDClick();
        QVERIFY(fresh.line(0, "BSYY").isEmpty());
    }

    // An audited loss report keeps its reasons: the chooser button and a
    // typed reason change nothing, and a changed line is never stored. Its
    // audit takes the lines out of stock; the overflow's adds them.
    void auditedReportKeepsReasons_data() { AddEngineColumn(); }
    void auditedReportKeepsReasons()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Db &db = f.db();
        ReasonChoice choice;
        choice.code = QStringLiteral("01");
        Doc<TFormKC_BSD> l;
        l.w->tbADDClick();
        l.setHead("CKBM", QStringLiteral("0101"));
        l.w->FillSP(QStringLiteral("01010001"), 1);
        l.m().lines().setValue(0, kSL, Decimal(200).toVariant());
        l.w->grid()->setCurrentCell(0, QStringLiteral("BSYY"));
        l.w->DBGridEh1Columns12EditButtonClick();
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("自然损耗"));
        const QString id = postAndNumber(*l.w);
        QVERIFY(!id.isEmpty());
        const Decimal before = ReadStock(db, QStringLiteral("0101"), QStringLiteral("01010001"))->quantity;
        QVERIFY(PostDocument(db, QStringLiteral("BSD"), id, PostDirection::Audit, QStringLiteral("张伟")).ok());
        QCOMPARE(ReadStock(db, QStringLiteral("0101"), QStringLiteral("01010001"))->quantity, before - Decimal(200));
        l.m().reloadAuditState(); // as the window does after its audit
        l.w->SetState();
        QVERIFY(l.m().isAudited());
        QVERIFY(!l.w->findChild<QToolButton *>(QStringLiteral("DBGridEh1Columns12EditButton"))->isEnabled());
        choice.code = QStringLiteral("03");
        l.w->DBGridEh1Columns12EditButtonClick();
        l.w->SQL_MXBSYYSetText(0, QStringLiteral("PS"));
        QCOMPARE(l.line(0, "BSYY"), QStringLiteral("自然损耗"));
        QCOMPARE(choice.shown, 1);
        l.m().lines().setValue(0, QStringLiteral("BSYY"), QStringLiteral("改"));
        QVERIFY(!l.w->Save(1));
        QCOMPARE(db.scalar(QStringLiteral("select BSYY from BSD_MX where ID=?"), {id}).toString(), QStringLiteral("自然损耗"));

        // Overflow of goods never held: the row is created at the goods' price.
        Doc<TFormKC_BYD> o;
        o.w->tbADDClick();
        o.setHead("CKBM", QStringLiteral("0102"));
        o.w->FillSP(QStringLiteral("01010001"), 1);
        o.m().lines().setValue(0, kSL, Decimal(3).toVariant());
        const QString oid = postAndNumber(*o.w);
        QVERIFY(!oid.isEmpty());
        QVERIFY(!ReadStock(db, QStringLiteral("0102"), QStringLiteral("01010001")));
        QVERIFY(PostDocument(db, QStringLiteral("BYD"), oid, PostDirection::Audit, QStringLiteral("张伟")).ok());
        QCOMPARE(ReadStock(db, QStringLiteral("0102"), QStringLiteral("01010001"))->amount, Dec("15.60"));
    }
};

QTEST_MAIN(TestStockMoveWindows)
#include "test_stock_move_windows.moc"
