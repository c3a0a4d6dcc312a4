#pragma once
// The administration windows of the global print formats: one window over
// the document formats (单据打印格式设置, GG_PZ) and one over the report
// formats (业务报表打印格式设置, GG_BB). A template file is chosen for each
// format, opened in the designer, and loaded into the account set by 保存.
#include "core/ui/MdiChild.h"
#include "reports/printformat/PrintFormatStore.h"

#include <QWidget>

class GridView;
class QToolButton;

class TFormPrintFormat : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    TFormPrintFormat(QWidget *parent, PrintFormatKind kind, Db *db = nullptr);

    PrintFormatStore &store() { return m_store; }
    GridView *grid() const { return m_grid; }

    bool tbSaveClick();
    // Opens the current row's template in the designer (not waited for).
    void tbDesignClick();
    // The browse button of the template column, for the current row.
    void browseFile();
    bool FormCloseQuery() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PrintFormatStore m_store;
    GridView *m_grid = nullptr;
};

class TFormPrintFormat_DJ : public TFormPrintFormat {
    Q_OBJECT
public:
    explicit TFormPrintFormat_DJ(QWidget *parent = nullptr, Db *db = nullptr);
    ~TFormPrintFormat_DJ() override;
};

class TFormPrintFormat_BB : public TFormPrintFormat {
    Q_OBJECT
public:
    explicit TFormPrintFormat_BB(QWidget *parent = nullptr, Db *db = nullptr);
    ~TFormPrintFormat_BB() override;
};

extern TFormPrintFormat_DJ *FormPrintFormat_DJ;
extern TFormPrintFormat_BB *FormPrintFormat_BB;
