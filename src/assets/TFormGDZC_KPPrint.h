#pragma once
// 固定资产卡片(标签)打印: the assets of the category chosen in the tree and of
// the department, ticked for printing (the ticks are stored), and the
// cards or labels of the ticked ones printed through the template ZCKP.
#include "assets/AssetCards.h"
#include "core/print/PrintFormat.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormGDZC_KPPrint;
}
class GridView;

class TFormGDZC_KPPrint : public QWidget {
    Q_OBJECT
public:
    TFormGDZC_KPPrint(QWidget *parent, Db &db);
    explicit TFormGDZC_KPPrint(QWidget *parent = nullptr);
    ~TFormGDZC_KPPrint() override;

    AssetCards &cards() { return m_cards; }
    GridView *grid() const;
    // The category chosen ("%" at the root).
    QString assetCategory() const { return m_cards.category(); }

public slots:
    // Reads the list of the chosen node and department.
    void listAssets();
    // Saves the ticks; silent: no success message (before printing).
    bool tbSaveClick(bool silent = false);
    void tbPrintClick();
    void tbPrintFormatClick();
    void GetPrintFormat();

private:
    void nodeChosen();
    QString departmentFilter() const;

    std::unique_ptr<Ui::TFormGDZC_KPPrint> ui;
    Db &m_db;
    AssetCards m_cards;
    PrintFormat m_format; // the template of ZCKP and whether it previews
};

extern TFormGDZC_KPPrint *FormGDZC_KPPrint;
