#pragma once
// The refusal of an account set marked by a later program
// (IsNewerDataVersion, LoadSystemSettings returning false): says so
// ("当前软件版本过低！") and then starts the updater beside the program.
void ShowSoftwareTooOld();
