#pragma once
// Stores a chosen or saved picture file as the goods item's picture (file
// mode), as the picture window and the camera window both do: on a shared
// account set a file outside the picture folder is copied in first, asking
// before it replaces a file of that name there. Shows its own messages;
// true when the row was written.
#include <QString>

class Db;
class GoodsPictureStore;
class QWidget;

bool KeepPictureFile(QWidget *owner, Db &db, GoodsPictureStore &store, const QString &path);
