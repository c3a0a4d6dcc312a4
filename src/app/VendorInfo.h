#pragma once
// The maker's data shown on the about box and the navigation page's help block.
inline constexpr const char *kVendorName = "库管软件开发组";
inline constexpr const char *kVendorAddress = "本单位信息中心";
inline constexpr const char *kVendorPhone = "请向本单位信息中心咨询";
inline constexpr const char *kVendorSlogan = "账实相符，分毫不差。";
