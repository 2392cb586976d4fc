// The trovanka-cesta command line, run as a program: its outputs, files and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "route/FindRoute.h"
#include "support/TestFiles.h"

extern char** environ;

namespace trovanka {
namespace {

namespace fs = std::filesystem;

const std::string kData = TROVANKA_TEST_DATA;

using test::contentOf;

std::string dataContents(const char* name) {
    return contentOf(fs::path(kData) / name);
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
        folder_ = test::makeTestFolder("trovanka-cesta-");
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override { test::removeTestFolder(folder_); }

    RunResult run(const std::vector<std::string>& arguments) const {
        return run(arguments, (folder_ / "stdout").string());
    }

    // With `output` empty, the program starts with its standard output closed.
    RunResult run(const std::vector<std::string>& arguments, const std::string& output) const {
        return run(
            arguments,
            [&](posix_spawn_file_actions_t& actions) {
                if (output.empty())
                    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
                else
                    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
            },
            output);
    }

    // With its standard output the writing end of a pipe whose reading end is closed.
    RunResult runIntoAPipeNobodyReads(const std::vector<std::string>& arguments) const {
        int ends[2];
        if (::pipe(ends) != 0) return {};
        ::close(ends[0]);
        const RunResult ran = run(
            arguments,
            [&](posix_spawn_file_actions_t& actions) {
                posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
                posix_spawn_file_actions_addclose(&actions, ends[1]);
            },
            "");
        ::close(ends[1]);
        return ran;
    }

    template <class Redirect>
    RunResult run(const std::vector<std::string>& arguments, Redirect redirectOutput,
                  const std::string& output) const {
        const std::string errors = (folder_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        redirectOutput(actions);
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
        if (!output.empty() && fs::path(output).parent_path() == folder_) ran.output = contentOf(output);
        ran.errors = contentOf(errors);
        return ran;
    }

    fs::path folder_;
};

// `text` with each "@" replaced by the test's own folder.
std::string inFolder(std::string text, const fs::path& folder) {
    for (std::size_t i = text.find('@'); i != std::string::npos; i = text.find('@', i + 1))
        text.replace(i, 1, folder.string());
    return text;
}

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's own folder
    int status;
    std::string errors;  // standard error, exactly; "@" for the folder
};

class Outcomes : public CommandLine, public testing::WithParamInterface<RunCase> {};

TEST_P(Outcomes, ExitStatusAndMessage) {
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.errors, inFolder(GetParam().errors, folder_));
    EXPECT_EQ(ran.output, "");
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder_)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"stderr", "stdout"})) << "the program wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Outcomes,
    testing::Values(
        RunCase{"NoStart", {kData + "/search/bez-startu.txt"}, 1, "Na mapě není start!\n"},
        RunCase{"NoRoute", {kData + "/mapa-bez-cesty.txt"}, 1, "Cesta do cíle neexistuje!\n"},
        RunCase{"NoRouteWritesNoFile",
                {kData + "/mapa-bez-cesty.txt", "@/trasa.txt"},
                1,
                "Cesta do cíle neexistuje!\n"},
        RunCase{"MissingMap", {"@/neni.txt"}, 2, "trovanka-cesta: @/neni.txt: soubor neexistuje\n"},
        RunCase{"MapIsAFolder", {"@"}, 2, "trovanka-cesta: @: je to složka\n"},
        RunCase{"MapIsADevice", {"/dev/null"}, 2, "trovanka-cesta: /dev/null: přístup odepřen\n"},
        RunCase{"MapBehindAFile",
                {kData + "/mapa-mala.txt/mapa.txt"},
                2,
                "trovanka-cesta: " + kData +
                    "/mapa-mala.txt/mapa.txt: cesta vede přes soubor, který není složka\n"},
        // A read that fails after the map was opened is a map that cannot be read.
        RunCase{"ReadErrorAfterOpening",
                {"/proc/self/mem"},
                2,
                "trovanka-cesta: /proc/self/mem: chyba vstupu/výstupu\n"},
        RunCase{"MapTooLarge",
                {kData + "/search/prilis-siroka.txt"},
                2,
                "trovanka-cesta: " + kData + "/search/prilis-siroka.txt: mapa je větší než 255 x 255\n"}),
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
    EXPECT_EQ(contentOf(route), kSmallMapRoute);
}

TEST_F(CommandLine, UnwritableRouteFails) {
    const fs::path route = folder_ / "neni" / "trasa.txt";
    const RunResult ran = run({kData + "/mapa-mala.txt", route.string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + route.string() + ": složka neexistuje\n");
    EXPECT_FALSE(fs::exists(folder_ / "neni"));
}

// Every output is checked: what cannot be written is told on standard error, and the status says so.
struct OutputCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;  // "/dev/full", "closed" (standard output closed) or "pipe" (a pipe nobody reads)
    int status;
    std::string errors;  // standard error, exactly
};

class LostOutput : public CommandLine, public testing::WithParamInterface<OutputCase> {};

TEST_P(LostOutput, IsReported) {
    const std::string output = GetParam().output;
    if (output == "/dev/full" && !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    std::ofstream(folder_ / "trasa.txt", std::ios::binary) << "2 2\n3 2\n";
    const RunResult ran = output == "pipe"     ? runIntoAPipeNobodyReads(arguments)
                          : output == "closed" ? run(arguments, std::string())
                                               : run(arguments, output);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.errors, GetParam().errors);
}

const std::string kFullOutput = "trovanka-cesta: standardní výstup nelze zapsat: disk je plný\n";
const std::string kClosedOutput = "trovanka-cesta: standardní výstup nelze zapsat: je zavřený\n";
const std::string kPipeOutput = "trovanka-cesta: standardní výstup nelze zapsat: z roury nikdo nečte\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, LostOutput,
    testing::Values(
        OutputCase{"RouteIntoAFullDisk", {kData + "/mapa-mala.txt"}, "/dev/full", 3, kFullOutput},
        OutputCase{"RouteIntoAClosedOutput", {kData + "/mapa-mala.txt"}, "closed", 3, kClosedOutput},
        OutputCase{"RouteIntoAPipeNobodyReads", {kData + "/mapa-mala.txt"}, "pipe", 3, kPipeOutput},
        OutputCase{"HelpIntoAFullDisk", {"--help"}, "/dev/full", 2, kFullOutput},
        OutputCase{"HelpIntoAClosedOutput", {"--help"}, "closed", 2, kClosedOutput},
        OutputCase{"HelpIntoAPipeNobodyReads", {"--help"}, "pipe", 2, kPipeOutput},
        OutputCase{"VersionIntoAFullDisk", {"--version"}, "/dev/full", 2, kFullOutput},
        OutputCase{"VersionIntoAClosedOutput", {"--version"}, "closed", 2, kClosedOutput},
        OutputCase{"CheckIntoAFullDisk",
                   {"--check", kData + "/mapa-mala.txt", "@/trasa.txt"},
                   "/dev/full",
                   2,
                   kFullOutput},
        OutputCase{"CheckIntoAClosedOutput",
                   {"--check", kData + "/mapa-mala.txt", "@/trasa.txt"},
                   "closed",
                   2,
                   kClosedOutput}),
    [](const auto& info) { return std::string(info.param.name); });

// With standard output closed, the route file the program opens must not take its place: the route goes
// into the file whole, and nothing else does.
TEST_F(CommandLine, ClosedOutputLeavesTheRouteFileAsWritten) {
    const fs::path route = folder_ / "trasa.txt";
    const RunResult ran = run({kData + "/mapa-mala.txt", route.string()}, std::string());
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.errors, "Cesta nalezena, počet tahů: 6.\n");
    EXPECT_EQ(contentOf(route), kSmallMapRoute);
}

TEST_F(CommandLine, RouteOverTheMapIsRefused) {
    const fs::path mapFile = folder_ / "mapa.txt";
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    const RunResult ran = run({mapFile.string(), (folder_ / "." / "mapa.txt").string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.errors, std::string(kRouteIsMapMessage) + "\n");
    EXPECT_EQ(contentOf(mapFile), contentOf(kData + "/mapa-mala.txt"));
}

TEST_F(CommandLine, HelpAndVersion) {
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("trovanka-cesta [--png OBRÁZEK] [--force] MAPA [TRASA]"), std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find("trovanka-cesta --check MAPA TRASA"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("  --force  "), std::string::npos) << "--force is not told";
    EXPECT_NE(help.output.find("  4  "), std::string::npos) << "the check's exit status is not told";
    EXPECT_NE(help.output.find("  5  soubor TRASA neobsahuje trasu"), std::string::npos)
        << "the refusal's exit status is not told";
    EXPECT_EQ(help.errors, "");

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "trovanka-cesta 1.1.0\n");
    EXPECT_EQ(version.errors, "");
}

// A mistake in the arguments is told in one line, with where the help is; nothing is read or written.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string mistake;  // the first line of standard error, without the program's name
};

class WrongArguments : public CommandLine, public testing::WithParamInterface<ArgumentCase> {};

TEST_P(WrongArguments, TellTheMistakeAndWhereTheHelpIs) {
    const RunResult ran = run(GetParam().arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors,
              "trovanka-cesta: " + GetParam().mistake + "\nNápovědu vypíše: trovanka-cesta --help\n");
}

const std::string kMap = kData + "/mapa-mala.txt";

INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongArguments,
    testing::Values(
        ArgumentCase{"NoMap", {}, "chybí MAPA / MAP is missing"},
        ArgumentCase{
            "ThreeFiles", {kMap, "a.txt", "b.txt"}, "nadbytečný argument b.txt / extra argument b.txt"},
        ArgumentCase{"UnknownOption", {"--rychle", kMap}, "neznámá volba --rychle / unknown option --rychle"},
        ArgumentCase{"UnknownOptionWithAValue",
                     {"--rychle=ano", kMap},
                     "neznámá volba --rychle / unknown option --rychle"},
        ArgumentCase{"UnknownShortOption", {kMap, "-x"}, "neznámá volba -x / unknown option -x"},
        ArgumentCase{"PngWithoutName",
                     {kMap, "--png"},
                     "volba --png potřebuje jméno obrázku / --png needs a file name"},
        ArgumentCase{"HelpWithAValue", {"--help=ano"}, "volba --help nemá hodnotu / --help takes no value"},
        ArgumentCase{
            "ForceWithAValue", {"--force=ano", kMap}, "volba --force nemá hodnotu / --force takes no value"},
        ArgumentCase{"CheckWithOneFile",
                     {"--check", kMap},
                     "--check potřebuje MAPU a TRASU / --check needs MAP and ROUTE"},
        ArgumentCase{"CheckWithThreeFiles",
                     {"--check", kMap, "a.txt", "b.txt"},
                     "--check potřebuje MAPU a TRASU / --check needs MAP and ROUTE"},
        ArgumentCase{"CheckWithPng",
                     {"--check", "--png", "a.png", kMap, "a.txt"},
                     "--check a --png nejdou použít spolu / --check and --png cannot be used together"},
        ArgumentCase{"CheckWithForce",
                     {"--check", "--force", kMap, "a.txt"},
                     "--check a --force nejdou použít spolu / --check and --force cannot be used together"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, PngTakesItsNameAfterAnEqualsSign) {
    const fs::path png = folder_ / "mapa.png";
    const RunResult ran = run({"--png=" + png.string(), kData + "/mapa-mala.txt"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_TRUE(fs::is_regular_file(png));
}

TEST_F(CommandLine, OptionsMayFollowTheFiles) {
    const fs::path png = folder_ / "mapa.png";
    const RunResult ran = run({kData + "/mapa-mala.txt", "--png", png.string()});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_TRUE(fs::is_regular_file(png));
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
    EXPECT_EQ(contentOf(route), GetParam().route) << "the checked route file was changed";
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
    std::string errors;                  // standard error, exactly; "@" for the folder
};

class UnreadableRoute : public CommandLine, public testing::WithParamInterface<UnreadableCheck> {};

TEST_P(UnreadableRoute, ExitsTwo) {
    std::ofstream(folder_ / "spatna.txt", std::ios::binary) << "1 1\n2,1\n";
    // The first move breaks the rule; the bad line after it still makes the file no route.
    std::ofstream(folder_ / "porusena.txt", std::ios::binary) << "2 2\n9 9\n3 3\nkonec\n";
    std::vector<std::string> arguments{"--check"};
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, inFolder(GetParam().errors, folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableRoute,
    testing::Values(
        UnreadableCheck{"MissingRoute",
                        {kData + "/mapa-mala.txt", "@/neni.txt"},
                        "trovanka-cesta: @/neni.txt: soubor neexistuje\n"},
        UnreadableCheck{
            "RouteIsAFolder", {kData + "/mapa-mala.txt", "@"}, "trovanka-cesta: @: je to složka\n"},
        UnreadableCheck{"RouteReadError",
                        {kData + "/mapa-mala.txt", "/proc/self/mem"},
                        "trovanka-cesta: /proc/self/mem: chyba vstupu/výstupu\n"},
        UnreadableCheck{"LineThatIsNoPosition",
                        {kData + "/mapa-mala.txt", "@/spatna.txt"},
                        "trovanka-cesta: @/spatna.txt: řádek 2 není „sloupec řádek“\n"},
        UnreadableCheck{"LineThatIsNoPositionAfterABrokenRule",
                        {kData + "/mapa-mala.txt", "@/porusena.txt"},
                        "trovanka-cesta: @/porusena.txt: řádek 4 není „sloupec řádek“\n"},
        UnreadableCheck{"MapAsTheRoute",
                        {kData + "/mapa-mala.txt", kData + "/mapa-mala.txt"},
                        "trovanka-cesta: " + kData + "/mapa-mala.txt: řádek 1 není „sloupec řádek“\n"},
        UnreadableCheck{
            "MissingMap", {"@/neni.txt", "@/spatna.txt"}, "trovanka-cesta: @/neni.txt: soubor neexistuje\n"},
        UnreadableCheck{"MapReadError",
                        {"/proc/self/mem", "@/spatna.txt"},
                        "trovanka-cesta: /proc/self/mem: chyba vstupu/výstupu\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, CheckOfARouteWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path route = folder_ / "trasa.txt";
    std::ofstream(route) << "2 2\n";
    fs::permissions(route, fs::perms::none);
    const RunResult ran = run({"--check", kData + "/mapa-mala.txt", route.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + route.string() + ": přístup odepřen\n");
}

TEST_F(CommandLine, MapWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path mapFile = folder_ / "mapa.txt";
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    fs::permissions(mapFile, fs::perms::none);
    const RunResult ran = run({mapFile.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + mapFile.string() + ": přístup odepřen\n");
}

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
