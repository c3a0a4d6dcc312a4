#pragma once
// The program's own icon (drawn by scripts/icon/make_icon.sh), in every size
// it ships; set as the application's window icon at start so that no caption
// shows the platform's default.
#include <QIcon>

QIcon KuguanIcon();
