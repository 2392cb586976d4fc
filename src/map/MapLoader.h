// Loading a map file: open it, measure it in two passes, refuse it when too large, otherwise paint it
// into the map picture and fill the search grid in a third pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Canvas.h"
#include "platform/TextFile.h"
#include "search/Pole.h"

namespace trovanka {

// The window's texts for the two refusals.
inline constexpr const char* kZpravaChybaCteni = "Vyskytla se chyba při čtení souboru!";
inline constexpr const char* kZpravaChybneRozmery = "Chybné rozměry (Větší než 255x255)!";
inline constexpr int kMaxRozmer = 255;

enum class VysledekNacteni {
    NelzeOtevrit,   // the file could not be opened (or is no regular file); nothing changed
    ChybneRozmery,  // measured wider or higher than kMaxRozmer; nothing painted, grid emptied
    Namalovano,     // painted; the grid holds the map
};

struct Nacteni {
    VysledekNacteni vysledek;
    // The message to show the user, empty after a painting.
    std::string zprava;
    // The area the painted cells cover (sirka * krokx, vyska * kroky); set only after a painting.
    int sirkaObrazu = 0;
    int vyskaObrazu = 0;
};

// Loads the map file `path` (a name in the system's bytes): measures it into `sirka` (width) and `vyska`
// (height) as each pass goes, paints every cell into the canvas that `platno()` returns (asked for only
// when painting starts), and fills `pole` with the map. A failure after the file was opened throws
// EInOutError, with `sirka` and `vyska` holding the counts reached and `pole` empty; the file is closed
// on every path.
Nacteni nactiMapu(const std::string& path, std::int32_t& sirka, std::int32_t& vyska,
                  const std::function<Canvas&()>& platno, Pole& pole);

// The same load with the file operations of `soubory`, opened once for each of the three passes.
Nacteni nactiMapu(const std::string& path, std::int32_t& sirka, std::int32_t& vyska,
                  const std::function<Canvas&()>& platno, Pole& pole, FileOps& soubory);

}  // namespace trovanka
