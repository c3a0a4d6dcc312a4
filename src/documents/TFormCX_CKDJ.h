#pragma once
// The reference-document chooser ("参考单据"): the audited documents of one
// kind in a period, optionally of the header's supplier, or by the start of
// their number; only those the user may look through (ReferenceDocuments).
// The caller shows it modally and reads ChosenID.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormCX_CKDJ;
}

class TFormCX_CKDJ : public QDialog {
    Q_OBJECT
public:
    // columns: the list's fields with their labels; supplierCode empty: no
    // supplier limit offered. db: the open account set when null.
    TFormCX_CKDJ(QWidget *owner, bool hideNumberPanel, const QVector<GridColumn> &columns,
                 const QString &documentName, const QString &headTable, const QString &supplierCode,
                 Db *db = nullptr);
    ~TFormCX_CKDJ() override;

    QString ChosenID; // the chosen number; empty until one is chosen
    GridModel &list() { return m_list; }

public slots:
    void tbHZClick();      // lists by period
    void tbChoiceClick();  // chooses the current row
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchNumber();

    std::unique_ptr<Ui::TFormCX_CKDJ> ui;
    Db &m_db;
    GridModel m_list;
    QString m_headTable;
    QString m_supplierCode;
    bool m_numberChanged = false;
};
