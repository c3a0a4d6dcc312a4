#pragma once
// 业务单据查找: the headers of one document kind in a date range, filtered by
// warehouse, by a goods item among the lines, by audit state and by the
// condition dialog's conditions; unaudited documents and those of every
// maker too. A double click opens the document in its own window. The
// kinds and their statements are DocumentSearch's.
#include "reports/frame/ReportWindow.h"
#include "reports/search/DocumentSearch.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TFormCX_FindDJ : public TReportWindow {
    Q_OBJECT
public:
    TFormCX_FindDJ(QWidget *parent, Db &db);
    explicit TFormCX_FindDJ(QWidget *parent = nullptr); // the open account set

    GridView *kindGrid() const { return m_kindGrid; }
    QComboBox *warehouseBox() const { return m_warehouse; }
    QLineEdit *goodsEdit() const { return m_goodsCode; }
    QLabel *goodsName() const { return m_goodsName; }
    QRadioButton *stateButton(AuditFilter filter) const;
    // The kind chosen in the kind list; nullptr when none.
    const SearchKind *currentKind() const;
    // Chooses the kind of this header table in the kind list.
    bool chooseKind(const QString &table);

public slots:
    void tbPrintClick() override;
    void tbDCClick() override;
    void DBGridEh2DblClick(); // opens the document of the row
    void btTSClick();         // the goods picker

protected:
    std::optional<QVector<StreamJob>> prepareRun() override;
    void completeRun() override;
    void applyRunLayout() override;
    ListPrintSpec listPrint() const override;
    QString goodsCodeField() const override { return QString(); }

private:
    void kindChanged();
    void lookUpGoods(bool leftBox);
    QVector<DbRow> readGoodsDocuments(const SqlCondition &statement);

    QVector<SearchKind> m_kinds;
    QVector<DbRow> m_read; // a goods item's documents, read at once
    // The statement of the last goods search, kept prepared on the window's
    // connection (that opening of it) for the next searches of the same text.
    std::unique_ptr<DbStatement> m_goodsSearch;
    QString m_goodsSearchSql;
    quint64 m_goodsSearchOpening = 0;
    GridModel *m_kindList = nullptr; // a child: it outlives the grids while the window goes
    GridView *m_kindGrid = nullptr;
    QComboBox *m_warehouse = nullptr;
    QLineEdit *m_goodsCode = nullptr;
    QToolButton *m_goodsPicker = nullptr;
    QLabel *m_goodsName = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_audited = nullptr;
    QRadioButton *m_pending = nullptr;
    int m_shownKind = -1; // the kind whose columns the list shows
    bool m_goodsTyped = false;
};

extern TFormCX_FindDJ *FormCX_FindDJ;
