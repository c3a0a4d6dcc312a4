#pragma once
// The restore of the open account set (数据恢复): the backup log with its
// ticks, the deletion of chosen backups with their files, and the restore
// from a backup file. Modal; the main window reloads the settings after it.
#include <QDialog>

class QStandardItemModel;
class QStandardItem;
namespace Ui { class TFormZT_Restore; }

class TFormZT_Restore : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Restore(QWidget *parent = nullptr);
    ~TFormZT_Restore() override;

    void Choice(bool value); // ticks or unticks every row (stored)
    QString fileText() const;

public slots:
    void BitBtn1Click(); // 恢复
    void BitBtn3Click(); // 全撤
    void BitBtn4Click(); // 全选
    void BitBtn5Click(); // 删除备份日志及文件
    void DBGridEh1DblClick();
    void spBrowseClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void openLog();
    void SQL_ZBXZChange(QStandardItem *item);

    Ui::TFormZT_Restore *ui;
    QStandardItemModel *m_model;
    bool m_loading = false;
};
