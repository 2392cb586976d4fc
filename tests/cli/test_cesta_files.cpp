// trovanka-cesta, run as a program, and the files it writes over or into: routes kept, pipes, the picture.
#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>

#include "CommandLineFixture.h"
#include "route/FindRoute.h"

namespace trovanka {
namespace {

// A route is written over an existing file only when nothing is lost: the file is empty or holds a route,
// or --force says to replace it.
struct OverwriteCase {
    const char* name;
    std::string existing;  // the route file's text before the run
    bool force;
    int status;
    std::string errors;  // standard error, exactly; "@" for the folder
    std::string after;   // the route file's text after the run
};

class Overwrite : public CommandLine, public testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, KeepsAFileThatHoldsNoRoute) {
    const fs::path route = folder_ / "trasa.txt";
    std::ofstream(route, std::ios::binary) << GetParam().existing;
    std::vector<std::string> arguments{"--png", (folder_ / "mapa.png").string()};
    if (GetParam().force) arguments.push_back("--force");
    arguments.push_back(kData + "/mapa-mala.txt");
    arguments.push_back(route.string());
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.errors, inFolder(GetParam().errors, folder_));
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(contentOf(route), GetParam().after);
    // A refusal comes before anything is written.
    EXPECT_EQ(fs::exists(folder_ / "mapa.png"), GetParam().status == 0);
}

const std::string kFound = "Cesta nalezena, počet tahů: 6.\n";

INSTANTIATE_TEST_SUITE_P(
    RouteFiles, Overwrite,
    testing::Values(
        OverwriteCase{
            "TextIsKept", "nákup: chleba\n", false, 5,
            "trovanka-cesta: @/trasa.txt: soubor neobsahuje trasu, nepřepíšu ho (přepíše --force)\n",
            "nákup: chleba\n"},
        OverwriteCase{
            "MapIsKept", dataContents("mapa-obdelnik.txt"), false, 5,
            "trovanka-cesta: @/trasa.txt: soubor neobsahuje trasu, nepřepíšu ho (přepíše --force)\n",
            dataContents("mapa-obdelnik.txt")},
        OverwriteCase{
            "RouteWithABadLineIsKept", "2 2\n3 2\nx\n", false, 5,
            "trovanka-cesta: @/trasa.txt: soubor neobsahuje trasu, nepřepíšu ho (přepíše --force)\n",
            "2 2\n3 2\nx\n"},
        OverwriteCase{"TextIsReplacedWithForce", "nákup: chleba\n", true, 0, kFound, kSmallMapRoute},
        OverwriteCase{"OldRouteIsReplaced", "1 1\n2 1\n", false, 0, kFound, kSmallMapRoute},
        OverwriteCase{"EmptyFileIsReplaced", "", false, 0, kFound, kSmallMapRoute}),
    [](const auto& info) { return std::string(info.param.name); });

// A named pipe that nobody reads is a failed write, told as such, for the route and for the picture alike.
struct PipeCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's own folder; @/roura is the pipe
};

class IntoANamedPipe : public CommandLine, public testing::WithParamInterface<PipeCase> {};

TEST_P(IntoANamedPipe, NobodyReadsIt) {
    ASSERT_EQ(::mkfifo((folder_ / "roura").c_str(), 0600), 0);
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + (folder_ / "roura").string() + ": z roury nikdo nečte\n");
    EXPECT_EQ(ran.output, "");
}

INSTANTIATE_TEST_SUITE_P(Pipes, IntoANamedPipe,
                         testing::Values(PipeCase{"Route", {kData + "/mapa-mala.txt", "@/roura"}},
                                         PipeCase{"Picture", {"--png", "@/roura", kData + "/mapa-mala.txt"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A map that cannot be read is told first: the route file is only looked at for a map that can be searched.
TEST_F(CommandLine, MissingMapIsToldBeforeTheRouteFile) {
    const fs::path route = folder_ / "trasa.txt";
    std::ofstream(route, std::ios::binary) << "nákup: chleba\n";
    const RunResult ran = run({(folder_ / "neni.txt").string(), route.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + (folder_ / "neni.txt").string() + ": soubor neexistuje\n");
    EXPECT_EQ(contentOf(route), "nákup: chleba\n");
}

// Under a limit on the address space that the program starts in but the search of a 255 x 255 map with
// about 45 million states does not fit in, the program says so and ends with its own status, not with an
// abort.
TEST_F(CommandLine, OutOfMemoryIsTold) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    const std::string command = std::string("ulimit -v 16000 && exec '") + TROVANKA_CESTA + "' '" + kData +
                                "/mapa-bez-cesty.txt' >'" + (folder_ / "stdout").string() + "' 2>'" +
                                (folder_ / "stderr").string() + "'";
    const int waitStatus = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(waitStatus));
    EXPECT_EQ(WEXITSTATUS(waitStatus), 2);
    EXPECT_EQ(contentOf(folder_ / "stderr"), "trovanka-cesta: nedostatek paměti\n");
    EXPECT_EQ(contentOf(folder_ / "stdout"), "");
}

// --png: the picture's size and pixels by hand. In mapa-mala.txt a cell is 12 x 25 pixels; the start (2, 2)
// covers x 12..23, y 25..49, the goal (19, 9) x 216..227, y 200..224.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row
    // 0xRRGGBB
    std::uint32_t pixel(int x, int y) const {
        const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return std::uint32_t(rgb[at]) << 16 | std::uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
    }
};

// The PNG file read back with libpng; an empty picture when it is no PNG.
Picture pictureFile(const fs::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    return picture;
}

constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRoute = 0xFF00FF;

TEST_F(CommandLine, PictureShowsTheMapAndTheRoute) {
    const fs::path png = folder_ / "mapa.png";
    const RunResult ran = run({"--png", png.string(), kData + "/mapa-mala.txt"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_EQ(ran.errors, "Cesta nalezena, počet tahů: 6.\n");
    const Picture picture = pictureFile(png);
    ASSERT_EQ(picture.width, 240);
    ASSERT_EQ(picture.height, 250);
    EXPECT_EQ(picture.pixel(0, 0), kBlack);
    EXPECT_EQ(picture.pixel(12, 25), kBlue);
    EXPECT_EQ(picture.pixel(227, 224), kRed);
    // The dots on the start's and the goal's centres.
    EXPECT_EQ(picture.pixel(18, 37), kRoute);
    EXPECT_EQ(picture.pixel(222, 212), kRoute);
}

TEST_F(CommandLine, PictureOfAMapWithoutRouteHasNoRoute) {
    const fs::path png = folder_ / "mapa.png";
    const RunResult ran =
        run({"--png", png.string(), kData + "/mapa-bez-cesty.txt", (folder_ / "t.txt").string()});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.errors, "Cesta do cíle neexistuje!\n");
    EXPECT_FALSE(fs::exists(folder_ / "t.txt"));
    const Picture picture = pictureFile(png);
    ASSERT_EQ(picture.width, 255);
    ASSERT_EQ(picture.height, 255);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) ASSERT_NE(picture.pixel(x, y), kRoute) << x << "," << y;
}

TEST_F(CommandLine, PictureIntoADeviceLeavesTheDevice) {
    if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
    const RunResult ran = run({"--png", "/dev/null", kData + "/mapa-mala.txt"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

struct PictureCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's own folder
    int status;
    std::string errors;  // standard error, exactly; "@" for the folder
};

class PictureFault : public CommandLine, public testing::WithParamInterface<PictureCase> {};

TEST_P(PictureFault, WritesNothing) {
    fs::copy_file(kData + "/mapa-mala.txt", folder_ / "mapa.txt");
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.output, "") << "a route went out without its picture";
    EXPECT_EQ(ran.errors, inFolder(GetParam().errors, folder_));
    EXPECT_EQ(contentOf(folder_ / "mapa.txt"), contentOf(kData + "/mapa-mala.txt"));
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder_)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"mapa.txt", "stderr", "stdout"})) << "the program wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFault,
    testing::Values(PictureCase{"IntoAMissingFolder",
                                {"--png", "@/neni/a.png", "@/mapa.txt"},
                                3,
                                "trovanka-cesta: @/neni/a.png: složka neexistuje\n"},
                    PictureCase{
                        "IntoAFolder", {"--png", "@", "@/mapa.txt"}, 3, "trovanka-cesta: @: je to složka\n"},
                    PictureCase{"OverTheMap",
                                {"--png", "@/./mapa.txt", "@/mapa.txt"},
                                3,
                                "Obrázek nebyl uložen: soubor obrázku je načtená mapa!\n"},
                    PictureCase{"OfAMissingMap",
                                {"--png", "@/a.png", "@/neni.txt"},
                                2,
                                "trovanka-cesta: @/neni.txt: soubor neexistuje\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka
