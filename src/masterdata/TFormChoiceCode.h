#pragma once
// The value-list picker, also the only editor of the value lists BM_SX02,
// BM_SX03, BM_JLDW and BM_BSYY: filter, new rows, save, choose.
#include "masterdata/ValueListEditor.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormChoiceCode;
}
class QKeyEvent;

class TFormChoiceCode : public QDialog {
    Q_OBJECT
public:
    // Throws DbError for a table name that is no plain identifier.
    TFormChoiceCode(QWidget *owner, const QString &caption, const QString &table, const QString &filter,
                    Db &db);
    TFormChoiceCode(QWidget *owner, const QString &caption, const QString &table, const QString &filter);
    ~TFormChoiceCode() override;

    QString chosenCode() const { return m_code; }
    QString chosenName() const { return m_name; }
    ValueListEditor &editor() { return m_editor; }

public slots:
    bool tbSaveClick();
    void tbChoiceClick();
    void tbJPClick();
    void insertRow();
    void deleteRow();
    void done(int result) override; // every way of closing passes here

private:
    // Shows the first row lacking a required value and says so; true when it did.
    bool refuseIncompleteRow();
    void applyFilter();
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormChoiceCode> ui;
    Db &m_db;
    ValueListEditor m_editor;
    QString m_code, m_name;
};
