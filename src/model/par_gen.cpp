/*
 * Turns the communication settings into XML text and back. A single table pairs element names with
 * members of GeneralParameters, and both parsing and serializing loop over it. Parsing first
 * gathers the root's child elements as name and text pairs, then looks up each table row by name,
 * so a missing element leaves its member at the default. The device type readers at the end use
 * the same parser and add a rule for a file that is missing or cannot be read.
 */
#include "model/par_gen.h"

#include "model/device_type.h"
#include "model/integer_text.h"
#include "model/xml_util.h"

namespace tessary {
namespace {

constexpr const char* kRoot = "GeneralParameter";

// One table drives reading and writing, so the element order lives in one place.
enum class Kind { Index, Text, Flag, Constant };

// The kind decides which member pointer is dereferenced, so kind and pointer have to agree; the
// small builder functions below keep them paired. A Constant row leaves all the pointers null
// because no member stands behind it.
struct Field {
  const char* name;
  Kind kind;
  // Exactly one of these locates the value.
  int GeneralParameters::*index;
  std::string GeneralParameters::*text;
  bool GeneralParameters::*flag;
  std::array<std::string, 4> GeneralParameters::*octets;
  int octet;
};

constexpr Field index_field(const char* name, int GeneralParameters::*member) {
  return {name, Kind::Index, member, nullptr, nullptr, nullptr, 0};
}
constexpr Field text_field(const char* name, std::string GeneralParameters::*member) {
  return {name, Kind::Text, nullptr, member, nullptr, nullptr, 0};
}
constexpr Field flag_field(const char* name, bool GeneralParameters::*member) {
  return {name, Kind::Flag, nullptr, nullptr, member, nullptr, 0};
}
constexpr Field octet_field(const char* name, std::array<std::string, 4> GeneralParameters::*member, int octet) {
  return {name, Kind::Text, nullptr, nullptr, nullptr, member, octet};
}

using P = GeneralParameters;
// Row order is the order of the elements in the written file. Reading goes by name, so there the
// order in the file does not matter.
const Field kFields[] = {
    index_field("Device_Type", &P::device_type),
    index_field("BaudRateCAN", &P::baud_rate_can),
    {"CANType", Kind::Constant, nullptr, nullptr, nullptr, nullptr, 0},
    text_field("TimeOut_Data", &P::time_out_data),
    flag_field("Peer_to_Peer", &P::peer_to_peer),
    text_field("NMEA2000_Device_ID", &P::nmea2000_device_id),
    text_field("IDDev_CANopen", &P::id_dev_canopen),
    index_field("Baud_CANopen", &P::baud_canopen),
    flag_field("Set_Ope_CANopen", &P::set_ope_canopen),
    flag_field("Net_Start_CANopen", &P::net_start_canopen),
    text_field("Delay_CANopen", &P::delay_canopen),
    flag_field("SDO_Client_Enable", &P::sdo_client_enable),
    text_field("SDO_Client_TO", &P::sdo_client_to),
    index_field("Sent_TPDO", &P::sent_tpdo),
    text_field("Sent_TPDO_Time", &P::sent_tpdo_time),
    flag_field("EN_NodeGuard", &P::en_node_guard),
    flag_field("EN_NG_Send_State", &P::en_ng_send_state),
    text_field("EN_NG_Send_State_Time", &P::en_ng_send_state_time),
    octet_field("Eth_IP_Address1", &P::eth_ip, 0),
    octet_field("Eth_IP_Address2", &P::eth_ip, 1),
    octet_field("Eth_IP_Address3", &P::eth_ip, 2),
    octet_field("Eth_IP_Address4", &P::eth_ip, 3),
    octet_field("Eth_SM_Address1", &P::eth_sm, 0),
    octet_field("Eth_SM_Address2", &P::eth_sm, 1),
    octet_field("Eth_SM_Address3", &P::eth_sm, 2),
    octet_field("Eth_SM_Address4", &P::eth_sm, 3),
    octet_field("Eth_GAT_Address1", &P::eth_gat, 0),
    octet_field("Eth_GAT_Address2", &P::eth_gat, 1),
    octet_field("Eth_GAT_Address3", &P::eth_gat, 2),
    octet_field("Eth_GAT_Address4", &P::eth_gat, 3),
    flag_field("Eth_Enable_GAT", &P::eth_enable_gat),
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kFields) == 31);

// Meant for Kind::Text rows, where either octets or text is set. For example, Eth_IP_Address3 has
// octet 2 and yields eth_ip[2].
std::string& text_of(GeneralParameters& p, const Field& f) {
  return f.octets != nullptr ? (p.*f.octets)[static_cast<std::size_t>(f.octet)] : p.*f.text;
}

}  // namespace

// The root's name is not compared with kRoot; the children of whatever node comes first are taken.
std::optional<ParGenElements> ParGenElements::parse(std::string_view bytes) {
  pugi::xml_document document;
  if (!parse_xml(document, bytes)) return std::nullopt;
  ParGenElements elements;
  for (const pugi::xml_node element : document.first_child().children()) {
    if (element.type() == pugi::node_element) {
      // An element without text is stored with an empty string, which keeps it distinct from a
      // missing one.
      elements.elements_.emplace_back(element.name(), element.child_value());
    }
  }
  return elements;
}

// With duplicate elements the first in document order wins.
std::optional<std::string> ParGenElements::text(std::string_view element) const {
  for (const auto& [name, text] : elements_) {
    if (name == element) return text;
  }
  return std::nullopt;
}

GeneralParameters parse_par_gen(std::string_view bytes) {
  GeneralParameters parameters;
  const std::optional<ParGenElements> elements = ParGenElements::parse(bytes);
  if (!elements) return parameters;
  for (const Field& field : kFields) {
    const std::optional<std::string> text = elements->text(field.name);
    if (!text) continue;  // the member keeps its default
    const char* value = text->c_str();
    switch (field.kind) {
      case Kind::Index:
        // The member still holds its default here, which serves as the fallback for text that
        // gives no integer.
        parameters.*field.index = integer_or(value, parameters.*field.index);
        break;
      case Kind::Text:
        // An element that is present but empty replaces the default: an empty TimeOut_Data gives
        // "", not "0".
        text_of(parameters, field) = value;
        break;
      case Kind::Flag:
        // The comparison is exact, so "true" or "1" with a space beside it reads as false.
        parameters.*field.flag = std::string_view(value) == "1";
        break;
      case Kind::Constant:
        break;
    }
  }
  return parameters;
}

std::optional<GeneralParameters> read_par_gen(const std::filesystem::path& path) {
  const FileRead file = read_whole_file(path);
  if (file.missing()) return std::nullopt;
  return parse_par_gen(file.bytes);  // an unreadable file has no bytes: the defaults
}

std::string serialize_par_gen(const GeneralParameters& parameters) {
  GeneralParameters copy = parameters;  // text_of hands out mutable references
  pugi::xml_document document;
  pugi::xml_node root = reset_configuration_document(document, kRoot);
  for (const Field& field : kFields) {
    pugi::xml_text text = root.append_child(field.name).text();
    switch (field.kind) {
      case Kind::Index:
        text.set(std::to_string(copy.*field.index).c_str());
        break;
      case Kind::Text:
        text.set(text_of(copy, field).c_str());
        break;
      case Kind::Flag:
        text.set(copy.*field.flag ? "1" : "0");
        break;
      case Kind::Constant:
        // Written as "1" whatever the parsed file held, since reading ignores this element.
        text.set("1");
        break;
    }
  }
  return serialize_xml(document);
}

WriteResult write_par_gen(const std::filesystem::path& path, const GeneralParameters& parameters,
                          const FileSystem& file_system) {
  return write_file_atomic(path, serialize_par_gen(parameters), file_system);
}

// The reason for an unreadable file is dropped here; a caller that wants to report it uses
// read_device_type.
int device_type_assuming_ethernet(const std::filesystem::path& par_gen) {
  return read_device_type(par_gen, kEthernetDevice).device_type;
}

int device_type_assuming_serial(const std::filesystem::path& par_gen) {
  return read_device_type(par_gen, kSerialDevice).device_type;
}

// The when_missing value applies to an absent file alone. A file that exists but cannot be read
// gives the default type 0 plus a message, and malformed XML gives 0 without one, even when the
// caller assumes Ethernet.
DeviceTypeRead read_device_type(const std::filesystem::path& par_gen, int when_missing) {
  const FileRead file = read_whole_file(par_gen);
  if (file.missing()) return {when_missing, {}};
  if (file.unreadable()) return {GeneralParameters{}.device_type, unreadable_file_message(par_gen, file.reason)};
  return {parse_par_gen(file.bytes).device_type, {}};
}

}  // namespace tessary
