// trovanka-cesta --check, run as a program: a route read back and checked, and the files it cannot read.
#include <cstring>
#include <fstream>

#include "CommandLineFixture.h"

namespace trovanka {
namespace {

// --check on a small track of 5 x 3 cells: the start at (1, 1), the goal at (5, 3), a wall at (2, 2). Its
// shortest route has 3 moves: (1, 1), (2, 1), (4, 2), (5, 3).
const std::string kTrack =
    "S....\n"
    ".X...\n"
    "....C\n";

// One row of the table. The rows are brace-initialised, so the order of the fields here fixes the
// order of the values there. `name` ends up in the test's name, where googletest takes letters,
// digits and underscores and no duplicates.
struct CheckCase {
    const char* name;
    std::string mapFile;  // the map's text
    std::string route;    // the route file's text
    int status;
    std::string output;  // standard output, exactly
};

class Check : public CommandLine, public testing::WithParamInterface<CheckCase> {};

// A broken rule is a verdict, not a failure to run: it comes on standard output with status 4, and
// standard error stays empty for status 0 and 4 alike.
TEST_P(Check, SaysWhetherTheRouteKeepsTheRules) {
    const fs::path mapFile = folder_ / "mapa.txt";
    const fs::path route = folder_ / "trasa.txt";
    // Binary mode passes the row's line ends through unchanged, which the CR LF row depends on.
    // Each stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the program starts.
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

// Status 2 means that no verdict was reached, unlike the 4 of a route that breaks a rule. Both bad
// files are written for each row, whichever the row names.
TEST_P(UnreadableRoute, ExitsTwo) {
    std::ofstream(folder_ / "spatna.txt", std::ios::binary) << "1 1\n2,1\n";
    // The first move breaks the rule; the bad line after it still makes the file no route.
    std::ofstream(folder_ / "porusena.txt", std::ios::binary) << "2 2\n9 9\n3 3\nkonec\n";
    std::vector<std::string> arguments{"--check"};
    // The rows are built before a test has its folder, so "@" can only be filled in here, and
    // again in the expected message.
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
    // Only after the text is written: without permissions the file could not be opened for writing
    // either.
    fs::permissions(route, fs::perms::none);
    const RunResult ran = run({"--check", kData + "/mapa-mala.txt", route.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + route.string() + ": přístup odepřen\n");
}

TEST_F(CommandLine, MapWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path mapFile = folder_ / "mapa.txt";
    // A copy, so that taking the permissions away leaves the shared data file readable for the
    // other tests.
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    fs::permissions(mapFile, fs::perms::none);
    const RunResult ran = run({mapFile.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + mapFile.string() + ": přístup odepřen\n");
}

}  // namespace
}  // namespace trovanka
