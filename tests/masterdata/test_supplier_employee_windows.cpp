// The supplier and employee windows on both engines: codes of new rows,
// required values, the delete guards, disabled suppliers shown and enabled
// again, long names whose initials outgrow their column, widths from the
// catalogue; the login name kept with the name and never shared, the
// print-format pairs, and the login of an employee made here.
#include "core/ui/CodeTreeWidget.h"
#include "core/session/UserCheck.h"
#include "core/ui/SharedWindows.h"
#include "core/ui/MenuWindows.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/TFormZL_GHS.h"
#include "masterdata/TFormZL_YG.h"
#include "support/PickerFixture.h"

#include <QCheckBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
void selectNode(QTreeWidget *tree, const QString &code)
{
    QTreeWidgetItem *item = findNode(tree->topLevelItem(0), code);
    QVERIFY2(item, qPrintable(code));
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}
int rowOf(GridModel &m, const QString &code)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("BM")).toString() == code) return r;
    return -1;
}
} // namespace

class TestSupplierEmployeeWindows : public QObject {
    Q_OBJECT
private slots:
    // New suppliers: refused at the root, category + 001 then 002, the
    // initials of a long name cut to their column, widths from the
    // catalogue, a missing category stops the save.
    void supplierCodesAndSave_data() { AddEngineColumn(); }
    void supplierCodesAndSave()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into BM_GHSLB(BM,MC,FL,CC,QY_FLAG) values('04','新类','*',0,'T')"));
        fx.db().exec(QStringLiteral("update GG_TB_MX set KD=10 where TableName='BM_GHS' and MC='JP'"));
        TFormZL_GHS w(nullptr, fx.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("供货商资料"));
        QCOMPARE(child<QTreeWidget>(&w, "tv_lb")->topLevelItem(0)->text(0), QStringLiteral("供货商类别"));
        GridModel &m = w.list().model();
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("MC"))).size, 60);
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("JP"))).size, 10);
        QVERIFY(!w.grid()->isColumnVisible(m.columnIndex(QStringLiteral("BZ"))));
        click(&w, "nbInsert");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[供货商类别]！"));

        selectNode(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("04"));
        click(&w, "nbInsert");
        click(&w, "nbInsert");
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("04001"));
        QCOMPARE(m.value(1, QStringLiteral("BM")).toString(), QStringLiteral("04002"));
        QCOMPARE(m.value(1, QStringLiteral("LB")).toString(), QStringLiteral("04"));
        QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("MC"), QStringLiteral("北京华夏物资贸易有限责任公司")));
        QCOMPARE(m.value(0, QStringLiteral("JP")).toString(), QStringLiteral("BJHXWZMYYX"));
        m.setValue(1, QStringLiteral("LB"), QString());
        fx.msgs.clear();
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[类别]还没有填呢！"));
        m.setValue(1, QStringLiteral("LB"), QStringLiteral("04"));
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where LB='04'")), 2);
    }

    // Imported rows are new suppliers of the selected leaf category: the
    // next codes (a code the sheet gives stays), the category, enabled; at
    // the root the import does not open.
    void importedRows_data() { AddEngineColumn(); }
    void importedRows()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        int imports = 0;
        const auto kept = SharedWindowRegistry().importData;
        SharedWindowRegistry().importData = [&](QWidget *, const QString &key, GridView *grid) {
            ++imports;
            QCOMPARE(key, QStringLiteral("WLDW"));
            GridModel *m = grid->gridModel();
            m->appendRow({{QStringLiteral("MC"), QStringLiteral("甲公司")}});
            m->appendRow({{QStringLiteral("MC"), QStringLiteral("乙公司")}});
            m->appendRow({{QStringLiteral("BM"), QStringLiteral("03900")}, {QStringLiteral("MC"), QStringLiteral("丙公司")}});
        };
        {
            TFormZL_GHS w(nullptr, fx.db());
            QVERIFY(child<QToolButton>(&w, "tbImport")->isEnabled());
            click(&w, "tbImport");
            QCOMPARE(imports, 0);
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[供货商类别]！"));
            selectNode(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("03"));
            click(&w, "tbImport");
            QCOMPARE(imports, 1);
            GridModel &m = w.list().model();
            QCOMPARE(m.value(2, QStringLiteral("BM")).toString(), QStringLiteral("03003"));
            QCOMPARE(m.value(3, QStringLiteral("BM")).toString(), QStringLiteral("03004"));
            QCOMPARE(m.value(4, QStringLiteral("BM")).toString(), QStringLiteral("03900"));
            QCOMPARE(m.value(3, QStringLiteral("JP")).toString(), QStringLiteral("YGS"));
            QVERIFY(w.save());
            // Rows added by hand afterwards follow the usual rule again.
            click(&w, "nbInsert");
            QCOMPARE(m.value(m.rowCount() - 1, QStringLiteral("BM")).toString(), QStringLiteral("03901"));
        }
        SharedWindowRegistry().importData = kept;
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where LB='03' and QY_FLAG='T'")), 5);
    }

    // Unticking 启用 hides a supplier; showing disabled suppliers brings it
    // back, and it can be enabled again. A supplier that a document names
    // stays.
    void disabledSuppliersAndGuard_data() { AddEngineColumn(); }
    void disabledSuppliersAndGuard()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into RKD_ZB(ID,GHSBM) values('RK-TEST-1','01001')"));
        TFormZL_GHS w(nullptr, fx.db());
        GridModel &m = w.list().model();
        auto *hideDisabled = child<QCheckBox>(&w, "CheckBox1");
        QCOMPARE(hideDisabled->text(), QStringLiteral("不显示停用供货商"));
        QVERIFY(hideDisabled->isChecked());
        QCOMPARE(rowOf(m, QStringLiteral("02003")), -1);

        w.grid()->setCurrentCell(rowOf(m, QStringLiteral("01001")), QStringLiteral("BM"));
        click(&w, "nbDelete");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("该[供货商]在[采购入库单]中已使用，不能删除！"));
        QVERIFY(rowOf(m, QStringLiteral("01002")) >= 0);

        const QModelIndex flag = m.index(rowOf(m, QStringLiteral("01002")), m.columnIndex(QStringLiteral("QY_FLAG")));
        QVERIFY(m.setData(flag, Qt::Unchecked, Qt::CheckStateRole));
        click(&w, "tbSave");
        QVERIFY(w.ShowGhsInfo());
        QCOMPARE(rowOf(m, QStringLiteral("01002")), -1);

        hideDisabled->setChecked(false);
        QVERIFY(rowOf(m, QStringLiteral("02003")) >= 0);
        const int row = rowOf(m, QStringLiteral("01002"));
        QVERIFY(row >= 0);
        QVERIFY(m.setData(m.index(row, m.columnIndex(QStringLiteral("QY_FLAG"))), Qt::Checked, Qt::CheckStateRole));
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where BM='01002' and QY_FLAG='T'")), 1);
    }

    // New employees: refused at the root and under a department with
    // sub-departments; department + 01; the login name follows the name;
    // the print formats in pairs; a login name that would stand for two
    // people or for the administrator is refused; the employee made here
    // logs in.
    void employeesAndLogin_data() { AddEngineColumn(); }
    void employeesAndLogin()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into BM_BM(BM,MC,FL,CC,QY_FLAG) values('06','质检部','*',0,'T')"));
        TFormZL_YG w(nullptr, fx.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("员工资料"));
        QCOMPARE(w.tree()->topLevelItemCount(), 1); // no command nodes
        GridModel &m = w.list().model();
        QCOMPARE(m.rowCount(), fx.count(QStringLiteral("select count(*) from BM_YG")));
        QCOMPARE(m.column(m.columnIndex(QStringLiteral("DLMC"))).size,
                 fx.count(QStringLiteral("select KD from GG_TB_MX where TableName='BM_YG' and MC='DLMC'")));
        // The rights button runs the rights editor's menu item, whose right
        // the main window tests.
        QVERIFY(HasMenuWindow(QStringLiteral("XT_QX")));
        QVERIFY(child<QToolButton>(&w, "tbQX")->isEnabled());
        QStringList ran;
        SetMenuItemRunner([&](const QString &item) { ran << item; });
        click(&w, "tbQX");
        SetMenuItemRunner({});
        QCOMPARE(ran, QStringList{QStringLiteral("XT_QX")});

        click(&w, "nbInsert");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[所属部门]！"));
        selectNode(w.tree(), QStringLiteral("04"));
        QCOMPARE(m.rowCount(), 2); // the employees of its sub-departments
        click(&w, "nbInsert");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择[04.生产部]的最下一级类别！"));

        selectNode(w.tree(), QStringLiteral("06"));
        click(&w, "nbInsert");
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("0601"));
        QCOMPARE(m.value(0, QStringLiteral("SSBM")).toString(), QStringLiteral("06"));
        QCOMPARE(m.value(0, QStringLiteral("PrintFormatDJ")).toString(), QStringLiteral("2"));
        QCOMPARE(m.value(0, QStringLiteral("PrintFormatBB")).toString(), QStringLiteral("2"));
        QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("MC"), QStringLiteral("张三")));
        QCOMPARE(m.value(0, QStringLiteral("DLMC")).toString(), QStringLiteral("ZS"));
        QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("MC"), QStringLiteral("李四")));
        QCOMPARE(m.value(0, QStringLiteral("DLMC")).toString(), QStringLiteral("LS"));

        // 单据格式(自定义) ticked: "1", and 单据格式(全局) unticked; unticking chooses nothing.
        const auto box = [&](const char *field) { return m.index(0, m.columnIndex(QString::fromLatin1(field))); };
        QVERIFY(m.setData(box("DJ_ZDY"), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m.value(0, QStringLiteral("PrintFormatDJ")).toString(), QStringLiteral("1"));
        QCOMPARE(m.value(0, QStringLiteral("DJ_QJ")).toString(), QStringLiteral("F"));
        m.setData(box("DJ_ZDY"), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(m.value(0, QStringLiteral("DJ_ZDY")).toString(), QStringLiteral("T"));
        QCOMPARE(m.value(0, QStringLiteral("PrintFormatDJ")).toString(), QStringLiteral("1"));

        // The default warehouse chosen by name stores its code.
        QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("MRCKMC"), QStringLiteral("02")));
        QCOMPARE(m.value(0, QStringLiteral("MRCK")).toString(), QStringLiteral("02"));

        // Login names of others, an employee code and "admin" are refused.
        const QStringList clashes{QStringLiteral("zw"), QStringLiteral("0101"), QStringLiteral("Admin")};
        for (const QString &login : clashes) {
            QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("DLMC"), login));
            fx.msgs.clear();
            QVERIFY(!w.save());
            QVERIFY2(fx.msgs.lastText().startsWith(QStringLiteral("当前行[登录名称]")), qPrintable(fx.msgs.lastText()));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_YG where BM='0601'")), 0);
        }
        QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("DLMC"), QStringLiteral("LS")));
        m.setValue(0, QStringLiteral("DLMC"), QString());
        fx.msgs.clear();
        QVERIFY(!w.save());
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行[登录名称]还没有填呢！"));
        QVERIFY(TypeInto(w.grid(), 0, QStringLiteral("DLMC"), QStringLiteral("LS")));
        QVERIFY(w.save());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_YG where BM='0601' and DLMC='LS' and SSBM='06' "
                                         "and PrintFormatDJ='1' and PrintFormatBB='2' and MRCK='02' and QY_FLAG='T'")),
                 1);

        // Two new employees with the same initials cannot both keep them.
        click(&w, "nbInsert");
        QCOMPARE(m.value(1, QStringLiteral("BM")).toString(), QStringLiteral("0602"));
        QVERIFY(TypeInto(w.grid(), 1, QStringLiteral("MC"), QStringLiteral("刘松")));
        fx.msgs.clear();
        QVERIFY(!w.save());
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行[登录名称]已被[李四(0601)]使用，请修改！"));

        // The employee made here logs in with the login name and no password.
        UserCheck check;
        QCOMPARE(check.check(fx.db(), QStringLiteral("ls"), QString()), UserCheckResult::Accepted);
        QCOMPARE(check.candidate().code, QStringLiteral("0601"));
        QCOMPARE(check.candidate().name, QStringLiteral("李四"));
    }

    // An employee whom documents name stays, with his code; one whom nothing
    // names goes.
    void employeeInUse_data() { AddEngineColumn(); }
    void employeeInUse()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into RKD_ZB(ID,JBRBM) values('RK-TEST-1','0201')"));
        TFormZL_YG w(nullptr, fx.db());
        GridModel &m = w.list().model();
        w.grid()->setCurrentCell(rowOf(m, QStringLiteral("0201")), QStringLiteral("BM"));
        click(&w, "nbDelete");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("该[员工]在[采购入库单]中已使用，不能删除！"));
        QVERIFY(!TypeInto(w.grid(), rowOf(m, QStringLiteral("0201")), QStringLiteral("BM"), QStringLiteral("0299")));
        QVERIFY(rowOf(m, QStringLiteral("0201")) >= 0);
        w.grid()->setCurrentCell(rowOf(m, QStringLiteral("0202")), QStringLiteral("BM"));
        click(&w, "nbDelete");
        QCOMPARE(rowOf(m, QStringLiteral("0202")), -1);
        QVERIFY(w.save());
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_YG where BM='0202'")), 0);
    }
};

QTEST_MAIN(TestSupplierEmployeeWindows)
#include "test_supplier_employee_windows.moc"
