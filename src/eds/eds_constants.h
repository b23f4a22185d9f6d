#pragma once

#include <string_view>

#include "model/product.h"

namespace tessary::eds {

// Identity texts of the EDS files, fixed at build time. They are product
// constants, not configuration values, and live here in one place.

// The maker's name: VendorName of both files; CreatedBy and ModifiedBy of the
// Ethernet device's file.
inline constexpr std::string_view VendorLabel = product::kVendorLabel;

// Ethernet device: ProductNumber (decimal) and OrderCode (four digits, "/", one digit).
inline constexpr std::string_view EdsProductNumber = "73958";
inline constexpr std::string_view EdsOrderCode = "7395/1";

// Serial device: CreatedBy and ModifiedBy (the maker's contact address),
// VendorNumber and ProductNumber ("0x" and hexadecimal digits) and OrderCode.
inline constexpr std::string_view VendorContact = "support@tessary.example";
inline constexpr std::string_view SerialVendorNumber = "0x00000000";
inline constexpr std::string_view SerialProductNumber = "0x000120E6";
inline constexpr std::string_view SerialOrderCode = "7395/0";

}  // namespace tessary::eds
