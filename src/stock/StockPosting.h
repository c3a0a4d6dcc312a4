#pragma once
// The one stock-posting service: audits a stored document into the stock
// table KC_KCDTB, or cancels its audit, for every registered document kind
// with an audit, as its stock effect describes it (core/kinds/KindFacts.h).
// It shows nothing; the window shows the outcome after the transaction has
// ended.
//
//     const PostingResult r = PostDocument(db, "RKD", billNo, PostDirection::Audit, Session().OperatorName);
//     if (!r.ok()) { put the grid on r.lineXh; WarnBox(r.message()); }
//
// The caller has saved the document (audit) and checked the rights; it must
// not hold a transaction of its own on `db`.
#include "core/db/Db.h"

#include <QString>
#include <QStringList>

enum class PostDirection { Audit, Cancel };

enum class PostingStatus {
    Posted,   // committed: stock, extras and the audit flag
    Refused,  // a rule refused it (negative stock, changed book quantity, a referenced order); nothing changed
    Conflict, // the document was not what the window showed: its audit flag or lines changed, or it was deleted, elsewhere; nothing changed
    Failed,   // a database error (after retries); nothing changed
};

// The account-set settings the posting follows.
struct PostingSettings {
    bool allowNegativeStock = false; // GG_XTBL.ALLOW_FKC
    int priceDecimals = 2;           // decimals of the average cost CBJJ
    QString goodsTerm = QStringLiteral("物品");
    // The values the login loaded (Session()).
    static PostingSettings fromSession();
};

// What a kind's window passes beyond the document.
struct PostingOptions {
    // The stocktake: verify before each line that its book quantity ZMSL
    // still equals the stock (audit only).
    bool verifyBookQuantity = false;
};

struct PostingResult {
    PostingStatus status = PostingStatus::Failed;
    QString operation; // "审核通过" or "取消审核"
    QString reason;    // why it did not post; empty when posted
    bool reasonStandsAlone = false; // shown as it is, not after operation + "失败！原因："
    int lineXh = 0;    // the line (XH) a refusal names, 0 when none
    QString goodsCode; // that line's goods
    // Shown after the outcome, whatever it is (an average cost out of range).
    QStringList notices;
    int attempts = 0;  // transactions begun (more than 1 after a deadlock or serialization failure)

    bool ok() const { return status == PostingStatus::Posted; }
    // The text the window shows: operation + "成功！", or operation +
    // "失败！原因：" + reason.
    QString message() const;
};

// "审核通过" / "取消审核".
QString PostingOperationName(PostDirection direction);

PostingResult PostDocument(Db &db, const QString &code, const QString &documentId, PostDirection direction,
                           const QString &operatorName, const PostingOptions &options = {},
                           const PostingSettings &settings = PostingSettings::fromSession());
