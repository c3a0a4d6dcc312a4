#pragma once
// The picture window of one goods item (modal): shows its picture, takes a
// new one from a file or the camera, or deletes it; each change is written
// at once. With a warehouse, the caption adds the item's stock there.
#include "masterdata/GoodsPictureStore.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormShowPicture;
}
class Db;

class TFormShowPicture : public QDialog {
    Q_OBJECT
public:
    TFormShowPicture(QWidget *owner, const QString &warehouseCode, const QString &goodsCode);
    TFormShowPicture(QWidget *owner, Db &db, const QString &warehouseCode, const QString &goodsCode);
    ~TFormShowPicture() override;

    // Loads the picture as stored (nothing shown when there is none).
    void ShowPicture();

    void done(int result) override;

private:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void placeWindow(QWidget *owner);

    std::unique_ptr<Ui::TFormShowPicture> ui;
    Db &m_db;
    GoodsPictureStore m_store;
    QSize m_openedSize;
};
