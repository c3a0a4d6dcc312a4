#pragma once
// The consistency check of the goods (物品资料检测): goods codes used but
// missing, barcodes on several goods; printable; reads only.
#include "core/db/Db.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormCheckError;
}

class TFormCheckError : public QDialog {
    Q_OBJECT
public:
    TFormCheckError(QWidget *owner, Db &db);
    ~TFormCheckError() override;

    QString reportText() const;

public slots:
    void tbJCClick();
    void tbPrintClick();

private:
    std::unique_ptr<Ui::TFormCheckError> ui;
    Db &m_db;
};
