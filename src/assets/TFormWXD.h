#pragma once
// The repair order window (登记维修单), modal: a new order from the menu, a
// new order for an asset from the register (Create), or a stored order
// from the order list (CreateByID).
#include "assets/RepairOrder.h"
#include "core/print/PrintFormat.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormWXD;
}
class QKeyEvent;
class RowBinder;

class TFormWXD : public QDialog {
    Q_OBJECT
public:
    // A new order (the main menu).
    explicit TFormWXD(QWidget *owner);
    // A new order for the asset; an asset that is missing or under repair
    // is left out without a message.
    static std::unique_ptr<TFormWXD> Create(QWidget *owner, const QString &assetNumber, Db &db);
    static std::unique_ptr<TFormWXD> Create(QWidget *owner, const QString &assetNumber);
    // The order of that number.
    static std::unique_ptr<TFormWXD> CreateByID(QWidget *owner, const QString &orderNumber, Db &db);
    static std::unique_ptr<TFormWXD> CreateByID(QWidget *owner, const QString &orderNumber);
    ~TFormWXD() override;

    RepairOrder &order() { return m_order; }
    // Asset and repair unit are there; otherwise says which is missing.
    bool VerifyValue();
    // 0 announces the success, 1 saves silently (before printing).
    bool Save(int silent = 0);
    void GetPrintFormat();
    // Loads the number in the box when it was changed, asking first when
    // the order shown has entries (No keeps it and its number).
    void Edit_IDExit();

public slots:
    void tbADDClick();
    void tbDeleteClick();
    void tbPrintClick();
    void tbHotKeyClick();
    void done(int result) override;

private:
    TFormWXD(QWidget *owner, const QString &assetNumber, const QString &orderNumber, Db &db);
    void numberEdited();
    // Puts a number into the box and loads it, as if typed and left.
    void showNumber(const QString &number);
    void assetTyped();
    void showOrder();
    void showFinished();
    bool handleKey(QWidget *focus, QKeyEvent *event);
    // What the user typed into the open order.
    bool isEdited() const;

    std::unique_ptr<Ui::TFormWXD> ui;
    Db &m_db;
    RepairOrder m_order;
    RowBinder *m_binder;
    PrintFormat m_format;
    bool m_numberChanged = false;
    bool m_showing = false;
};
