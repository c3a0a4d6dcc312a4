/*
 * Builds the title from the session title and bracketed edition.
 */
#include "core/session/ApplicationTitle.h"

#include "core/session/SessionState.h"

QString ApplicationTitle()
{
    return Session().SoftTitle + QLatin1Char('[') + Session().SoftEdition + QLatin1Char(']');
}
