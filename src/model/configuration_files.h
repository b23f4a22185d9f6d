#pragma once

#include <array>
#include <string_view>

namespace tessary::files {

// The files of a configuration folder, each created by its editor's first OK.
inline constexpr std::string_view kParGen = "ParGen.xml";
inline constexpr std::string_view kReceiveFrames = "RCobDef.xml";
inline constexpr std::string_view kTransmitFrames = "TCobDef.xml";
inline constexpr std::string_view kServerSdoRead = "RInfoCob.xml";
inline constexpr std::string_view kServerSdoWrite = "TInfoCob.xml";
inline constexpr std::string_view kTransmitPdos = "TpdoJ1939.xml";
inline constexpr std::string_view kReceivePdos = "pdoJ1939.xml";
inline constexpr std::string_view kSdoClient = "SDOClient.xml";
inline constexpr std::string_view kNodeGuard = "NodeGuard.xml";
inline constexpr std::string_view kNodeGuardFrames = "NodeGuard_CAN.xml";

inline constexpr std::array<std::string_view, 10> kAll = {
    kParGen,       kReceiveFrames, kTransmitFrames, kServerSdoRead, kServerSdoWrite,
    kTransmitPdos, kReceivePdos,   kSdoClient,      kNodeGuard,     kNodeGuardFrames,
};

// Folder of the generated device images inside a configuration.
inline constexpr std::string_view kImageFolder = "bin";

}  // namespace tessary::files
