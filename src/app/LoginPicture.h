#pragma once
#include <QPixmap>

// The picture at the top of the login dialog for the brand set softType
// (1 or 2), drawn rather than stored: a band in the set's colour with the
// application title.
QPixmap LoginPicture(int softType, const QString &title, const QSize &size);
