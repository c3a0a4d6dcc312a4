#pragma once
// The backup of the open account set (数据备份): the file name, a local
// folder or the server's shared folder, and the backup log entry. Modal;
// exec() returns Accepted after a successful backup.
#include "maintenance/BackupRestore.h"

#include <QDialog>

namespace Ui { class TFormZT_Backup; }

class TFormZT_Backup : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Backup(QWidget *parent = nullptr);
    ~TFormZT_Backup() override;
    // The file of the last successful backup (empty before).
    QString backupFile() const { return m_done; }

public slots:
    void BitBtn1Click();
    void RB1Click();
    void Image1Click();

protected:
    void keyPressEvent(QKeyEvent *e) override; // Enter moves on
    void done(int result) override;            // writes the settings

private:
    Ui::TFormZT_Backup *ui;
    QString m_done;
};
