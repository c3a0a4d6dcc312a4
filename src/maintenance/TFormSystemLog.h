#pragma once
// The system log viewer: the log of a range of days, newest first, filtered
// on the rows read, printed, exported, and emptied by the administrator.
// A child window of the main window.
#include "core/db/Db.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QToolButton;

class TFormSystemLog : public QWidget {
    Q_OBJECT
public:
    explicit TFormSystemLog(QWidget *parent = nullptr);

    void tbHZClick();
    void tbPrintClick();
    void tbDCClick();
    void tbClearClick();
    void ComboBox_sdChange();
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();

    QTableView *grid() const { return m_grid; }
    bool isListOpen() const { return m_open; }

protected:
    void keyPressEvent(QKeyEvent *e) override; // Esc closes

private:
    QString printTitle() const;
    QString rangeText() const;

    QDateTimeEdit *m_from, *m_to;
    QComboBox *m_period, *m_filterField;
    QLineEdit *m_filterText;
    QTableView *m_grid;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_filter;
    QVector<DbRow> m_rows;
    bool m_open = false;
};

extern TFormSystemLog *FormSystemLog;
