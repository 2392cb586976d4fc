// trovanka-cesta: finds a shortest route on a map file and writes it as a route file, draws the map with its
// route as a PNG picture, or checks a route file against the move rule.
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "files/CarefulWriter.h"
#include "files/ProcessSetUp.h"
#include "files/ReadFailure.h"
#include "map/MapLoader.h"
#include "picture/PngImage.h"
#include "picture/RoutePicture.h"
#include "platform/Canvas.h"
#include "platform/EInOutError.h"
#include "route/FindRoute.h"
#include "route/RouteFile.h"
#include "route/RouteReading.h"
#include "route/RouteRules.h"
#include "route/RouteTarget.h"
#include "runtime/FreedMemory.h"
#include "version.h"

namespace {

using namespace trovanka;
using namespace trovanka::cli;

constexpr const char* kPictureIsMapMessage = "Obrázek nebyl uložen: soubor obrázku je načtená mapa!";
constexpr const char* kNotARouteReason = "soubor neobsahuje trasu, nepřepíšu ho (přepíše --force)";
constexpr const char* kTooLargeReason = "mapa je větší než 255 x 255";
constexpr const char* kNoMemoryMessage = "trovanka-cesta: nedostatek paměti";
constexpr const char* kStandardOutput = "standardní výstup nelze zapsat: ";

// The map, read as the window reads it, and painted as the window paints it where a picture is asked for.
struct LoadedMap {
    Pole pole;
    std::optional<Canvas> canvas;  // the map picture; none where no picture is made
    LoadResult load{LoadOutcome::CannotOpen, {}};
};

// Reads `mapFile`, and paints it where `paint`; false (its message told) when it cannot be read or is
// refused. A picture takes a 255 x 255 raster to paint, which a route alone does not need.
bool loadMap(const std::string& mapFile, bool paint, LoadedMap& loaded) {
    try {
        if (paint) {
            std::int32_t sirka = 0;
            std::int32_t vyska = 0;
            loaded.load = trovanka::loadMap(
                mapFile, sirka, vyska, [&]() -> Canvas& { return loaded.canvas.emplace(kMaxSide, kMaxSide); },
                loaded.pole);
        } else {
            loaded.load = loadGrid(mapFile, loaded.pole);
        }
    } catch (const EInOutError& e) {
        tell(fileMessage(e.path(), readFailureReason(e.ErrorCode())));
        return false;
    }
    switch (loaded.load.outcome) {
        case LoadOutcome::Painted:
            return true;
        case LoadOutcome::CannotOpen:
            tell(fileMessage(mapFile, readFailureReason(loaded.load.errorCode)));
            return false;
        case LoadOutcome::TooLarge:
            tell(fileMessage(mapFile, kTooLargeReason));
            return false;
    }
    return false;
}

// Writes the picture of the map with `route` over it (none when empty) to `pictureFile`; false (told) on
// failure.
bool writePicture(const std::string& pictureFile, const LoadedMap& loaded, const std::vector<Cell>& route) {
    // A map is painted from its first row on, and it has one at least.
    const Canvas picture = routePicture(*loaded.canvas, loaded.load.pictureWidth, loaded.load.pictureHeight,
                                        route, loaded.pole.sirka(), loaded.pole.vyska());
    const EncodedPng png = encodePng(picture);
    if (!png.error.empty()) {
        tell(fileMessage(pictureFile, "obrázek nelze zakódovat jako PNG: " + png.error));
        return false;
    }
    try {
        writeFileCarefully(pictureFile, png.bytes, WriteOptions{.what = "Obrázek"});
    } catch (const EInOutError& e) {
        tell(fileMessage(pictureFile, writeReason(e)));
        return false;
    }
    return true;
}

int find(const Options& options) {
    const std::string& mapFile = options.files[0];
    const std::string* route = options.files.size() == 2 ? &options.files[1] : nullptr;
    LoadedMap loaded;
    if (!loadMap(mapFile, options.pictureFile.has_value(), loaded)) return kExitMapError;
    // Whatever would be refused is refused once the map is read, before anything is searched or
    // written.
    if (options.pictureFile && sameFile(*options.pictureFile, mapFile)) {
        tell(kPictureIsMapMessage);
        return kExitRouteError;
    }
    if (route && sameFile(*route, mapFile)) {
        tell(kRouteIsMapMessage);
        return kExitRouteError;
    }
    // A file that holds something else than a route would be lost; an empty file or a route is replaced.
    if (route && !options.force && routeTarget(*route) == RouteTarget::Other) {
        tell(fileMessage(*route, kNotARouteReason));
        return kExitNotARoute;
    }

    const RouteResult result = findRoute(loaded.pole);
    const bool found = result.outcome == RouteOutcome::Found;
    // A map without a route still gets its picture, without a route on it.
    if (options.pictureFile &&
        !writePicture(*options.pictureFile, loaded, found ? result.route : std::vector<Cell>{}))
        return kExitRouteError;
    if (!found) {
        // A grid left empty by a load has no start either.
        tell(result.outcome == RouteOutcome::NoRoute ? kNoRouteMessage : kNoStartMessage);
        return kExitNoRoute;
    }

    if (route) {
        try {
            writeRouteFile(*route, result.route);
        } catch (const EInOutError& e) {
            tell(fileMessage(*route, writeReason(e)));
            return kExitRouteError;
        }
    } else if (const int error = writeStandardOutput(routeText(result.route))) {
        tell(programMessage(kStandardOutput + outputFailureReason(error)));
        return kExitRouteError;
    }
    tell(routeMessage(result));
    return kExitFound;
}

// Writes the check's verdict to standard output; the status `status`, or kExitMapError (told) when it
// cannot be written.
int verdictOut(const std::string& line, int status) {
    if (const int error = writeStandardOutput(line + "\n")) {
        tell(programMessage(kStandardOutput + outputFailureReason(error)));
        return kExitMapError;
    }
    return status;
}

int check(const std::string& mapFile, const std::string& file) {
    LoadedMap loaded;
    if (!loadMap(mapFile, false, loaded)) return kExitMapError;
    const std::optional<Cell> start = findStart(loaded.pole);
    // Without a start every route is checked against (0, 0), which no map has, and it is read to its end
    // all the same, so that a file that is no route is told as such.
    RouteChecker checker(loaded.pole, start.value_or(Cell{0, 0}));
    std::size_t badLine = 0;
    try {
        badLine = readRoutePositions(file, [&](Cell p) { checker.add(p); });
    } catch (const EInOutError& e) {
        tell(fileMessage(file, readFailureReason(e.ErrorCode())));
        return kExitMapError;
    }
    if (badLine != 0) {
        tell(fileMessage(file, "řádek " + std::to_string(badLine) + " není „sloupec řádek“"));
        return kExitMapError;
    }

    if (!start) return verdictOut(kNoStartMessage, kExitInvalidRoute);
    const RouteVerdict verdict = checker.verdict();
    if (verdict.broken != RouteBreak::None) return verdictOut(brokenRule(verdict, *start), kExitInvalidRoute);
    // A valid route reaches a goal, so a shortest one exists.
    const RouteResult shortest = findRoute(loaded.pole);
    return verdictOut("Trasa je platná: " + movesText(static_cast<long long>(checker.count()) - 1) +
                          ", nejkratší trasa má " + movesText(shortest.moveCount()) + ".",
                      kExitFound);
}

// Writes the help or the version; 0, or kExitMapError (told) when standard output cannot take it.
int printOut(const std::string& text) {
    if (const int error = writeStandardOutput(text)) {
        tell(programMessage(kStandardOutput + outputFailureReason(error)));
        return kExitMapError;
    }
    return 0;
}

int run(int argc, char** argv) {
    const Parsed parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        tell(programMessage(parsed.mistake));
        tell(kHelpPointer);
        return kExitMapError;
    }
    const Options& options = *parsed.options;
    switch (options.command) {
        case Command::Help:
            return printOut(kUsage);
        case Command::Version:
            return printOut(std::string("trovanka-cesta ") + TROVANKA_VERSION + "\n");
        case Command::Check:
            return check(options.files[0], options.files[1]);
        case Command::Find:
            return find(options);
    }
    return kExitMapError;
}

}  // namespace

int main(int argc, char** argv) {
    reserveStandardStreams();
    prepareProcessForWriting();
    try {
        // The maps are searched one after another.
        keepFreedMemory();
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        tell(kNoMemoryMessage);
    } catch (const std::exception& e) {
        tell(programMessage(e.what()));
    }
    return kExitMapError;
}
