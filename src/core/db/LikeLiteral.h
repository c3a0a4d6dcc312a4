#pragma once
// A typed text inside a LIKE pattern taken as it stands: "%", "_" and the
// escape character "\" are preceded by "\". Compare with Db::likeLiteral or
// Db::ciLikeLiteral, which name "\" as the escape character.
//
//   db.rows("select MC from BM_BSYY where " + db.ciLikeLiteral("MC"),
//           {"%" + LikeLiteral(typed) + "%"});
#include <QString>

QString LikeLiteral(const QString &text);
