#pragma once
// The program's look: one of two Qt style sheets, chosen by the brand set.
void ApplySkin();
