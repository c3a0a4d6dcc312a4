// The condition builder: the items of a key or of a caller's fields, the
// values a look-up offers, the conditions each page adds (always bound, and
// matching what they say on both engines), the operator's conditions saved
// and read back (text that is no condition is dropped), and the dialog.
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "reports/conditions/ConditionStore.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "support/ReportFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {
// Builds a condition item with only the kind, column, table and value list varying; every item
// gets the same caption, and table and value list default to empty.
ConditionItem item(const QString &kind, const QString &column, const QString &table = {}, const QString &list = {})
{
    ConditionItem i;
    i.caption = QStringLiteral("项目");
    i.kind = kind;
    i.column = column;
    i.table = table;
    i.valueList = list;
    return i;
}

// The IDs of T_COND rows the conditions select.
QStringList selectedIds(Db &db, const QVector<DefinedCondition> &conditions)
{
    // The joined text goes after "1=1 and", and its params are bound in the same order as its
    // placeholders. Ordering by ID lets each result be compared with a fixed list.
    const SqlCondition c = JoinConditions(db, conditions);
    QStringList ids;
    for (const DbRow &r : db.rows(QStringLiteral("select ID from T_COND T where 1=1 and ") + c.sql
                                      + QStringLiteral(" order by ID"),
                                  c.params))
        ids << r.values().value(0).toString();
    return ids;
}

// Searches linearly and returns the first item whose caption matches, or -1 when none does.
int itemIndex(const TFormCX_TJ &dialog, const QString &caption)
{
    for (int i = 0; i < dialog.items().size(); ++i)
        if (dialog.items().at(i).caption == caption) return i;
    return -1;
}

// Chooses the item in the dialog's item list as the user would.
void chooseItem(TFormCX_TJ &dialog, const QString &caption)
{
    auto *grid = dialog.findChild<GridView *>(QStringLiteral("DBGridEh1"));
    const int at = itemIndex(dialog, caption);
    // A failing QVERIFY2 here returns only from this helper, not from the calling test. The
    // caption is printed so the failure names the missing item.
    QVERIFY2(at >= 0, qPrintable(caption));
    // The item's index goes through viewRow before it is selected, so the row chosen is the one
    // that shows that item even if the view orders rows differently.
    grid->setCurrentIndex(grid->model()->index(grid->viewRow(at), 0));
    // This checks that the dialog followed the grid's selection, which is what the later button
    // clicks act on.
    QCOMPARE(dialog.currentItem(), at);
}

// Finds a child by its Latin-1 object name. The result is null when no child matches, and callers
// dereference it without checking.
template <class T> T *child(QObject &o, const char *name) { return o.findChild<T *>(QString::fromLatin1(name)); }
} // namespace

// Each slot with a matching _data slot that calls AddEngineColumn runs once per database engine.
class TestQueryConditions : public QObject {
    Q_OBJECT
private slots:
    void valueLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("entries"); // code=name
        // Entries take the form "code-name;". Each one becomes a code and name pair, kept in
        // order.
        QTest::newRow("two") << "01-男;02-女;" << QStringList{"01=男", "02=女"};
        // An entry without a closing ";" is not taken, so only 01 survives.
        QTest::newRow("last without ;") << "01-男;02-女" << QStringList{"01=男"};
        // Only the first "-" splits code from name; later ones stay in the name.
        QTest::newRow("split at first -") << "T-是-否;" << QStringList{"T=是-否"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void valueLists()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, entries);
        QStringList got;
        // Code and name are joined with "=" so the result compares as a plain string list.
        for (const ConditionChoice &c : ParseValueList(list)) got << c.code + u'=' + c.name;
        QCOMPARE(got, entries);
    }

    // Every page's condition selects what it says, with its value bound.
    void conditionsSelectWhatTheySay_data() { AddEngineColumn(); }
    void conditionsSelectWhatTheySay()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        Db &db = f.db();
        // Postgres gets timestamp(0) and other engines datetime, so both store whole seconds.
        db.exec(QStringLiteral("create table T_COND(ID varchar(10) primary key, CODE varchar(20), NAME varchar(50), "
                               "QTY numeric(18,4), RQ %1)")
                    .arg(db.isPostgres() ? QStringLiteral("timestamp(0)") : QStringLiteral("datetime")));
        // The codes 01, 0101 and 010203 form one branch. "0_1" tests "_" as a literal character,
        // "O'Neil" a quote and "100%" a percent sign. The dates sit on both sides of January's
        // edges.
        const QVector<QVariantList> rows{
            {"a", "01", "钢材", "5", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
            {"b", "0101", "O'Neil 管", "12.5", QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))},
            {"c", "010203", "100%纯铜", "0.3", QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
            {"d", "02", "螺栓", "20", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))},
            {"e", "0_1", "垫片", "1", QDateTime(QDate(2023, 12, 1), QTime(0, 0))},
        };
        for (const QVariantList &r : rows)
            db.exec(QStringLiteral("insert into T_COND values(?,?,?,?,?)"),
                    {r[0], r[1], r[2], Decimal::fromString(r[3].toString()).toVariant(), r[4]});

        // An absent condition becomes an empty list, so a rejected condition selects whatever an
        // empty join selects.
        auto one = [](const std::optional<DefinedCondition> &c) {
            return c ? QVector<DefinedCondition>{*c} : QVector<DefinedCondition>{};
        };
        // Lookup 1 and 2 compare the code, 3 the name, 4 the code and its branch.
        QCOMPARE(selectedIds(db, one(LookupCondition(item("Lookup2", "T.CODE"), {"01", "原材料"}))), QStringList{"a"});
        // The name arrives indented, as look-up choices are offered, yet still matches "钢材", so
        // the leading spaces are not compared.
        QCOMPARE(selectedIds(db, one(LookupCondition(item("Lookup3", "T.NAME"), {"x", "    钢材"}))), QStringList{"a"});
        QCOMPARE(selectedIds(db, one(LookupCondition(item("Lookup4", "T.CODE"), {"01", "原材料"}))),
                 (QStringList{"a", "b", "c"}));
        // A code's branch holds the codes that begin with it as it stands.
        QCOMPARE(selectedIds(db, one(LookupCondition(item("Lookup4", "T.CODE"), {"0_", "辅料"}))), QStringList{"e"});
        // The condition's text, parsed back, keeps that escaping and still selects only e.
        QCOMPARE(selectedIds(db, one(ParseConditionText(LookupCondition(item("Lookup4", "T.CODE"), {"0_", "辅料"})->text()))),
                 QStringList{"e"});
        QCOMPARE(selectedIds(db, one(CodeCondition(item("choice1", "T.CODE"), "02", "螺栓厂"))), QStringList{"d"});
        // Numbers by their value; text anywhere in the column, quotes and
        // "%" as typed text.
        QCOMPARE(selectedIds(db, one(NumberCondition(item("numeric", "T.QTY"), ">", "5"))), (QStringList{"b", "d"}));
        // "12.50" equals the stored 12.5 by value, not by text.
        QCOMPARE(selectedIds(db, one(NumberCondition(item("numeric", "T.QTY"), "=", "12.50"))), QStringList{"b"});
        // A number without a leading digit is accepted: ".5" is 0.5, and only c (0.3) is below it.
        QCOMPARE(selectedIds(db, one(NumberCondition(item("numeric", "T.QTY"), "<", ".5"))), QStringList{"c"});
        // Lowercase "o'neil" matches "O'Neil 管", so the match ignores case and the quote is taken
        // as text.
        QCOMPARE(selectedIds(db, one(TextCondition(item("string", "T.NAME"), "o'neil"))), QStringList{"b"});
        // The whole text is searched for as typed; no name contains it, so no rows come back.
        QCOMPARE(selectedIds(db, one(TextCondition(item("string", "T.NAME"), "' or '1'='1"))), QStringList{});
        // A range of days holds both of its days whole, and nothing beyond.
        const auto january = DateConditions(item("date", "T.RQ"), QDate(2024, 1, 1), QDate(2024, 1, 31));
        QCOMPARE(january.size(), 2);
        QCOMPARE(january[0].shownOp + january[0].shownValue, QStringLiteral(">=2024-01-01 00:00:00"));
        QCOMPARE(january[1].shownOp + january[1].shownValue, QStringLiteral("<=2024-01-31 23:59:59"));
        // a (1 January 00:00) and b (31 January 23:59:59) are in. c (1 February 00:00) and d (31
        // December) are out.
        QCOMPARE(selectedIds(db, january), (QStringList{"a", "b"}));
        // Conditions join with " and ".
        QVector<DefinedCondition> both = january;
        // The branch 0101 holds b only, since c's code begins 0102. Joined with January's {a,b},
        // this leaves b.
        both += one(LookupCondition(item("Lookup4", "T.CODE"), {"0101", "钢材"}));
        QCOMPARE(selectedIds(db, both), QStringList{"b"});
        // Three conditions give exactly two joins.
        QVERIFY(JoinConditions(db, both).sql.count(QStringLiteral(" and ")) == 2);
        // No value in the text: its only quotes are the fixed escape
        // character of a like.
        QVERIFY(!QString(JoinConditions(db, both).sql).remove(QStringLiteral("escape '\\'")).contains(u'\''));
    }

    // Nothing typed or stored becomes part of a statement.
    void onlyValuesAreTaken()
    {
        const ConditionItem qty = item("numeric", "M.SL");
        // Texts with anything beyond one unsigned decimal are refused: expressions, separators,
        // extra points, a lone point, a sign and an exponent, as is the empty text.
        for (const QString text : {"1 or 1=1", "1;delete from BM_SP", "1.2.3", "", ".", "-1", "1e3"})
            QVERIFY2(!NumberCondition(qty, "=", text), qPrintable(text));
        // "<>" is not among the operators a number condition takes.
        QVERIFY(!NumberCondition(qty, "<>", "1"));
        // Empty values give no condition on the text, code and look-up pages alike.
        QVERIFY(!TextCondition(item("string", "Z.BZ"), ""));
        QVERIFY(!CodeCondition(item("choice2", "M.SPBM"), "", "名称"));
        QVERIFY(!LookupCondition(item("Lookup2", "Z.JBRBM"), {"", "无"}));
        // Each refused column is something other than a plain name or alias.name: it has a
        // separator, a subquery, an expression, three parts, a leading digit, or is empty.
        for (const QString column : {"Z.ID;--", "(select 1)", "Z.ID or 1=1", "A.B.C", "1X", ""})
            QVERIFY2(!TextCondition(item("string", column), "x"), qPrintable(column));

        // What GG_CXTJ.Z2 keeps reads back as column, operator and value.
        for (const QString text : {"Z.CKBM = '01'", "S.LB like '01%'", "M.SL>12.5", "Z.BZ like '%O''Neil%'",
                                    "Z.RQ < '2024-02-01 00:00:00'", "ZZ >= 3"}) {
            // Each kept text must parse into a condition.
            const auto c = ParseConditionText(text);
            QVERIFY2(c, qPrintable(text));
            // Spaces are ignored because the text may be rebuilt with different spacing, as in
            // "M.SL>12.5".
            QCOMPARE(c->text().remove(u' '), QString(text).remove(u' '));
        }
        // The doubled quote reads back as one quote; the "%" signs stay part of the value.
        QCOMPARE(ParseConditionText("Z.BZ like '%O''Neil%'")->value.toString(), QStringLiteral("%O'Neil%"));
        // Anything more than one column, one operator and one value is no condition.
        for (const QString text :
             {"Z.ID = '1' or 1=1", "Z.ID = '1'; delete from GG_CXTJ", "Z.ID = (select max(ID) from DBD_ZB)",
              "Z.ID like 5", "1=1", "Z.ID = ", "Z.ID = '1' --", "Z.ID = 1 or 1=1", "Z.ID in ('1')"})
            QVERIFY2(!ParseConditionText(text), qPrintable(text));
        // Quotes inside the value stay inside the value.
        const auto quoted = ParseConditionText(QStringLiteral("Z.ID = '1'' or ''1''=''1'"));
        QVERIFY(quoted);
        QCOMPARE(quoted->column, QStringLiteral("Z.ID"));
        // Inside the quotes each "''" becomes one "'", so the whole tail is a single value and not
        // an "or".
        QCOMPARE(quoted->value.toString(), QStringLiteral("1' or '1'='1"));
    }

    void itemsOfKeysAndFields_data() { AddEngineColumn(); }
    void itemsOfKeysAndFields()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // The items are read for key CG_101, with "货物" passed as the goods label.
        const QVector<ConditionItem> items = LoadConditionItems(f.db(), QStringLiteral("CG_101"), QStringLiteral("货物"));
        QVERIFY(items.size() >= 10);
        QCOMPARE(items.first().caption, QStringLiteral("仓库"));
        QVERIFY(std::any_of(items.begin(), items.end(),
                            [](const ConditionItem &i) { return i.caption == QStringLiteral("货物类别"); }));
        // Items come back ordered by xh.
        QVERIFY(std::is_sorted(items.begin(), items.end(),
                               [](const ConditionItem &a, const ConditionItem &b) { return a.xh < b.xh; }));

        // A caller's fields: only labels some "PUBLIC" caption holds, never 单位.
        const QVector<ConditionField> fields{{"ID", "单据编号"}, {"JLDW", "单位"},    {"XYZ", "无此项"},
                                             {"SPBM", "货物编码"}, {"RQ", "单据日期"}, {"BZ", "备注"}};
        // Each field is kept only when some PUBLIC caption holds its label, in the caller's order.
        // "单位" and "无此项" are dropped.
        const QVector<ConditionItem> derived = ConditionItemsForFields(f.db(), fields, QStringLiteral("货物"));
        QStringList captions, columns, kinds;
        for (const ConditionItem &i : derived) {
            captions << i.caption;
            columns << i.column;
            kinds << i.kind;
        }
        QCOMPARE(captions, (QStringList{"单据编号", "货物编码", "单据日期", "备注"}));
        QCOMPARE(columns, (QStringList{"ID", "SPBM", "RQ", "BZ"}));
        // The date field is given the date kind; the others are strings.
        QCOMPARE(kinds, (QStringList{"string", "string", "date", "string"}));
    }

    // The warehouses a look-up offers are the user's, indented by level.
    void lookupValuesFollowRights_data() { AddEngineColumn(); }
    void lookupValuesFollowRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // The login's rights are given as a list of quoted warehouse codes.
        f.loginAs(QStringLiteral("0301"), QStringLiteral("'01','0101'"));
        QStringList shown;
        for (const ConditionChoice &c : ConditionChoices(f.db(), item("Lookup4", "Z.CKBM", "BM_CK")))
            shown << c.code + u'=' + c.name;
        // Only the two permitted warehouses are offered, and the second-level one is indented by
        // four spaces.
        QCOMPARE(shown, (QStringList{"01=原材料仓库", "0101=    钢材库"}));
        // A table text carrying extra SQL yields no choices at all.
        QVERIFY(ConditionChoices(f.db(), item("Lookup2", "Z.X", "BM_CK where 1=1 --")).isEmpty());
    }

    // Defined in the dialog, kept per operator and key, read back next time;
    // a clear box forgets them; a kept text that is no condition is dropped.
    void savedAndReadBack_data() { AddEngineColumn(); }
    void savedAndReadBack()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        // The confirmed text is copied out before the dialog is destroyed, so a later dialog can
        // be compared with it.
        SqlCondition defined;
        {
            TFormCX_TJ dialog(nullptr, QStringLiteral("CG_101"), nullptr, f.db());
            auto *keep = child<QCheckBox>(dialog, "CheckBox1");
            // With a key, the keep box is usable; it starts unchecked when nothing is kept.
            QVERIFY(keep->isEnabled());
            QVERIFY(!keep->isChecked());
            chooseItem(dialog, QStringLiteral("仓库"));
            QCOMPARE(child<QStackedWidget>(dialog, "Pc")->currentWidget()->objectName(), QStringLiteral("TabLookup"));
            QCOMPARE(child<QLabel>(dialog, "lbMSG")->text(), QStringLiteral("仓库："));
            auto *values = child<QComboBox>(dialog, "DBLookupComboboxEh1");
            // With no warehouse chosen, the add button adds nothing.
            dialog.BitBtn4Click(); // nothing chosen: nothing added
            QCOMPARE(dialog.conditions().size(), 0);
            // The choice is made by its code, which the combo box holds as item data.
            values->setCurrentIndex(values->findData(QStringLiteral("01")));
            dialog.BitBtn4Click();
            chooseItem(dialog, QStringLiteral("数量"));
            // This radio button picks ">", which shows as "M.SL > ?" in the text below.
            child<QRadioButton>(dialog, "RadioButton3")->setChecked(true);
            child<QLineEdit>(dialog, "Edit_NUM")->setText(QStringLiteral("2.5"));
            dialog.BitBtn4Click();
            chooseItem(dialog, QStringLiteral("备注"));
            // A quote is typed in to check that it reaches the parameter unchanged.
            child<QLineEdit>(dialog, "Edit_STR")->setText(QStringLiteral("急'用"));
            dialog.BitBtn4Click();
            QCOMPARE(dialog.conditions().size(), 3);
            // A look-up shows "属于" and the chosen name rather than its code.
            QCOMPARE(dialog.conditions()[0].shownOp, QStringLiteral("属于"));
            QCOMPARE(dialog.conditions()[0].shownValue, QStringLiteral("原材料仓库"));
            keep->setChecked(true);
            // Confirming with the box checked accepts the dialog and keeps the three conditions.
            dialog.BitBtn3Click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            defined = dialog.conditionText();
        }
        // The warehouse and the remark both use the engine's case-insensitive like. The warehouse
        // gets a branch prefix "01%" and the remark "%…%".
        QCOMPARE(defined.sql, f.db().ciLikeLiteral(QStringLiteral("Z.CKBM")) + QStringLiteral(" and M.SL > ? and ")
                                  + f.db().ciLikeLiteral(QStringLiteral("Z.BZ")));
        QCOMPARE(defined.params.size(), 3);
        QCOMPARE(defined.params[0].toString(), QStringLiteral("01%"));
        QCOMPARE(defined.params[2].toString(), QStringLiteral("%急'用%"));
        // The three conditions are kept for operator 000 under key CG_101.
        QCOMPARE(f.count(QStringLiteral("select count(*) from GG_CXTJ where CZYBM=? and BB=?"), {"000", "CG_101"}), 3);
        QVERIFY(ConditionAutoSave());

        // A kept row whose text is no condition (changed behind the program's back).
        f.db().exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                    {"000", "CG_101", 4, "备注", "包含", "x", "Z.BZ like '%x%' or 1=1"});
        {
            TFormCX_TJ dialog(nullptr, QStringLiteral("CG_101"), nullptr, f.db());
            QVERIFY(child<QCheckBox>(dialog, "CheckBox1")->isChecked());
            // Only the three parsable rows are read back; the added one is dropped.
            QCOMPARE(dialog.conditions().size(), 3);
            dialog.BitBtn3Click();
            QCOMPARE(dialog.conditionText().sql, defined.sql);
            QCOMPARE(dialog.conditionText().params, defined.params);
            // Another operator keeps his own.
            Session().OperatorCode = QStringLiteral("0101");
            TFormCX_TJ other(nullptr, QStringLiteral("CG_101"), nullptr, f.db());
            QCOMPARE(other.conditions().size(), 0);
            Session().OperatorCode = QStringLiteral("000");
        }
        {
            TFormCX_TJ dialog(nullptr, QStringLiteral("CG_101"), nullptr, f.db());
            QCOMPARE(dialog.conditions().size(), 3);
            // After opening, the current condition is the first, so deleting removes the warehouse
            // and leaves 数量 first.
            dialog.BitBtn5Click(); // the current one: the first after opening
            QCOMPARE(dialog.conditions().size(), 2);
            QCOMPARE(dialog.conditions().first().caption, QStringLiteral("数量"));
            // Confirming with the box cleared deletes the kept rows and turns the setting off.
            child<QCheckBox>(dialog, "CheckBox1")->setChecked(false);
            dialog.BitBtn3Click();
            QCOMPARE(dialog.conditionText().params.size(), 2);
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from GG_CXTJ where CZYBM=? and BB=?"), {"000", "CG_101"}), 0);
        QVERIFY(!ConditionAutoSave());

        // Cancel writes nothing.
        SetConditionAutoSave(true);
        {
            TFormCX_TJ dialog(nullptr, QStringLiteral("CG_101"), nullptr, f.db());
            chooseItem(dialog, QStringLiteral("备注"));
            child<QLineEdit>(dialog, "Edit_STR")->setText(QStringLiteral("x"));
            dialog.BitBtn4Click();
            // Rejecting keeps nothing and leaves the setting as it was.
            dialog.reject();
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from GG_CXTJ")), 0);
        QVERIFY(ConditionAutoSave());
        // Without a key the box is off and confirming turns the setting off.
        {
            // Without a key the box is disabled and unchecked, and confirming turns the setting
            // off.
            TFormCX_TJ dialog(nullptr, QString(), nullptr, f.db());
            QVERIFY(!child<QCheckBox>(dialog, "CheckBox1")->isEnabled());
            QVERIFY(!child<QCheckBox>(dialog, "CheckBox1")->isChecked());
            dialog.BitBtn3Click();
        }
        QVERIFY(!ConditionAutoSave());
    }

    // A dialog for a caller's result table, its dates and its period list.
    void dialogForResultAndDates_data() { AddEngineColumn(); }
    void dialogForResultAndDates()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        GridModel result;
        result.setColumns({GridColumn::text("ID", "单据编号"), GridColumn::date("RQ", "单据日期"),
                           GridColumn::text("JLDW", "单位"), GridColumn::decimal("ZJE", "总金额")});
        // Given a result model and no key, the dialog uses the PUBLIC key.
        TFormCX_TJ dialog(nullptr, QString(), &result, f.db());
        QCOMPARE(dialog.reportKey(), QStringLiteral("PUBLIC"));
        // Four columns give three items, because one label is dropped.
        QCOMPARE(dialog.items().size(), 3);
        chooseItem(dialog, QStringLiteral("单据日期"));
        QCOMPARE(child<QStackedWidget>(dialog, "Pc")->currentWidget()->objectName(), QStringLiteral("TabDate"));
        auto *from = child<QDateEdit>(dialog, "DateTimePicker1");
        auto *to = child<QDateEdit>(dialog, "DateTimePicker2");
        QCOMPARE(from->date(), QDate(2026, 3, 15));
        auto *periods = child<QComboBox>(dialog, "ComboBox1");
        // Choosing the period "上月" sets both dates: 1 to 28 February, since 2026 is not a leap
        // year.
        periods->setCurrentIndex(periods->findText(QStringLiteral("上月")));
        QCOMPARE(from->date(), QDate(2026, 2, 1));
        QCOMPARE(to->date(), QDate(2026, 2, 28));
        dialog.BitBtn4Click();
        QCOMPARE(dialog.conditions().size(), 2);
        // The end date covers its whole day, ending at 23:59:59.
        QCOMPARE(dialog.conditions()[1].shownValue, QStringLiteral("2026-02-28 23:59:59"));
        // The clear button removes every condition.
        dialog.BitBtn1Click(); // clear
        QCOMPARE(dialog.conditions().size(), 0);
    }

    // A supplier or goods item typed into its box is looked up.
    void supplierAndGoodsLookUp_data() { AddEngineColumn(); }
    void supplierAndGoodsLookUp()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        TFormCX_TJ dialog(nullptr, QStringLiteral("CG_101"), nullptr, f.db());
        chooseItem(dialog, QStringLiteral("供货商"));
        auto *code = child<QLineEdit>(dialog, "Edit_DWBM");
        auto *name = child<QLabel>(dialog, "ST_DWMC");
        code->setFocus();
        // keyClicks does not finish editing, so editingFinished is emitted by hand to trigger the
        // look-up.
        QTest::keyClicks(code, QStringLiteral("nope"));
        emit code->editingFinished();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的供货商！"));
        // An unknown code shows a message and empties the box, so the next keys start afresh.
        QVERIFY(code->text().isEmpty());
        QTest::keyClicks(code, QStringLiteral("01002"));
        emit code->editingFinished();
        // A known code fills the name label.
        QCOMPARE(name->text(), QStringLiteral("无锡华光铜业有限公司"));
        dialog.BitBtn4Click();
        // A supplier condition is an exact code comparison.
        QCOMPARE(dialog.conditions().last().text(), QStringLiteral("Z.GHSBM = '01002'"));

        chooseItem(dialog, QStringLiteral("物品"));
        auto *goods = child<QLineEdit>(dialog, "Edit_SPBM");
        QTest::keyClicks(goods, QStringLiteral("zzzz"));
        emit goods->editingFinished();
        // The goods box reports a failed look-up with its own message.
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的物品！"));
        QTest::keyClicks(goods, QStringLiteral("01010004"));
        emit goods->editingFinished();
        QCOMPARE(child<QLabel>(dialog, "ST_SPMC")->text(), QStringLiteral("不锈钢管"));
    }
};

// QTEST_MAIN supplies main() to run every slot. The .moc include is needed because the Q_OBJECT
// class lives in this source file.
QTEST_MAIN(TestQueryConditions)
#include "test_query_conditions.moc"
