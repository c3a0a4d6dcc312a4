#pragma once
#include <QString>

// The program's folder with a trailing "/": the executable's folder, or the
// folder named by KUGUAN_HOME. Configuration files, data/ and the template
// folders live here.
QString ProgramDir();
// ProgramDir() + "data/": the list database and the SQLite account sets.
QString DataDir();
// Forget the cached folder (tests change KUGUAN_HOME between cases).
void ResetProgramDir();
