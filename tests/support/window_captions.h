#pragma once

#include <array>
#include <utility>

namespace tessary::testing {

// The windows the main window makes, by object name, with the text index of
// their caption: a change of language must reach every one.
inline constexpr std::array<std::pair<const char*, int>, 13> kWindowCaptions = {{
    {"FNew_Project", 100},
    {"FOpenConf", 200},
    {"FSoftOptions", 300},
    {"FParGen", 400},
    {"FReceiveNMEA2000", 500},
    {"FTransmitNMEA2000", 600},
    {"FDefine_Server_SDO_Read", 700},
    {"FDefine_Server_SDO_Write", 800},
    {"FDefine_TPDO", 900},
    {"FDefine_RPDO", 1000},
    {"FDefine_Client_SDO", 1100},
    {"FDefine_NodeGuard", 1200},
    {"FMappingView", 1356},
}};

}  // namespace tessary::testing
