#pragma once
// 导入外部数据: fills the rows of the calling window from a spreadsheet,
// through the column mapping kept per import key. It writes nothing of the
// rows itself; the caller saves them.
#include "reports/import/ImportMapping.h"
#include "reports/import/SheetImport.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormImportData;
}
class GridView;

class TFormImportData : public QDialog {
    Q_OBJECT
public:
    // The grid's model is the target (ImportTarget); db defaults to the
    // open account set.
    TFormImportData(QWidget *owner, const QString &key, GridView *grid, Db *db = nullptr);
    ~TFormImportData() override;

    ImportMapping &mapping() { return m_mapping; }
    const SheetImport &sheet() const { return m_sheet; }
    GridView *mappingGrid() const;

    // 浏览...: the file chosen in the open dialog.
    void spBrowseClick();
    // Reads the file whole and offers its column titles; false after the
    // message when it cannot be read or holds nothing.
    bool openFile(const QString &path);
    void spImportClick();
    void tbSaveClick();
    void tbDeleteClick();

    void done(int result) override;

private:
    std::unique_ptr<Ui::TFormImportData> ui;
    GridView *m_target;
    ImportMapping m_mapping;
    SheetImport m_sheet;
    bool m_mappingEdited = false; // edited by the user since it was read or saved
};
