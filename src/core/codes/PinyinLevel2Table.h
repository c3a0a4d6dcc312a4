#pragma once
// The pinyin initial of every character of the GB2312 level-2 block: one row
// per lead byte 0xD8..0xF7, one capital letter per trail byte 0xA1..0xFE.
inline constexpr int kPinyinLevel2RowCount = 32;
inline constexpr int kPinyinLevel2RowLength = 94;
extern const char kPinyinLevel2Rows[kPinyinLevel2RowCount][kPinyinLevel2RowLength + 1];
