/*
 * Checks how a line is cut up: each "$" opens a piece that runs to the next "$" or to the end of
 * the line, and bytes before the first "$" belong to no piece.
 */
#include "receive/sentence_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> piecesOf(std::string_view line) {
  std::vector<std::string> pieces;
  forEachSentencePiece(line, [&](std::string_view piece) { pieces.emplace_back(piece); });
  return pieces;
}

TEST(SentencePieces, EveryDollarStartsAPiece) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(piecesOf("$GPGGA,1*00"), Pieces{"$GPGGA,1*00"});
  // The outer parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(piecesOf("$$GPGGA,1*00"), (Pieces{"$", "$GPGGA,1*00"}));
  EXPECT_EQ(piecesOf("$GPGLL,2*00$GPGGA,1*00"), (Pieces{"$GPGLL,2*00", "$GPGGA,1*00"}));
  EXPECT_EQ(piecesOf("\xb5\x62$\x01\x02$GPGGA,1*00"), (Pieces{"$\x01\x02", "$GPGGA,1*00"}));
  EXPECT_EQ(piecesOf("no sentence here"), Pieces{});
  EXPECT_EQ(piecesOf(""), Pieces{});
}

}  // namespace
