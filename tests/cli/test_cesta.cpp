// The trovanka-cesta command line, run as a program: its routes, outputs, arguments and exit statuses.
#include <cstring>
#include <fstream>
#include <set>

#include "CommandLineFixture.h"
#include "route/FindRoute.h"

namespace trovanka {
namespace {

// One run that ends without a route. The test expects an empty standard output and no new file in
// each case, so a row gives only the status and the error text.
struct RunCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's own folder
    int status;
    std::string errors;  // standard error, exactly; "@" for the folder
};

class Outcomes : public CommandLine, public testing::WithParamInterface<RunCase> {};

TEST_P(Outcomes, ExitStatusAndMessage) {
    std::vector<std::string> arguments;
    // The folder is made afresh for each test and its name is not known when the table is written,
    // so "@" is filled in here, and in the expected message below as well.
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    const RunResult ran = run(arguments);
    EXPECT_EQ(ran.status, GetParam().status);
    EXPECT_EQ(ran.errors, inFolder(GetParam().errors, folder_));
    EXPECT_EQ(ran.output, "");
    // The fixture itself opens "stdout" and "stderr" in this folder, so those two names are there
    // even when nothing was printed. A third name can only come from the program, such as the
    // trasa.txt that the NoRouteWritesNoFile case asks for.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder_)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"stderr", "stdout"})) << "the program wrote a file";
}

// Status 1 means that the map was read but gives no route, status 2 that the map could not be
// used. The messages of status 1 stand alone, while those of status 2 begin with the program's
// name and the path as it was given.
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

// The route and the message go to different streams, so the output can be redirected as a clean
// route file. The 7 cells make 6 moves: from 2 2 to 3 2 the velocity is (1, 0), then (2, 1) to 5
// 3, (3, 2) to 8 5, and so on, changing by at most 1 along each axis.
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
    // In a one-cell diagonal corridor the speed has to change by exactly 1 with each move, as
    // keeping the velocity is not allowed. Three cells to go take 2 moves in a single way, 1+2.
    // Five cells take 5 moves, as 1+2+1+0+1 or as 1+0+1+2+1, and with such a tie only the count
    // can be checked.
    const char* route;  // the route file's text where only one shortest route exists, else nullptr
};

class DiagonalTracks : public CommandLine, public testing::WithParamInterface<DiagonalTrack> {};

TEST_P(DiagonalTracks, AreDrivenAlongTheDiagonal) {
    const RunResult ran = run({kData + "/search/" + GetParam().file});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.errors, std::string("Cesta nalezena, počet tahů: ") + GetParam().moves + ".\n");
    // The message's count is checked for each track, the cells only where no other route is
    // equally short.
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
                             // GoogleTest does not take dots or dashes in a test name, so both are
                             // cut away: "diagonal-30x30.txt" becomes "diagonal-30x30" and then
                             // "30x30".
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
    // The route's folder does not exist. The map itself is good, so the failure comes from writing
    // the route and has its own status, 3.
    const fs::path route = folder_ / "neni" / "trasa.txt";
    const RunResult ran = run({kData + "/mapa-mala.txt", route.string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.output, "");
    // The comparison is exact, so it also shows that the message of a found route is not printed
    // when the route could not be saved.
    EXPECT_EQ(ran.errors, "trovanka-cesta: " + route.string() + ": složka neexistuje\n");
    // The program must not create the missing folder on its own.
    EXPECT_FALSE(fs::exists(folder_ / "neni"));
}

// Every output is checked: what cannot be written is told on standard error, and the status says so.
struct OutputCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;  // "/dev/full", "closed" (standard output closed) or "pipe" (a pipe nobody reads)
    // 3 where the lost output was a route, 2 where it was the help, the version or the result of a
    // check.
    int status;
    std::string errors;  // standard error, exactly
};

class LostOutput : public CommandLine, public testing::WithParamInterface<OutputCase> {};

TEST_P(LostOutput, IsReported) {
    const std::string output = GetParam().output;
    // Not every system has this device, whose writes fail as on a full disk; without it the case
    // is skipped and does not count as a failure.
    if (output == "/dev/full" && !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(inFolder(a, folder_));
    // The route file that the --check cases read; the other cases leave it alone. Its single move
    // cannot reach a goal that is 6 moves away, yet the expected status is 2: losing the output
    // outweighs the verdict on the route.
    std::ofstream(folder_ / "trasa.txt", std::ios::binary) << "2 2\n3 2\n";
    // An empty output name makes the fixture close standard output, and any other name is opened
    // as it. In the pipe case a program killed by SIGPIPE would show up as 128 + 13 = 141, so the
    // expected 2 or 3 also proves that it outlived the failed write and could report it.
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
    // An open takes the lowest free descriptor, so with standard output closed the next file
    // opened could become descriptor 1, and text meant for standard output would land in it.
    const RunResult ran = run({kData + "/mapa-mala.txt", route.string()}, std::string());
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.errors, "Cesta nalezena, počet tahů: 6.\n");
    // An exact comparison, so stray text before or after the route would fail it too.
    EXPECT_EQ(contentOf(route), kSmallMapRoute);
}

TEST_F(CommandLine, RouteOverTheMapIsRefused) {
    const fs::path mapFile = folder_ / "mapa.txt";
    // The test works on a copy, so that a failure cannot overwrite the map the other tests read.
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    // The "." in the route's path makes the two names differ as text while they lead to the same
    // file, so comparing the arguments as strings would not be enough to refuse this.
    const RunResult ran = run({mapFile.string(), (folder_ / "." / "mapa.txt").string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.errors, std::string(kRouteIsMapMessage) + "\n");
    // The refusal has to come before the file is opened for writing, since opening it with
    // truncation would already have emptied the map.
    EXPECT_EQ(contentOf(mapFile), contentOf(kData + "/mapa-mala.txt"));
}

TEST_F(CommandLine, HelpAndVersion) {
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("trovanka-cesta [--png OBRÁZEK] [--force] MAPA [TRASA]"), std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find("trovanka-cesta --check MAPA TRASA"), std::string::npos) << help.output;
    // The spaces around the searched text tie it to the list of options; the bare "--force" also
    // stands in the usage line and would be found there even if it were not explained. The exit
    // statuses below are searched for in the same way.
    EXPECT_NE(help.output.find("  --force  "), std::string::npos) << "--force is not told";
    EXPECT_NE(help.output.find("  4  "), std::string::npos) << "the check's exit status is not told";
    EXPECT_NE(help.output.find("  5  soubor TRASA neobsahuje trasu"), std::string::npos)
        << "the refusal's exit status is not told";
    EXPECT_EQ(help.errors, "");

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared whole, so a new version number has to be entered here as well.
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

// The expected text is complete: one line with the mistake in Czech and in English, then the line
// that points to the help.
TEST_P(WrongArguments, TellTheMistakeAndWhereTheHelpIs) {
    const RunResult ran = run(GetParam().arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors,
              "trovanka-cesta: " + GetParam().mistake + "\nNápovědu vypíše: trovanka-cesta --help\n");
}

const std::string kMap = kData + "/mapa-mala.txt";

// An unknown option is named without its value, so "--rychle=ano" is reported as "--rychle". In
// CheckWithPng the word after --png is its value and not a file, which leaves the two files
// --check needs, so the clash of the options is the only mistake.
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
    // The picture comes in addition to the route, which still goes to standard output when no
    // route file is named.
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_TRUE(fs::is_regular_file(png));
}

TEST_F(CommandLine, OptionsMayFollowTheFiles) {
    const fs::path png = folder_ / "mapa.png";
    // Here the option comes after the map and its value is a word of its own, so the picture's
    // name must not be taken for the route file: the route is still expected on standard output.
    const RunResult ran = run({kData + "/mapa-mala.txt", "--png", png.string()});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
    EXPECT_TRUE(fs::is_regular_file(png));
}

TEST_F(CommandLine, DoubleDashEndsTheOptions) {
    const fs::path mapFile = folder_ / "--help";
    fs::copy_file(kData + "/mapa-mala.txt", mapFile);
    // The "--" must not be counted as a file itself; taken for the map, it would push the real map
    // into the route's place.
    const RunResult ran = run({"--", mapFile.string()});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, kSmallMapRoute);
}

}  // namespace
}  // namespace trovanka
