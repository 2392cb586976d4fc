// Loading a map file: open it, measure its width and then its height, each pass stopping as soon as the
// map is known to be too large, refuse it then, otherwise paint it into the map picture and fill the
// search grid in a third pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "map/Pole.h"
#include "platform/Canvas.h"
#include "platform/TextFile.h"

namespace trovanka {

// The window's texts for the two refusals.
inline constexpr const char* kReadErrorMessage = "Vyskytla se chyba při čtení souboru!";
inline constexpr const char* kTooLargeMessage = "Chybné rozměry (Větší než 255x255)!";
inline constexpr int kMaxSide = 255;
// The error of a map file replaced or written to between the reading passes, or while it was painted.
inline constexpr const char* kMapChangedMessage = "Soubor mapy se během načítání změnil";

enum class LoadOutcome {
    CannotOpen,  // the file could not be opened (or is no regular file); nothing changed
    TooLarge,    // wider or higher than kMaxSide; nothing painted, grid emptied
    Painted,     // read whole and painted (where a canvas was given); the grid holds the map
};

struct LoadResult {
    LoadOutcome outcome;
    // The message to show the user, empty after a painting.
    std::string message;
    // The area the painted cells cover (sirka * krokx, vyska * kroky); set only after a painting.
    int pictureWidth = 0;
    int pictureHeight = 0;
    // Why the file could not be opened (an errno value); set only for CannotOpen.
    int errorCode = 0;
};

// Loads the map file `path` (a name in the system's bytes): measures it into `sirka` (width) and `vyska`
// (height), paints every cell into the canvas that `canvas()` returns (asked for only when painting
// starts; an empty `canvas` paints nothing), and fills `pole` with the map. The width pass comes first and
// stops at kMaxSide + 1 bytes; a map too wide is refused with `vyska` 0, its lines never counted. The height
// pass stops at kMaxSide + 1 lines. A failure after the file was opened throws EInOutError, with `sirka` and
// `vyska` holding the counts reached (`vyska` 0 during the width pass) and `pole` empty; the file is closed
// on every path. Each pass reads the file the first opened, unchanged (FileIdentity, where the file
// operations give one): another file by that name, or the file written to, throws EInOutError with
// kMapChangedMessage.
LoadResult loadMap(const std::string& path, std::int32_t& sirka, std::int32_t& vyska,
                   const std::function<Canvas&()>& canvas, Pole& pole);

// The same load with the file operations of `fileOps`, opened once for each of the three passes.
LoadResult loadMap(const std::string& path, std::int32_t& sirka, std::int32_t& vyska,
                   const std::function<Canvas&()>& canvas, Pole& pole, FileOps& fileOps);

// Loads the map file `path` into `pole` as loadMap() does, with the same passes and checks, but paints
// nothing: for callers that need the grid alone. Throws EInOutError as loadMap() does.
LoadResult loadGrid(const std::string& path, Pole& pole);

}  // namespace trovanka
