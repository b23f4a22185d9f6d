#include "image/ethernet_settings.h"

#include <vector>

#include "image/image_io.h"
#include "model/configuration_files.h"
#include "model/par_gen.h"

namespace tessary::image {
namespace {

constexpr std::array<std::uint32_t, 8> kBitRates = {20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000};
constexpr std::uint32_t kImageDeviceAddress = 0x55000;
// File offsets of the nine tables, in the order their addresses are recorded.
constexpr std::array<std::uint32_t, 9> kTableOffsets = {0x00000, 0x01000, 0x02000, 0x0A000, 0x12000,
                                                        0x12200, 0x12400, 0x12480, 0x12880};

}  // namespace

std::uint32_t bit_rate(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(kBitRates.size()) ? kBitRates[static_cast<std::size_t>(index)]
                                                                           : 250000;
}

void store_count(SettingsRecord& record, std::size_t offset, std::size_t count) {
  put_u32(&record[offset], static_cast<std::uint32_t>(count));
}

SettingsRecord initial_settings_record() {
  SettingsRecord record{};
  put_u32(&record[0], bit_rate(7));
  put_u32(&record[4], bit_rate(4));
  put_u32(&record[12], 9600);
  put_u32(&record[20], 1);
  const std::uint8_t ip[4] = {192, 168, 0, 10};
  const std::uint8_t mask[4] = {255, 255, 255, 0};
  const std::uint8_t gateway[4] = {192, 168, 0, 1};
  for (int i = 0; i < 4; ++i) {
    record[40 + i] = ip[i];
    record[44 + i] = mask[i];
    record[48 + i] = gateway[i];
  }
  put_u16(&record[52], 10000);
  put_u16(&record[54], 10001);
  put_u16(&record[56], 10001);
  put_u32(&record[60], 9600);
  put_u32(&record[156], 1);
  put_u32(&record[164], 10 * 1000);
  put_u32(&record[168], 10000);
  put_u32(&record[264], 1000);
  for (std::size_t i = 0; i < kTableOffsets.size(); ++i) {
    put_u32(&record[272 + 4 * i], kImageDeviceAddress + kTableOffsets[i]);
  }
  put_u32(&record[352], 1);
  return record;
}

DeviceSettings read_device_settings(const std::optional<std::string>& par_gen, SettingsRecord& record) {
  DeviceSettings settings;
  if (!par_gen) return settings;
  const std::optional<ParGenElements> elements = ParGenElements::parse(*par_gen);
  if (!elements) throw BuildError(files::kParGen, std::string(kDamagedTableReason));

  auto number = [&](const char* name, std::int32_t fallback) {
    const std::optional<std::string> text = elements->text(name);
    return text ? integer_or(*text, fallback) : fallback;
  };
  auto flag = [&](const char* name) { return elements->text(name) == std::optional<std::string>("1"); };

  put_u32(&record[4], bit_rate(number("BaudRateCAN", 4)));
  settings.data_timeout_seconds = number("TimeOut_Data", 0);
  put_u32(&record[356], flag("Peer_to_Peer") ? 1 : 0);
  put_u32(&record[352], u32(number("NMEA2000_Device_ID", 1)));
  put_u32(&record[156], u32(number("IDDev_CANopen", 1)));
  put_u32(&record[0], bit_rate(number("Baud_CANopen", 7)));
  std::uint32_t options = 0;
  if (flag("Set_Ope_CANopen")) options |= 1u << 0;
  if (flag("Net_Start_CANopen")) options |= 1u << 1;
  if (flag("SDO_Client_Enable")) options |= 1u << 2;
  if (flag("EN_NodeGuard")) options |= 1u << 3;
  if (flag("EN_NG_Send_State")) options |= 1u << 4;
  put_u32(&record[160], options);
  put_u32(&record[164], u32(number("Delay_CANopen", 10)) * 1000);
  put_u32(&record[168], u32(number("SDO_Client_TO", 10000)));
  put_u32(&record[264], u32(number("EN_NG_Send_State_Time", 1000)));

  const char* rows[3] = {"Eth_IP_Address", "Eth_SM_Address", "Eth_GAT_Address"};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t octet = 0; octet < 4; ++octet) {
      const std::string name = rows[row] + std::to_string(octet + 1);
      std::uint8_t& byte = record[40 + 4 * row + octet];
      byte = static_cast<std::uint8_t>(number(name.c_str(), byte));
    }
  }
  // Without an enabled gateway the device is told 255.255.255.255.
  const std::optional<std::string> gateway = elements->text("Eth_Enable_GAT");
  if (!gateway || *gateway == "0") {
    for (std::size_t i = 0; i < 4; ++i) record[48 + i] = 255;
  }
  return settings;
}

void append_settings_block(const SettingsRecord& record, std::vector<std::uint8_t>& image) {
  std::uint32_t sum = 0;
  for (const std::uint8_t byte : record) {
    image.push_back(byte);
    sum += byte;
  }
  ByteWriter out(image);
  out.zeros(kSettingsBlockSize - kSettingsRecordSize - 4);
  out.u32(sum);
}

}  // namespace tessary::image
