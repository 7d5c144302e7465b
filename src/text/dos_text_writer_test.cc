#include "text/dos_text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kvscorer {
namespace {

// A sink that keeps each write apart.
class Writes final : public ByteSink {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string all() const {
    std::string joined;
    for (const std::string& bytes : writes) joined += bytes;
    return joined;
  }
  std::vector<std::string> writes;
};

TEST(DosTextWriter, WritesDosTextOnlyWhenItsBufferIsFullOrFlushed) {
  Writes sink;
  DosTextWriter writer(sink);
  writer.print<"%s %d\n">("row", 7);
  writer.print<"bare\rCR\n\n">();
  EXPECT_TRUE(sink.writes.empty());
  writer.flush();
  EXPECT_EQ(sink.writes, std::vector<std::string>{"row 7\r\nbare\rCR\r\n\r\n"});
  writer.flush();
  EXPECT_EQ(sink.writes.size(), 1u) << "an empty buffer is not written";
}

// Pieces of a bulletin come out in order as writes of exactly the buffer's size, each at an
// offset that is a multiple of it, and the rest at the flush; a piece longer than the room
// past the buffer goes out by itself, after what was buffered before it.
TEST(DosTextWriter, PiecesOfAnySizeComeOutInOrderInWholeBuffers) {
  Writes sink;
  DosTextWriter writer(sink);
  std::string expected;
  const std::string longName(3 * DosTextWriter::kBufferSize, 'n');
  for (int row = 0; row < 3000; ++row) {
    writer.print<"(%3d) %.*s|\n">(row, 25, "Starfall Outpost BBS        ");
    expected += "(" +
                std::string(row < 10    ? "  "
                            : row < 100 ? " "
                                        : "") +
                std::to_string(row) + ") Starfall Outpost BBS     |\r\n";
    if (row == 1000) {
      writer.print<"%s\n">(longName.c_str());
      expected += longName + "\r\n";
    }
    if (row == 2000) {
      writer.print<"100%%\n">();
      expected += "100%\r\n";
    }
  }
  writer.flush();
  EXPECT_EQ(sink.all(), expected);
  // Before the long piece, and after it: whole buffers, then what was left.
  const auto longPiece = std::find(sink.writes.begin(), sink.writes.end(), longName + "\r\n");
  ASSERT_NE(longPiece, sink.writes.end());
  for (auto run :
       {std::pair(sink.writes.begin(), longPiece), std::pair(longPiece + 1, sink.writes.end())}) {
    ASSERT_NE(run.first, run.second);
    for (auto write = run.first; write + 1 != run.second; ++write) {
      EXPECT_EQ(write->size(), DosTextWriter::kBufferSize);
    }
    EXPECT_LE((run.second - 1)->size(), DosTextWriter::kBufferSize);
  }
  EXPECT_GE(sink.writes.size(), 6u);
}

}  // namespace
}  // namespace kvscorer
