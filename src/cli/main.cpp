// trovanka-cesta: finds a shortest route on a map file and writes it as a route file, draws the map with its
// route as a PNG picture, or checks a route file against the move rule.
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files/ProcessSetUp.h"
#include "map/MapLoader.h"
#include "picture/RoutePicture.h"
#include "platform/Canvas.h"
#include "platform/EInOutError.h"
#include "route/FindRoute.h"
#include "runtime/FreedMemory.h"
#include "route/RouteFile.h"
#include "route/RouteReading.h"
#include "route/RouteRules.h"
#include "version.h"

namespace {

using namespace trovanka;

// Exit statuses.
constexpr int kExitFound = 0;    // also: the checked route is valid
constexpr int kExitNoRoute = 1;  // no start or no route
constexpr int kExitMapError =
    2;  // the map or the route to check cannot be read or is refused; wrong arguments
constexpr int kExitRouteError = 3;    // the route or the picture cannot be written
constexpr int kExitInvalidRoute = 4;  // the checked route breaks the move rule or stops short of a goal

constexpr const char* kUsage =
    "Použití: trovanka-cesta [--png OBRÁZEK] MAPA [TRASA]\n"
    "         trovanka-cesta --check MAPA TRASA\n"
    "Usage:   trovanka-cesta [--png PICTURE] MAP [ROUTE]\n"
    "         trovanka-cesta --check MAP ROUTE\n"
    "\n"
    "Najde nejkratší cestu ze startu do cíle na mapě MAPA a zapíše ji do souboru TRASA\n"
    "(bez něj na standardní výstup): jeden řádek \"sloupec řádek\" na každou pozici.\n"
    "Finds a shortest route from the start to a goal on MAP and writes it to ROUTE\n"
    "(or to standard output): one line \"column row\" per position.\n"
    "\n"
    "  --png OBRÁZEK  také uloží obrázek mapy s cestou jako PNG, jak ho ukazuje okno\n"
    "                 also writes the picture of the map with the route as PNG, as the window shows it\n"
    "  --check        přečte TRASU a řekne, zda dodržuje pravidla tahu ze startu do cíle\n"
    "                 reads ROUTE and says whether it keeps the move rule from the start to a goal\n"
    "  --help         tato nápověda / this help\n"
    "  --version      verze programu / program version\n"
    "\n"
    "Návratový kód / exit status:\n"
    "  0  cesta nalezena, zkontrolovaná trasa je platná / route found, checked route valid\n"
    "  1  na mapě není start nebo cesta neexistuje / no start or no route\n"
    "  2  mapu nebo trasu nelze načíst, chybné argumenty / map or route not readable, wrong arguments\n"
    "  3  trasu nebo obrázek nelze zapsat / route or picture not written\n"
    "  4  zkontrolovaná trasa porušuje pravidla / the checked route breaks the rules\n";

// The texts of the picture and of the route check.
constexpr const char* kPictureIsMapMessage = "Obrázek nebyl uložen: soubor obrázku je načtená mapa!";
constexpr const char* kPictureNotSaved = "Obrázek nelze uložit do souboru „";
constexpr const char* kRouteUnreadable = "Soubor trasy nelze přečíst: ";
constexpr const char* kRouteEmpty = "Soubor trasy je prázdný.";

void tell(const std::string& text) {
    std::cerr << text << '\n';
}

// "(x, y)"
std::string place(const Cell& p) {
    std::string text = "(";
    text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
    return text;
}

// A number of moves with the Czech plural: 1 tah, 2 tahy, 5 tahů.
std::string movesText(int n) {
    const char* word = n == 1 ? " tah" : (n >= 2 && n <= 4 ? " tahy" : " tahů");
    return std::to_string(n) + word;
}

// Why a file could not be read, in words.
std::string readFailureReason(int code) {
    switch (code) {
        case ENOENT:
            return "soubor neexistuje";
        case EISDIR:
            return "je to složka";
        case EACCES:
        case EPERM:
            return "přístup odepřen";
        default:
            return ioErrorText(code);
    }
}

// The map, read and painted as the window does it.
struct LoadedMap {
    Pole pole;
    Canvas canvas{kMaxSide, kMaxSide};
    LoadResult load{LoadOutcome::CannotOpen, {}};
};

// Reads `mapFile`; false (its message told) when it cannot be read or is refused.
bool loadMap(const std::string& mapFile, LoadedMap& loaded) {
    try {
        std::int32_t sirka = 0;
        std::int32_t vyska = 0;
        loaded.load = trovanka::loadMap(
            mapFile, sirka, vyska, [&]() -> Canvas& { return loaded.canvas; }, loaded.pole);
        if (loaded.load.outcome == LoadOutcome::Painted) return true;
        tell(loaded.load.message);
    } catch (const EInOutError& e) {
        tell(e.path() + ": " + e.what());
    } catch (const std::exception& e) {
        tell(mapFile + ": " + e.what());
    }
    return false;
}

// Writes `bytes` to `path` whole: a plain file through a temporary file renamed over it, a device or a pipe
// by writing into it. The reason in words when it fails.
std::optional<std::string> writeFile(const std::string& path, const QByteArray& bytes) {
    const QString name = QFile::decodeName(path.c_str());
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return writeFailureReason(EISDIR);
        QFile device(name);
        errno = 0;
        if (device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && device.write(bytes) == bytes.size())
            return std::nullopt;
        const int code = errno;
        return code != 0 ? writeFailureReason(code) : device.errorString().toStdString();
    }
    QSaveFile file(name);
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    const int code = errno;
    return code != 0 ? writeFailureReason(code) : file.errorString().toStdString();
}

// Writes the picture of the map with `route` over it (none when empty) to `pictureFile`; false (told) on
// failure.
bool writePicture(const std::string& pictureFile, const std::string& mapFile, const LoadedMap& loaded,
                  const std::vector<Cell>& route) {
    if (sameFile(pictureFile, mapFile)) {
        tell(kPictureIsMapMessage);
        return false;
    }
    const QImage picture = routePicture(loaded.canvas, loaded.load.pictureWidth, loaded.load.pictureHeight,
                                        route, loaded.pole.sirka(), loaded.pole.vyska());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        tell(std::string(kPictureNotSaved) + pictureFile + "“: PNG");
        return false;
    }
    if (const std::optional<std::string> reason = writeFile(pictureFile, png)) {
        tell(std::string(kPictureNotSaved) + pictureFile + "“: " + *reason);
        return false;
    }
    return true;
}

int find(const std::string& mapFile, const std::string* route, const std::string* pictureFile) {
    LoadedMap loaded;
    if (!loadMap(mapFile, loaded)) return kExitMapError;

    const RouteResult result = findRoute(loaded.pole);
    const bool found = result.outcome == RouteOutcome::Found;
    // A map without a route still gets its picture, without a route on it.
    if (pictureFile &&
        !writePicture(*pictureFile, mapFile, loaded, found ? result.route : std::vector<Cell>{}))
        return kExitRouteError;
    if (!found) {
        // A grid left empty by a load has no start either.
        tell(result.outcome == RouteOutcome::NoRoute ? kNoRouteMessage : kNoStartMessage);
        return kExitNoRoute;
    }

    if (route) {
        if (sameFile(*route, mapFile)) {
            tell(kRouteIsMapMessage);
            return kExitRouteError;
        }
        try {
            writeRouteFile(*route, result.route);
        } catch (const std::exception& e) {
            tell(e.what());
            return kExitRouteError;
        }
    } else {
        const std::string text = routeText(result.route);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            tell("Trasu nelze zapsat na standardní výstup: " + writeFailureReason(errno));
            return kExitRouteError;
        }
    }
    tell(routeMessage(result));
    return kExitFound;
}

// What the check says of a route that breaks a rule; lines are numbered from 1, as in the route file.
std::string brokenRule(const RouteVerdict& verdict, const std::vector<Cell>& route, Cell start) {
    const std::string linePrefix = "Řádek " + std::to_string(verdict.at + 1) + ": ";
    const std::string where = verdict.broken == RouteBreak::Empty ? std::string() : place(route[verdict.at]);
    switch (verdict.broken) {
        case RouteBreak::None:
            return "";
        case RouteBreak::Empty:
            return kRouteEmpty;
        case RouteBreak::NotFromStart:
            return linePrefix + "trasa nezačíná na startu " + place(start) + ", ale na " + where + ".";
        case RouteBreak::ChangeTooLarge:
            return linePrefix + "změna rychlosti o " + place({verdict.changeX, verdict.changeY}) + ".";
        case RouteBreak::NoChange:
            return linePrefix + "rychlost se nezměnila.";
        case RouteBreak::OffMap:
            return linePrefix + "tah mimo mapu na " + where + ".";
        case RouteBreak::OnWall:
            return linePrefix + "tah na „X“ na " + where + ".";
        case RouteBreak::GoalBeforeEnd:
            return linePrefix + "trasa je v cíli na " + where + ", ale pokračuje.";
        case RouteBreak::EndsShortOfGoal:
            return linePrefix + "trasa končí na " + where + ", ne v cíli.";
    }
    return "";
}

int check(const std::string& mapFile, const std::string& file) {
    LoadedMap loaded;
    if (!loadMap(mapFile, loaded)) return kExitMapError;
    ReadRoute readBack;
    try {
        readBack = readRouteFile(file);
    } catch (const EInOutError& e) {
        tell(std::string(kRouteUnreadable) + readFailureReason(e.ErrorCode()) + ".");
        return kExitMapError;
    }
    if (readBack.badLine != 0) {
        tell(std::string(kRouteUnreadable) + "řádek " + std::to_string(readBack.badLine) +
             " není „sloupec řádek“.");
        return kExitMapError;
    }

    const std::optional<Cell> start = findStart(loaded.pole);
    if (!start) {
        std::cout << kNoStartMessage << '\n';
        return kExitInvalidRoute;
    }
    const RouteVerdict verdict = checkRoute(loaded.pole, *start, readBack.route);
    if (verdict.broken != RouteBreak::None) {
        std::cout << brokenRule(verdict, readBack.route, *start) << '\n';
        return kExitInvalidRoute;
    }
    // A valid route reaches a goal, so a shortest one exists.
    const RouteResult shortest = findRoute(loaded.pole);
    std::cout << "Trasa je platná: " << movesText(int(readBack.route.size()) - 1) << ", nejkratší trasa má "
              << movesText(shortest.moveCount()) << ".\n";
    return kExitFound;
}

int wrongArguments(const std::string& proc) {
    std::cerr << "trovanka-cesta: " << proc << "\n\n" << kUsage;
    return kExitMapError;
}

}  // namespace

int main(int argc, char** argv) {
    prepareProcessForWriting();
    // The maps are searched one after another.
    keepFreedMemory();
    std::vector<std::string> files;
    std::optional<std::string> pictureFile;
    bool checking = false;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!onlyFiles && arg == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && (arg == "--help" || arg == "-h")) {
            std::cout << kUsage;
            return 0;
        } else if (!onlyFiles && arg == "--version") {
            std::cout << "trovanka-cesta " << TROVANKA_VERSION << '\n';
            return 0;
        } else if (!onlyFiles && arg == "--png") {
            if (i + 1 >= argc)
                return wrongArguments("--png potřebuje jméno obrázku / --png needs a file name");
            pictureFile = argv[++i];
        } else if (!onlyFiles && arg == "--check") {
            checking = true;
        } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            return wrongArguments("neznámá volba / unknown option: " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (checking) {
        if (pictureFile)
            return wrongArguments("--check a --png nejdou spolu / --check and --png go not together");
        if (files.size() != 2)
            return wrongArguments("--check potřebuje MAPU a TRASU / --check needs MAP and ROUTE");
        return check(files[0], files[1]);
    }
    if (files.empty() || files.size() > 2) {
        std::cerr << kUsage;
        return kExitMapError;
    }
    return find(files[0], files.size() == 2 ? &files[1] : nullptr, pictureFile ? &*pictureFile : nullptr);
}
