// write_items gives the bytes that the channel's own calls give one at a time: on a disk file,
// on the console with its 80-column rule and on the printer, for any thread count, and after a
// failure inside an item or a failing write; write_text_items gives the text of one loop.
#include "textio/parallel_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/fatal.hpp"

namespace {

using Device = textio::OutputChannel::Device;

// Values of every size the formats treat apart, zero and signs among them.
std::vector<float> sample_values(std::size_t count) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> exponent(-12, 12);
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float sign = random() % 2 == 0 ? 1.0f : -1.0f;
    values[i] = i % 13 == 0 ? 0.0f : sign * std::pow(10.0f, exponent(random));
  }
  return values;
}

// The kinds of items the programs write.
enum class Item {
  free_lines,   // one number a line, as the analysis files
  cut_rows,     // blanks and templates, closed by " " and a line end, as SCORECUT's
  long_lines,   // many free-format numbers on one line: moved on the console
  open_on_odd,  // odd items leave the line open
  open_late,    // only odd items from 9000 on leave it open
};

template <class Out>
void write_item(Item kind, const std::vector<float>& values, std::int64_t i, Out& out) {
  const float v = values[static_cast<std::size_t>(i)];
  switch (kind) {
    case Item::free_lines:
      out.number(v);
      out.end_line();
      break;
    case Item::cut_rows:
      for (int k = 0; k < static_cast<int>(i % 5); ++k) {
        out.text("  ");
        out.number(v * static_cast<float>(k), "####.#####");
      }
      out.line(" ");
      break;
    case Item::long_lines:
      out.text("VALUES: ");
      for (int k = 0; k < 9; ++k) out.number(v + static_cast<float>(k));
      out.end_line();
      break;
    case Item::open_on_odd:
    case Item::open_late:
      out.text("  ");
      out.number(v);
      if (i % 2 == 0 || (kind == Item::open_late && i < 9000)) out.end_line();
      break;
  }
}

class ParallelWriter : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override { numeric::set_thread_count(0); }

  // The file's bytes after `write` on a fresh channel of `device`.
  template <class Write>
  std::string written(Device device, Write write) {
    const auto path = dir_ / "out";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    {
      textio::OutputChannel channel(device, fd, path.string());
      try {
        write(channel);
      } catch (const numeric::FatalError&) {
      }
      channel.close_quietly();
    }
    return dir_.read("out");
  }

  testing_support::TempDir dir_;
};

TEST_P(ParallelWriter, TheChannelsOwnBytes) {
  const std::vector<float> values = sample_values(20000);
  for (const Device device : {Device::disk, Device::console, Device::printer}) {
    for (const Item kind :
         {Item::free_lines, Item::cut_rows, Item::long_lines, Item::open_on_odd}) {
      for (const std::int64_t count : {0, 1, 4095, 4096, 4097, 20000}) {
        SCOPED_TRACE(testing::Message() << "device " << static_cast<int>(device) << ", item "
                                        << static_cast<int>(kind) << ", count " << count);
        auto item = [&](std::int64_t i, auto& out) { write_item(kind, values, i, out); };
        const std::string plain = written(device, [&](textio::OutputChannel& channel) {
          channel.text("HEADING");
          channel.end_line();
          for (std::int64_t i = 0; i < count; ++i) item(i, channel);
          channel.text("END");
        });
        const std::string parallel = written(device, [&](textio::OutputChannel& channel) {
          channel.text("HEADING");
          channel.end_line();
          textio::write_items(channel, count, item);
          channel.text("END");
        });
        ASSERT_EQ(parallel, plain);
      }
    }
  }
}

// Enough items for several rounds, whose pieces are sized by the text of the round before, and
// a failure in a late round.
TEST_P(ParallelWriter, ManyRoundsAndALateFailure) {
  const std::vector<float> values = sample_values(300000);
  for (const Item kind : {Item::free_lines, Item::cut_rows}) {
    for (const std::int64_t failing : {std::int64_t{-1}, std::int64_t{250001}}) {
      auto item = [&](std::int64_t i, auto& out) {
        if (i == failing) numeric::fatal(numeric::msg::overflow);
        write_item(kind, values, i, out);
      };
      const std::string plain = written(Device::disk, [&](textio::OutputChannel& channel) {
        for (std::int64_t i = 0; i < 300000; ++i) item(i, channel);
      });
      const std::string parallel = written(Device::disk, [&](textio::OutputChannel& channel) {
        textio::write_items(channel, 300000, item);
      });
      ASSERT_TRUE(parallel == plain)
          << "item kind " << static_cast<int>(kind) << ", failing at " << failing << ": "
          << parallel.size() << " bytes against " << plain.size();
    }
  }
}

// An item that fails halfway: everything before it, and its text up to the failure, is there.
TEST_P(ParallelWriter, AFailureInsideAnItemAfterTheTextBeforeIt) {
  const std::vector<float> values = sample_values(30000);
  for (const std::int64_t failing : {0, 1, 4095, 12345, 29999}) {
    auto item = [&](std::int64_t i, auto& out) {
      out.number(values[static_cast<std::size_t>(i)]);
      if (i == failing || i == failing + 7000) numeric::fatal(numeric::msg::overflow);
      out.end_line();
    };
    const std::string plain = written(Device::disk, [&](textio::OutputChannel& channel) {
      for (std::int64_t i = 0; i < 30000; ++i) item(i, channel);
    });
    const std::string parallel = written(Device::disk, [&](textio::OutputChannel& channel) {
      EXPECT_THROW(textio::write_items(channel, 30000, item), numeric::FatalError);
    });
    ASSERT_EQ(parallel, plain) << "failing at " << failing;
  }
}

TEST_P(ParallelWriter, AFailingWriteIsRaisedWithItsMessage) {
  const std::vector<float> values = sample_values(100000);
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  textio::OutputChannel channel(Device::disk, fd, "/dev/full");
  try {
    textio::write_items(channel, 100000, [&](std::int64_t i, auto& out) {
      out.number(values[static_cast<std::size_t>(i)]);
      out.end_line();
    });
    FAIL() << "no failure";
  } catch (const numeric::FatalError& error) {
    EXPECT_EQ(error.message, numeric::msg::disk_full);
  }
  channel.close_quietly();
}

// An item of plain text whose length varies with i, some empty, so that pieces differ in size.
void text_item(std::int64_t i, std::string& text) {
  for (std::int64_t k = 0; k < i % 7; ++k) text += "cell " + std::to_string(i * k) + ',';
  if (i % 5 != 0) text += '\n';
}

// The loop's text beside the writer's, around the counts where one piece gives way to several
// (one piece runs plainly on the calling thread) and one round to the next.
TEST_P(ParallelWriter, PlainTextIsTheTextOfOneLoop) {
  constexpr std::size_t kBytesPerItem = 1000;  // first pieces of 262 items
  const auto per_piece = static_cast<std::int64_t>(textio::writer_detail::kPieceBytes / 1000);
  const std::int64_t per_round = per_piece * textio::writer_detail::pieces_per_round();
  for (const std::int64_t count :
       {std::int64_t{0}, std::int64_t{1}, per_piece - 1, per_piece, per_piece + 1, per_round - 1,
        per_round, per_round + 1, 5 * per_round + 17}) {
    std::string plain;
    for (std::int64_t i = 0; i < count; ++i) text_item(i, plain);
    std::string written;
    std::size_t writes = 0;
    textio::write_text_items(count, kBytesPerItem, text_item, [&](std::string_view text) {
      written += text;
      ++writes;
    });
    ASSERT_TRUE(written == plain) << "count " << count << ": " << written.size()
                                  << " bytes against " << plain.size();
    // Pieces of about kPieceBytes, never one write an item.
    if (count > per_round) {
      EXPECT_LT(writes, static_cast<std::size_t>(count / 100));
    }
  }
}

// A failure in an item comes after the text before it and the item's own text up to there; a
// failing write stops the text where it failed.
TEST_P(ParallelWriter, PlainTextAfterAFailure) {
  constexpr std::int64_t kCount = 60000;
  for (const std::int64_t failing : {std::int64_t{0}, std::int64_t{4097}, std::int64_t{52001}}) {
    auto item = [&](std::int64_t i, std::string& text) {
      text_item(i, text);
      if (i == failing || i == failing + 3000) throw std::runtime_error("item");
      text += "end\n";
    };
    std::string plain;
    try {
      for (std::int64_t i = 0; i < kCount; ++i) item(i, plain);
    } catch (const std::runtime_error&) {
    }
    std::string written;
    EXPECT_THROW(
        textio::write_text_items(kCount, 40, item, [&](std::string_view text) { written += text; }),
        std::runtime_error);
    ASSERT_TRUE(written == plain) << "failing at " << failing;
  }
  std::string written;
  std::size_t writes = 0;
  EXPECT_THROW(textio::write_text_items(kCount, 40, text_item,
                                        [&](std::string_view text) {
                                          if (++writes == 3) throw std::runtime_error("write");
                                          written += text;
                                        }),
               std::runtime_error);
  std::string plain;
  for (std::int64_t i = 0; i < kCount; ++i) text_item(i, plain);
  EXPECT_TRUE(plain.starts_with(written));
  EXPECT_EQ(writes, 3u);
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelWriter, ::testing::Values(1, 2, 7));

}  // namespace
