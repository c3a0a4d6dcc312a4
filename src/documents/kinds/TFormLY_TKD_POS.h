#pragma once
// The return of lent goods (领用退库单 made from the lent-goods list): an
// issue return that copies the whole loan, header and lines, and is not
// edited line by line. The return names its loan (TKD_ZB.ID_CKD), so its
// audit, here or in the plain return window, adds the goods back to stock
// and names the return in the loan (CKD_ZB.ID_TKD) in the same
// transaction; a cancel of that audit empties the name again. Run modally
// per loan.
#include "documents/DocumentWindow.h"

const DocumentKind &LoanReturnKind();

class TFormLY_TKD_POS : public DocumentWindow {
    Q_OBJECT
public:
    // issueNo: the loan. returnNo: its audited return, empty while it has
    // none; given, the dialog shows that return and makes no other, else it
    // starts a new return of the whole loan under a fresh number.
    TFormLY_TKD_POS(QWidget *owner, const QString &issueNo, const QString &returnNo, Db *db = nullptr);

    QString IssueNo() const { return m_issueNo; }
    QString ReturnNo() const { return m_returnNo; }

protected:
    QVariantMap newDocumentValues() override;
    void newDocumentCreated() override;

private:
    QString m_issueNo;
    QString m_returnNo;
};
