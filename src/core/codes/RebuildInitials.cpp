#include "core/codes/RebuildInitials.h"

#include "core/codes/PinyinInitials.h"
#include "core/db/WriteFailure.h"

#include <QAbstractItemModel>

std::optional<QString> RebuildInitials(Db &db, QAbstractItemModel *model, int nameColumn, int jpColumn,
                                       const std::function<void()> &saveChanges)
{
    try {
        // The users' own characters as they stand now: another workstation
        // may have edited GG_HZ since this connection read it.
        ReloadHzTable(db);
        PinyinInitials jp(&db);
        for (int r = model->rowCount() - 1; r >= 0; --r) {
            const QString name = model->data(model->index(r, nameColumn), Qt::EditRole).toString();
            model->setData(model->index(r, jpColumn), jp.initials(name), Qt::EditRole);
        }
        DbTransaction tx(db);
        saveChanges();
        tx.commit();
    } catch (const DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    return std::nullopt;
}
