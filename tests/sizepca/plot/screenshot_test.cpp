// The crabs page as a browser shows it: headless Chromium takes a screenshot, and the picture,
// decoded here, must show the figures with the four crab groups in their four colours.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "sizepca/plot/figure.hpp"
#include "tests/sizepca/plot/plot_run.hpp"

namespace plot_testing {
namespace {

struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row by row
};

// Decodes a PNG file with libpng; an empty picture when the file is no PNG.
Picture read_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

using Colour = std::array<int, 3>;

Colour colour_of(std::uint32_t rgb) {
  return {static_cast<int>(rgb >> 16 & 0xff), static_cast<int>(rgb >> 8 & 0xff),
          static_cast<int>(rgb & 0xff)};
}

int distance(const Colour& a, const Colour& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Pixels within a small distance of `colour`: the inside of a marker, an ellipse's line.
long pixels_near(const Picture& picture, const Colour& colour) {
  long count = 0;
  for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
    const Colour pixel = {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
    if (distance(pixel, colour) <= 12) ++count;
  }
  return count;
}

TEST(PlotScreenshot, TheCrabsPageShowsFourGroupsInFourColours) {
  const std::string chromium = SIZEPCA_CHROMIUM;
  if (chromium.empty() || chromium.ends_with("NOTFOUND")) {
    GTEST_SKIP() << "Chromium was not found when the tests were configured (install the Debian "
                    "package chromium and configure again)";
  }
  const CrabsRun run;
  ASSERT_EQ(run.plot_crabs_page().status, 0);

  const testing_support::TempDir profile;
  const std::filesystem::path shot = run.folder / "crabs.png";
  std::vector<std::string> command = {chromium, "--headless"};
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) command.push_back("--no-sandbox");
  for (const std::string& option :
       {std::string("--disable-gpu"), std::string("--no-first-run"),
        std::string("--disable-background-networking"), std::string("--disable-component-update"),
        std::string("--disable-sync"), std::string("--hide-scrollbars"),
        "--user-data-dir=" + profile.path().string(), std::string("--window-size=900,2600"),
        "--screenshot=" + shot.string(), "file://" + (run.folder / "crabs.html").string()}) {
    command.push_back(option);
  }
  ASSERT_EQ(run_command(command, run.folder.path(), std::chrono::seconds(90)), 0);

  const Picture picture = read_png(shot);
  ASSERT_EQ(picture.width, 900u);
  ASSERT_EQ(picture.height, 2600u);
  // Not blank: beside the background colour, much of the picture is drawn.
  std::map<Colour, long> histogram;
  for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
    ++histogram[{picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]}];
  }
  long background = 0;
  for (const auto& [colour, count] : histogram) background = std::max(background, count);
  const long all = static_cast<long>(picture.width) * picture.height;
  EXPECT_GT(all - background, all / 20);
  EXPECT_GT(histogram.size(), 100u);
  // The four groups, each in a colour of its own that the picture shows plentifully.
  std::vector<Colour> colours;
  for (int g = 0; g < 4; ++g) colours.push_back(colour_of(plot::group_style(g).colour));
  for (std::size_t a = 0; a < colours.size(); ++a) {
    for (std::size_t b = a + 1; b < colours.size(); ++b) {
      EXPECT_GT(distance(colours[a], colours[b]), 90) << a << " and " << b;
    }
    EXPECT_GT(pixels_near(picture, colours[a]), 1000) << kCrabGroups[a];
  }
}

}  // namespace
}  // namespace plot_testing
