#include "preview/j1939.h"

#include <cstdint>
#include <ostream>

#include <gtest/gtest.h>

namespace tessary::preview {
namespace {

struct IdentifierCase {
  std::uint32_t id;
  J1939Identifier parts;
  bool addressed;
};

void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << std::hex << c.id; }

class J1939IdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(J1939IdentifierTest, SplitsAndJoins) {
  const IdentifierCase& c = GetParam();
  EXPECT_EQ(split_identifier(c.id), c.parts);
  EXPECT_EQ(make_identifier(c.parts), c.id);
  EXPECT_EQ(is_addressed(c.parts.identifier_pgn), c.addressed);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, J1939IdentifierTest,
                         ::testing::Values(
                             // Position, rapid update (129025) from 10 with priority 2.
                             IdentifierCase{0x09F8010A, {2, 0x1F801, 0x0A}, false},
                             // ISO request (59904) to 0x23 from 0xFE with priority 6: PDU1, destination 0x23.
                             IdentifierCase{0x18EA23FE, {6, 0xEA23, 0xFE}, true},
                             // TP.CM broadcast from 1 with priority 7.
                             IdentifierCase{0x1CECFF01, {7, 0xECFF, 0x01}, true},
                             // Highest PDU1 format (239) and lowest PDU2 format (240) on data page 1.
                             IdentifierCase{0x01EF0203, {0, 0x1EF02, 0x03}, true},
                             IdentifierCase{0x01F00203, {0, 0x1F002, 0x03}, false},
                             // The extended data page bit is part of the identifier PGN.
                             IdentifierCase{0x1FFFFFFF, {7, 0x3FFFF, 0xFF}, false},
                             IdentifierCase{0x00000000, {0, 0, 0}, true}));

TEST(J1939, AddressedToPutsTheDestinationOnlyIntoAnAddressedPgn) {
  EXPECT_EQ(addressed_to(0xEA00, 0x23), 0xEA23u);
  EXPECT_EQ(addressed_to(0x1ED00, kGlobalAddress), 0x1EDFFu);
  EXPECT_EQ(addressed_to(0x1F801, 0x23), 0x1F801u);
  EXPECT_EQ(addressed_to(0xEA42, 0x23), 0xEA23u);
}

TEST(J1939, MakeIdentifierDropsBitsBeyondEachPart) { EXPECT_EQ(make_identifier(0xFF, 0xFFFFFFFF, 0xFF), 0x1FFFFFFFu); }

}  // namespace
}  // namespace tessary::preview
