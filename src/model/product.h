#pragma once

namespace tessary::product {

inline constexpr const char* kProductCode = "XS73958";
inline constexpr const char* kHardwareCode = "XH73958";
inline constexpr const char* kManualCode = "XM73958";
inline constexpr const char* kDescription = "NMEA 2000 / CANopen - Converter";
inline constexpr const char* kVersion = "2.001";

// The maker's web name, at the start of the main window's title, and its site.
inline constexpr const char* kVendorLabel = "Tessary";
inline constexpr const char* kVendorWebAddress = "tessary.example";
inline constexpr const char* kVendorHomePage = "https://tessary.example/HOME/default.asp?frompg=XS73958";

}  // namespace tessary::product
