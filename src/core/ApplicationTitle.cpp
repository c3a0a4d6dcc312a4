/*
 * Joins SoftTitle and SoftEdition in brackets, e.g. "Assets" and "Pro" give "Assets[Pro]".
 */
#include "core/ApplicationTitle.h"

#include "core/SessionState.h"

QString ApplicationTitle()
{
    return Session().SoftTitle + QLatin1Char('[') + Session().SoftEdition + QLatin1Char(']');
}
