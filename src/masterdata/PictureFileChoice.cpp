/*
 * Stores either the chosen path itself, when the store gives no copy target, or the copy target
 * after the file has been copied there.
 */
#include "masterdata/PictureFileChoice.h"

#include "core/ui/GuardedWrite.h"
#include "core/ui/MsgBox.h"
#include "masterdata/GoodsPictureStore.h"

#include <QFileInfo>

bool KeepPictureFile(QWidget *owner, Db &db, GoodsPictureStore &store, const QString &path)
{
    QString kept = path;
    const QString target = store.copyTarget(path);
    if (!target.isEmpty()) {
        // A file already at the target is replaced only after the user answers Yes; No is the
        // default button.
        if (QFileInfo::exists(target)
            && MsgBox(owner, QStringLiteral("图片文件夹中已有同名文件：\n") + target + QStringLiteral("\n覆盖它吗？"),
                      QStringLiteral("提示："), MsgIcon::Question, MB_Yes | MB_No, MB_No)
                   != MB_Yes)
            return false;
        const QString refusal = GoodsPictureStore::CopyPictureFile(path, target);
        if (!refusal.isEmpty()) {
            MsgBox(owner, refusal, QStringLiteral("提示："), MsgIcon::Warning);
            return false;
        }
        kept = target;
    }
    // The row is written with the final path inside GuardedWrite, and its result is returned.
    return GuardedWrite(db, owner, QStringLiteral("保存图片"), [&] { store.storeFile(kept); }, false);
}
