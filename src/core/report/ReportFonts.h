#pragma once
// Font families named in templates and lists ("宋体", "黑体" and their
// Latin names) are Windows families; here they fall back to the installed
// CJK family so that Chinese text lays out with real glyph widths.
void InitReportFonts();
