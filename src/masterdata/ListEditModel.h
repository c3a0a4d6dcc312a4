#pragma once
// The cached model of the editable master-data lists: a GridModel whose
// typed values pass the window's rules (a code that exists already, a key
// that documents use) before they are stored. Writes by the program are
// not checked.
#include "core/grid/GridModel.h"

#include <functional>

class ListEditModel : public GridModel {
    Q_OBJECT
public:
    // May change value; returning false refuses the typed value and keeps
    // the old one (the check shows its own message).
    using UserEditCheck = std::function<bool(int row, const QString &field, QVariant &value)>;

    using GridModel::GridModel;
    void setUserEditCheck(UserEditCheck check) { m_check = std::move(check); }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    UserEditCheck m_check;
};
