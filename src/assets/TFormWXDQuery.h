#pragma once
// The list of repair orders by the date they were sent (维修单查询); a
// double click opens an order.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormWXDQuery;
}
class GridView;

class TFormWXDQuery : public QWidget {
    Q_OBJECT
public:
    explicit TFormWXDQuery(QWidget *parent = nullptr);
    TFormWXDQuery(QWidget *parent, Db &db);
    ~TFormWXDQuery() override;

    GridModel &orders() { return m_orders; }
    GridView *grid() const;
    // The periods offered: those of the shared period list that this list
    // always had, the current year as "今年".
    static QStringList Periods();

public slots:
    void tbHZClick();
    void tbPrintClick();
    void tbDCClick();
    void openOrder();

private:
    std::unique_ptr<Ui::TFormWXDQuery> ui;
    Db &m_db;
    GridModel m_orders;
    bool m_shown = false; // the list was read at least once
};

extern TFormWXDQuery *FormWXDQuery;
