/*
 * Lists the repair orders that are not yet finished, together with the details, location,
 * department and user of each asset. The list is read by one run in the constructor and can then
 * be printed or exported.
 */
#include "assets/TFormGDZC_104.h"

#include "assets/AssetQueries.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/MenuWindows.h"

TFormGDZC_104 *FormGDZC_104 = nullptr;
KG_REGISTER_MENU_CHILD(ZC_ZXZCTJ, TFormGDZC_104, FormGDZC_104)

TFormGDZC_104::TFormGDZC_104(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormGDZC_104"),
                 .caption = QStringLiteral("在修固定资产统计表"),
                 .buttons = {QStringLiteral("tbPrint"), QStringLiteral("tbDC"), QStringLiteral("tbExit")}});
    const auto text = [](const QString &f, const QString &t, int w) { return GridColumn::text(f, t).withWidth(w); };
    useColumns({text(QStringLiteral("ZCBM"), QStringLiteral("固定资产编号"), 100),
                text(QStringLiteral("ZCMC"), QStringLiteral("固定资产名称"), 130),
                text(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 100),
                text(QStringLiteral("SCCJ"), QStringLiteral("生产厂家"), 150),
                text(QStringLiteral("CFWZ"), QStringLiteral("存放位置"), 90),
                text(QStringLiteral("ID"), QStringLiteral("维修单号"), 130),
                GridColumn::date(QStringLiteral("RQ"), QStringLiteral("送修日期")).withWidth(85),
                text(QStringLiteral("SXR"), QStringLiteral("送修人"), 65),
                text(QStringLiteral("PZWXR"), QStringLiteral("批准维修人"), 75),
                text(QStringLiteral("GZXX"), QStringLiteral("故障现象"), 150),
                GridColumn::decimal(QStringLiteral("WXFY"), QStringLiteral("维修费用"), 2).withWidth(80),
                text(QStringLiteral("WXDWMC"), QStringLiteral("维修单位"), 160),
                text(QStringLiteral("GZYY"), QStringLiteral("故障原因"), 130),
                text(QStringLiteral("WXQK"), QStringLiteral("维修情况"), 130),
                text(QStringLiteral("SYBMMC"), QStringLiteral("使用部门"), 90),
                text(QStringLiteral("SYR"), QStringLiteral("使用人"), 60)});
    grid()->setToolTip(QString());
    // tbHZ is not in this window's button list, so there is no refresh button.
    finishReport();
    // Read once, when the window opens.
    tbHZClick();
}

TFormGDZC_104::TFormGDZC_104(QWidget *parent) : TFormGDZC_104(parent, FormDM->MainConnection) {}

std::optional<QVector<StreamJob>> TFormGDZC_104::prepareRun()
{
    // The statement takes no parameters, because this window has no filter controls.
    const SqlCondition st = UnfinishedRepairOrdersStatement();
    return QVector<StreamJob>{[st](StreamSink &sink) { sink.stream(0, st.sql, st.params); }};
}

// The export title is fixed, the same as the caption.
QString TFormGDZC_104::exportTitle() const { return QStringLiteral("在修固定资产统计表"); }

ListPrintSpec TFormGDZC_104::listPrint() const
{
    ListPrintSpec p;
    p.title = exportTitle();
    // The header carries the date of printing, and the date footer is turned off.
    p.header = QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    p.dateFooter = false;
    p.paper = 8;
    return p;
}
