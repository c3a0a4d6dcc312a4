#pragma once
// The audit of a document and its cancellation go through one posting
// service that has no window: the document window calls it after its own
// silent save and speaks to the user with what comes back. The service
// installs itself here; while none is installed, the windows refuse the
// audit buttons with a message.
//
// A service runs the whole audit in one transaction on the given
// connection: a conditional update of the header's audit flag that must hit
// exactly one row (else the document was changed elsewhere), then the lines
// as stored, never the window's cache. It shows nothing.
#include "core/db/Db.h"
#include "documents/DocumentKind.h"

#include <QString>

enum class PostDirection { Cancel = 0, Audit = 1 };

struct PostingResult {
    bool ok = false;
    QString reason; // why it was refused or failed, for "<operation>失败！原因：" + reason
    int lineNo = 0; // XH of the line the refusal is about, 0 when none
};

class PostingService {
public:
    virtual ~PostingService() = default;
    // Audits (or cancels the audit of) document `number` of the kind for
    // the operator named; SH and SHR are written by the service.
    virtual PostingResult post(Db &db, const DocumentKind &kind, const QString &number, PostDirection direction,
                               const QString &operatorName) = 0;
};

// The installed service, nullptr while there is none. The service object
// stays owned by whoever installs it.
PostingService *DocumentPostingService();
void SetDocumentPostingService(PostingService *service);

// The refusal shown while no service is installed.
QString PostingUnavailableText();
