// A document line's goods picture (F9 and a double click on the line) opens
// the picture window of that goods with its stock in the document's
// warehouse, on both engines.
#include "core/grid/GridView.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "masterdata/TFormShowPicture.h"
#include "support/DocumentFixture.h"
#include "support/PickerFixture.h"

class TestDocumentPictures : public QObject {
    Q_OBJECT
private slots:
    void linePictureWithStock_data() { AddEngineColumn(); }
    void linePictureWithStock()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("delete from KC_KCDTB where SPBM='01010001'"));
        f.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('0101','01010001',12.5,25,2)"));
        TFormCG_RKD w(nullptr);
        w.show();
        w.tbADDClick();
        w.model().setHeaderValue(QStringLiteral("CKBM"), QStringLiteral("0101"));
        w.SetState();
        w.FillSP(QStringLiteral("01010001"), 1);
        w.grid()->setCurrentCell(0, QStringLiteral("SPBM"));

        QStringList captions;
        const auto record = [&](TFormShowPicture *dlg) { captions << dlg->windowTitle(); };
        WhenShown<TFormShowPicture>(record);
        QTest::keyClick(w.grid(), Qt::Key_F9);
        WhenShown<TFormShowPicture>(record);
        emit w.grid()->doubleClicked(w.grid()->currentIndex());
        const QString expected = QStringLiteral("物品图片(例) - 库存数量:12.50");
        QCOMPARE(captions, (QStringList{expected, expected}));
    }
};

QTEST_MAIN(TestDocumentPictures)
#include "test_document_pictures.moc"
