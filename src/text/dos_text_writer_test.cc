#include "text/dos_text_writer.h"

#include <gtest/gtest.h>

#include <string>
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

// Pieces of a bulletin fill the buffer whole before it goes to the sink, none split between
// two writes; a piece longer than the whole buffer goes out by itself.
TEST(DosTextWriter, PiecesOfAnySizeComeOutWholeAndInOrder) {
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
  for (const std::string& bytes : sink.writes) {
    EXPECT_TRUE(bytes.size() <= DosTextWriter::kBufferSize || bytes == longName + "\r\n");
    EXPECT_TRUE(bytes.ends_with("|\r\n") || bytes.ends_with("\n")) << "a piece was split";
  }
  EXPECT_GE(sink.writes.size(), 3u);
}

}  // namespace
}  // namespace kvscorer
