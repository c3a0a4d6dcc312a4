#pragma once
// The condition controls of the clearance check and the asset query: date
// of entry (CheckBox1, DateTimePicker_R1/_R2), category
// (DBLookupComboBox_LB), department (DBLookupComboBox_BM), increase method
// (DBLookupComboBox_ZJFS), location (ComboBox1, free text), use states
// (CheckListBox1, all ticked) and, for the query, the user (ComboBox2).
#include "assets/AssetConditions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;

struct AssetConditionPanelSpec {
    QDate startDate;                  // both date pickers
    bool enabledLocationsOnly = false; // the location list: enabled warehouses only
    int stateColumns = 4;             // use states side by side
    bool withUser = false;            // the user box
};

class AssetConditionPanel : public QWidget {
    Q_OBJECT
public:
    AssetConditionPanel(const AssetConditionPanelSpec &spec, QWidget *parent = nullptr);
    // Fills the lists from the account set; throws DbError.
    void load(const Db &db);
    AssetConditions conditions() const;
    // The department as its box shows it ("全部", "    机加车间" trimmed).
    QString departmentText() const;

private:
    AssetConditionPanelSpec m_spec;
    QCheckBox *m_byDate = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_department = nullptr;
    QComboBox *m_method = nullptr;
    QComboBox *m_location = nullptr;
    QComboBox *m_user = nullptr;
    QListWidget *m_states = nullptr;
};
