// The trovanka-cesta command line, run as a program: its outputs, files and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "route/FindRoute.h"

extern char** environ;

namespace trovanka {
namespace {

namespace fs = std::filesystem;

const std::string kData = TROVANKA_TEST_DATA;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string dataContents(const char* name) {
    return contents(fs::path(kData) / name);
}

// The shortest route of mapa-mala.txt (and of its LF copy), found by hand, as the route file's text.
const std::string kSmallMapRoute = "2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n";

struct RunResult {
    int status = -1;
    std::string output;
    std::string errors;
};

// A fresh folder per test, and a way to run the program with its outputs caught in files there.
class CommandLine : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "trovanka-cesta-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    RunResult run(const std::vector<std::string>& arguments) const {
        return run(arguments, (folder_ / "stdout").string());
    }

    RunResult run(const std::vector<std::string>& arguments, const std::string& output) const {
        const std::string errors = (folder_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words{TROVANKA_CESTA};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& s : words) argv.push_back(s.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        RunResult ran;
        if (posix_spawn(&pid, TROVANKA_CESTA, &actions, nullptr, argv.data(), environ) == 0) {
            int waitStatus = 0;
            ::waitpid(pid, &waitStatus, 0);
            ran.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
        }
        posix_spawn_file_actions_destroy(&actions);
        if (fs::path(output).parent_path() == folder_) ran.output = contents(output);
        ran.errors = contents(errors);
        return ran;
    }

    fs::path folder_;
};

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's own folder
    int status;
    std::string errors;  // standard error, exactly
};

class Outcomes : public CommandLine, public testing::WithParamInterface<RunCase> {};

TEST_P(Outcomes, ExitStatusAndMessage) {
    std::vector<std::string> arguments;
    for (std::string a : GetParam().arguments) {
        if (a.rfind("@", 0) == 0) a = folder_.string() + a.substr(1);
        arguments.push_back(a);
    }
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.errors, GetParam().errors);
    EXPECT_EQ(ran.output, "");
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder_)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"stderr", "stdout"})) << "the program wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Outcomes,
    testing::Values(RunCase{"NoStart", {kData + "/search/bez-startu.txt"}, 1, "Na mapě není start!\n"},
                    RunCase{"NoRoute", {kData + "/mapa-bez-cesty.txt"}, 1, "Cesta do cíle neexistuje!\n"},
                    RunCase{"NoRouteWritesNoFile",
                            {kData + "/mapa-bez-cesty.txt", "@/trasa.txt"},
                            1,
                            "Cesta do cíle neexistuje!\n"},
                    RunCase{"MissingMap", {"@/neni.txt"}, 2, "Vyskytla se chyba při čtení souboru!\n"},
                    RunCase{"MapIsAFolder", {"@"}, 2, "Vyskytla se chyba při čtení souboru!\n"},
                    // A read that fails after the map was opened is a map that cannot be read.
                    RunCase{"ReadErrorAfterOpening", {"/proc/self/mem"}, 2, "/proc/self/mem: I/O error 5\n"},
                    RunCase{"MapTooLarge",
                            {kData + "/search/prilis-siroka.txt"},
                            2,
                            "Chybné rozměry (Větší než 255x255)!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, RouteGoesToStandardOutput) {
    const std::string mapFile = kData + "/mapa-mala.txt";
    const RunResult ran = run({mapFile});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_EQ(ran.errors, "Cesta nalezena, počet tahů: 6.\n");
}

struct DiagonalTrack {
    const char* file;   // in tests/data/search: one-cell corridors along the start's own diagonal x + y
    const char* moves;  // the message's count
    const char* route;  // the route file's text where only one shortest route exists, else nullptr
};

class DiagonalTracks : public CommandLine, public testing::WithParamInterface<DiagonalTrack> {};

TEST_P(DiagonalTracks, AreDrivenAlongTheDiagonal) {
    const RunResult ran = run({kData + "/search/" + GetParam().file});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.errors, std::string("Cesta nalezena, počet tahů: ") + GetParam().moves + ".\n");
    if (GetParam().route) {
        EXPECT_EQ(ran.output, GetParam().route);
    }
}

INSTANTIATE_TEST_SUITE_P(Corridors, DiagonalTracks,
                         testing::Values(DiagonalTrack{"diagonal-2x2.txt", "1", "1 2\n2 1\n"},
                                         DiagonalTrack{"diagonal-4x4.txt", "2", "1 4\n2 3\n4 1\n"},
                                         DiagonalTrack{"diagonal-6x6.txt", "5", nullptr},
                                         DiagonalTrack{"diagonal-30x30.txt", "9", nullptr}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name.substr(name.find('-') + 1);
                         });

TEST_F(CommandLine, RouteGoesToTheNamedFile) {
    const std::string mapFile = kData + "/mapa-mala-lf.txt";
    const fs::path route = folder_ / "mapa-mala_trasa.txt";
    const RunResult ran = run({mapFile, route.string()});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "Cesta nalezena, počet tahů: 6.\n");
    EXPECT_EQ(contents(route), kSmallMapRoute);
}

TEST_F(CommandLine, UnwritableRouteFails) {
    const RunResult ran = run({kData + "/mapa-mala.txt", (folder_ / "neni" / "trasa.txt").string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.output, "");
    EXPECT_NE(ran.errors.find("Trasu nelze uložit"), std::string::npos) << ran.errors;
    EXPECT_FALSE(fs::exists(folder_ / "neni"));
}

TEST_F(CommandLine, FullStandardOutputFails) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const RunResult ran = run({kData + "/mapa-mala.txt"}, "/dev/full");
    EXPECT_EQ(ran.status, 3);
    EXPECT_NE(ran.errors.find("Trasu nelze zapsat"), std::string::npos) << ran.errors;
}

TEST_F(CommandLine, RouteOverTheMapIsRefused) {
    const fs::path mapFile = folder_ / "mapa.txt";
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    const RunResult ran = run({mapFile.string(), (folder_ / "." / "mapa.txt").string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.errors, std::string(kRouteIsMapMessage) + "\n");
    EXPECT_EQ(contents(mapFile), contents(kData + "/mapa-mala.txt"));
}

TEST_F(CommandLine, HelpAndVersion) {
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("trovanka-cesta [--png OBRÁZEK] MAPA [TRASA]"), std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find("trovanka-cesta --check MAPA TRASA"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("  4  "), std::string::npos) << "the check's exit status is not told";
    EXPECT_EQ(help.errors, "");

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "trovanka-cesta 1.1.0\n");
    EXPECT_EQ(version.errors, "");
}

TEST_F(CommandLine, WrongArgumentsPrintTheUsage) {
    const std::string mapFile = kData + "/mapa-mala.txt";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {mapFile, "a.txt", "b.txt"}, {"--rychle", mapFile}}) {
        const RunResult ran = run(arguments);
        EXPECT_EQ(ran.status, 2) << arguments.size() << " arguments";
        EXPECT_EQ(ran.output, "");
        EXPECT_NE(ran.errors.find("trovanka-cesta [--png OBRÁZEK] MAPA [TRASA]"), std::string::npos)
            << ran.errors;
    }
}

TEST_F(CommandLine, DoubleDashEndsTheOptions) {
    const fs::path mapFile = folder_ / "--help";
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    const RunResult ran = run({"--", mapFile.string()});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
}

// --check on a small track of 5 x 3 cells: the start at (1, 1), the goal at (5, 3), a wall at (2, 2). Its
// shortest route has 3 moves: (1, 1), (2, 1), (4, 2), (5, 3).
const std::string kTrack =
    "S....\n"
    ".X...\n"
    "....C\n";

struct CheckCase {
    const char* name;
    std::string mapFile;  // the map's text
    std::string route;    // the route file's text
    int status;
    std::string output;  // standard output, exactly
};

class Check : public CommandLine, public testing::WithParamInterface<CheckCase> {};

TEST_P(Check, SaysWhetherTheRouteKeepsTheRules) {
    const fs::path mapFile = folder_ / "mapa.txt";
    const fs::path route = folder_ / "trasa.txt";
    std::ofstream(mapFile, std::ios::binary) << GetParam().mapFile;
    std::ofstream(route, std::ios::binary) << GetParam().route;
    const RunResult ran = run({"--check", mapFile.string(), route.string()});
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.output, GetParam().output);
    EXPECT_EQ(ran.errors, "");
    EXPECT_EQ(contents(route), GetParam().route) << "the checked route file was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, Check,
    testing::Values(
        CheckCase{"Shortest", kTrack, "1 1\n2 1\n4 2\n5 3\n", 0,
                  "Trasa je platná: 3 tahy, nejkratší trasa má 3 tahy.\n"},
        CheckCase{"Longer", kTrack, "1 1\n2 1\n3 2\n4 2\n5 3\n", 0,
                  "Trasa je platná: 4 tahy, nejkratší trasa má 3 tahy.\n"},
        CheckCase{"CrLfWithoutFinalBreak", kTrack, "1 1\r\n2 1\r\n4 2\r\n5 3", 0,
                  "Trasa je platná: 3 tahy, nejkratší trasa má 3 tahy.\n"},
        CheckCase{"OneMove", "SC\n", "1 1\n2 1\n", 0, "Trasa je platná: 1 tah, nejkratší trasa má 1 tah.\n"},
        CheckCase{"SmallMap", dataContents("mapa-mala.txt"), "2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n", 0,
                  "Trasa je platná: 6 tahů, nejkratší trasa má 6 tahů.\n"},
        CheckCase{"NotFromTheStart", kTrack, "2 1\n4 2\n5 3\n", 4,
                  "Řádek 1: trasa nezačíná na startu (1, 1), ale na (2, 1).\n"},
        CheckCase{"ChangeTooLarge", kTrack, "1 1\n3 1\n", 4, "Řádek 2: změna rychlosti o (2, 0).\n"},
        CheckCase{"ChangeTooLargeBackwards", kTrack, "1 1\n2 1\n3 2\n2 2\n", 4,
                  "Řádek 4: změna rychlosti o (-2, -1).\n"},
        CheckCase{"NoChange", kTrack, "1 1\n2 1\n3 1\n", 4, "Řádek 3: rychlost se nezměnila.\n"},
        CheckCase{"OffTheMap", kTrack, "1 1\n1 0\n", 4, "Řádek 2: tah mimo mapu na (1, 0).\n"},
        CheckCase{"OnAWall", kTrack, "1 1\n2 2\n", 4, "Řádek 2: tah na „X“ na (2, 2).\n"},
        CheckCase{"GoesOnFromTheGoal", kTrack, "1 1\n2 1\n4 2\n5 3\n5 2\n", 4,
                  "Řádek 4: trasa je v cíli na (5, 3), ale pokračuje.\n"},
        CheckCase{"StopsShortOfTheGoal", kTrack, "1 1\n2 1\n4 2\n", 4,
                  "Řádek 3: trasa končí na (4, 2), ne v cíli.\n"},
        CheckCase{"OnlyTheStart", kTrack, "1 1\n", 4, "Řádek 1: trasa končí na (1, 1), ne v cíli.\n"},
        CheckCase{"EmptyRoute", kTrack, "", 4, "Soubor trasy je prázdný.\n"},
        // A lower-case "c" is no goal.
        CheckCase{"LowerCaseGoal", "Sc\n", "1 1\n2 1\n", 4, "Řádek 2: trasa končí na (2, 1), ne v cíli.\n"},
        CheckCase{"MapWithoutStart", "..C\n", "1 1\n2 1\n3 1\n", 4, "Na mapě není start!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCheck {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's own folder
    std::string errors;                  // standard error, exactly
};

class UnreadableRoute : public CommandLine, public testing::WithParamInterface<UnreadableCheck> {};

TEST_P(UnreadableRoute, ExitsTwo) {
    std::ofstream(folder_ / "spatna.txt", std::ios::binary) << "1 1\n2,1\n";
    std::vector<std::string> arguments{"--check"};
    for (std::string a : GetParam().arguments) {
        if (a.rfind("@", 0) == 0) a = folder_.string() + a.substr(1);
        arguments.push_back(a);
    }
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableRoute,
    testing::Values(
        UnreadableCheck{"MissingRoute",
                        {kData + "/mapa-mala.txt", "@/neni.txt"},
                        "Soubor trasy nelze přečíst: soubor neexistuje.\n"},
        UnreadableCheck{
            "RouteIsAFolder", {kData + "/mapa-mala.txt", "@"}, "Soubor trasy nelze přečíst: je to složka.\n"},
        UnreadableCheck{"RouteReadError",
                        {kData + "/mapa-mala.txt", "/proc/self/mem"},
                        "Soubor trasy nelze přečíst: I/O error 5.\n"},
        UnreadableCheck{"LineThatIsNoPosition",
                        {kData + "/mapa-mala.txt", "@/spatna.txt"},
                        "Soubor trasy nelze přečíst: řádek 2 není „sloupec řádek“.\n"},
        UnreadableCheck{"MapAsTheRoute",
                        {kData + "/mapa-mala.txt", kData + "/mapa-mala.txt"},
                        "Soubor trasy nelze přečíst: řádek 1 není „sloupec řádek“.\n"},
        UnreadableCheck{
            "MissingMap", {"@/neni.txt", "@/spatna.txt"}, "Vyskytla se chyba při čtení souboru!\n"},
        UnreadableCheck{"MapReadError", {"/proc/self/mem", "@/spatna.txt"}, "/proc/self/mem: I/O error 5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, CheckOfARouteWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path route = folder_ / "trasa.txt";
    std::ofstream(route) << "2 2\n";
    fs::permissions(route, fs::perms::none);
    const RunResult ran = run({"--check", kData + "/mapa-mala.txt", route.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "Soubor trasy nelze přečíst: přístup odepřen.\n");
}

TEST_F(CommandLine, CheckWantsAMapAndARouteAndPngAName) {
    const std::string mapFile = kData + "/mapa-mala.txt";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check", mapFile},
                                                      {"--check", mapFile, "a.txt", "b.txt"},
                                                      {"--check", "--png", "a.png", mapFile, "a.txt"},
                                                      {mapFile, "--png"}}) {
        const RunResult ran = run(arguments);
        EXPECT_EQ(ran.status, 2) << arguments.size() << " arguments";
        EXPECT_EQ(ran.output, "");
        EXPECT_NE(ran.errors.find("trovanka-cesta --check MAPA TRASA"), std::string::npos) << ran.errors;
    }
}

// --png: the picture's size and pixels by hand. In mapa-mala.txt a cell is 12 x 25 pixels; the start (2, 2)
// covers x 12..23, y 25..49, the goal (19, 9) x 216..227, y 200..224.
QImage pictureFile(const fs::path& file) {
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRoute = qRgb(255, 0, 255);

TEST_F(CommandLine, PictureShowsTheMapAndTheRoute) {
    const fs::path png = folder_ / "mapa.png";
    const RunResult ran = run({"--png", png.string(), kData + "/mapa-mala.txt"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_EQ(ran.errors, "Cesta nalezena, počet tahů: 6.\n");
    const QImage picture = pictureFile(png);
    ASSERT_EQ(picture.size(), QSize(240, 250));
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
    const QImage picture = pictureFile(png);
    ASSERT_EQ(picture.size(), QSize(255, 255));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ASSERT_NE(picture.pixel(x, y), kRoute) << x << "," << y;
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
    const auto inFolder = [&](std::string a) {
        for (std::size_t i = a.find('@'); i != std::string::npos; i = a.find('@', i + 1))
            a.replace(i, 1, folder_.string());
        return a;
    };
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a));
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.output, "") << "a route went out without its picture";
    EXPECT_EQ(ran.errors, inFolder(GetParam().errors));
    EXPECT_EQ(contents(folder_ / "mapa.txt"), contents(kData + "/mapa-mala.txt"));
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder_)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"mapa.txt", "stderr", "stdout"})) << "the program wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFault,
    testing::Values(PictureCase{"IntoAMissingFolder",
                                {"--png", "@/neni/a.png", "@/mapa.txt"},
                                3,
                                "Obrázek nelze uložit do souboru „@/neni/a.png“: složka neexistuje\n"},
                    PictureCase{"OverTheMap",
                                {"--png", "@/./mapa.txt", "@/mapa.txt"},
                                3,
                                "Obrázek nebyl uložen: soubor obrázku je načtená mapa!\n"},
                    PictureCase{"OfAMissingMap",
                                {"--png", "@/a.png", "@/neni.txt"},
                                2,
                                "Vyskytla se chyba při čtení souboru!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka
