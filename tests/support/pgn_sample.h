#pragma once

// A small PGN database for the tests of the PGN hints: a single frame with two
// fields, Fast Packet PGNs of fixed, varying and too large a length, and an ISO
// transport PGN.

namespace tessary::testing {

inline constexpr const char* kSmallPgnDatabase = R"(<PGNs>
  <PGN number="129025" name="Position, Rapid Update" kind="single" length="8">
    <Field name="Latitude" offset="0" bits="32" type="number" resolution="1e-7" unit="deg" signed="Y"/>
    <Field name="Longitude" offset="32" bits="32" type="number" resolution="1e-7" unit="deg" signed="Y"/>
  </PGN>
  <PGN number="129029" name="GNSS Position Data" kind="fast" length="43">
    <Field name="SID" offset="0" bits="8" type="number"/>
  </PGN>
  <PGN number="126464" name="PGN List" kind="fast">
    <Field name="Function Code" offset="0" bits="8" type="lookup"/>
  </PGN>
  <PGN number="65240" name="ISO Commanded Address" kind="iso" length="9">
    <Field name="Unique Number" offset="0" bits="21" type="binary"/>
  </PGN>
  <PGN number="130000" name="Big Fast" kind="fast" length="300">
    <Field name="Data" offset="0" bits="8" type="number"/>
  </PGN>
</PGNs>)";

}  // namespace tessary::testing
