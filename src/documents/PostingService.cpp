/*
 * Keeps the one installed posting service in a function-local static pointer, null until set, and
 * the refusal text.
 */
#include "documents/PostingService.h"

namespace {
PostingService *&installed()
{
    static PostingService *service = nullptr;
    return service;
}
} // namespace

PostingService *DocumentPostingService() { return installed(); }

void SetDocumentPostingService(PostingService *service) { installed() = service; }

QString PostingUnavailableText()
{
    return QStringLiteral("库存记账功能尚未启用，暂时不能审核或取消审核单据！");
}
