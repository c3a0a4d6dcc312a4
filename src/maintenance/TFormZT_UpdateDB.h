#pragma once
// 升级数据库(帐套升级): the upgrade script (shown on request, loaded and
// edited by the administrator only) and the upgrade of one account set
// (maintenance/DatabaseUpgrade.h). Modal; opened from the main menu on the
// open account set (the script's [ZT] lines skipped; the main window reloads
// the settings afterwards) and from the account-set manager on its own
// connection to the row's database, with the list database.
#include "core/db/Db.h"

#include <QDialog>

namespace Ui { class TFormZT_UpdateDB; }

class TFormZT_UpdateDB : public QDialog {
    Q_OBJECT
public:
    // On the open account set, without the list database.
    explicit TFormZT_UpdateDB(QWidget *parent = nullptr);
    // On db; listDb (may be none) takes the script's [ZT] lines.
    TFormZT_UpdateDB(QWidget *parent, Db &db, Db *listDb);
    ~TFormZT_UpdateDB() override;

    QStringList scriptLines() const;

public slots:
    void CheckBox1Click();
    void tbOpenClick();
    void tbStartClick();
    void tbExitClick();

private:
    void FormCreate();
    void showVersions();

    Ui::TFormZT_UpdateDB *ui;
    Db &m_db;
    Db *m_listDb;
    QString m_name; // the open account set's name; empty: the database is named
    int m_memoHeight = 0;
};
