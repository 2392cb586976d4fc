// trovanka-cesta MAP [ROUTE]: finds a shortest route on a map file and writes it as a route file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "map/MapLoader.h"
#include "platform/Canvas.h"
#include "platform/EInOutError.h"
#include "search/NajdiCestu.h"
#include "search/SouborTrasy.h"
#include "version.h"

namespace {

using namespace trovanka;

// Exit statuses.
constexpr int kNalezena = 0;
constexpr int kBezCesty = 1;    // no start or no route
constexpr int kChybaMapy = 2;   // the map cannot be read or is refused; wrong arguments
constexpr int kChybaTrasy = 3;  // the route cannot be written

constexpr const char* kPouziti =
    "Použití: trovanka-cesta MAPA [TRASA]\n"
    "Usage:   trovanka-cesta MAP [ROUTE]\n"
    "\n"
    "Najde nejkratší cestu ze startu do cíle na mapě MAPA a zapíše ji do souboru TRASA\n"
    "(bez něj na standardní výstup): jeden řádek \"sloupec řádek\" na každou pozici.\n"
    "Finds a shortest route from the start to a goal on MAP and writes it to ROUTE\n"
    "(or to standard output): one line \"column row\" per position.\n"
    "\n"
    "Návratový kód / exit status:\n"
    "  0  cesta nalezena / route found\n"
    "  1  na mapě není start nebo cesta neexistuje / no start or no route\n"
    "  2  mapu nelze načíst nebo chybné argumenty / map not readable or wrong arguments\n"
    "  3  trasu nelze zapsat / route not written\n"
    "\n"
    "  --help     tato nápověda / this help\n"
    "  --version  verze programu / program version\n";

void zprava(const std::string& text) {
    std::cerr << text << '\n';
}

int spust(const std::string& mapa, const std::string* trasa) {
    Pole pole;
    try {
        Canvas platno(kMaxRozmer, kMaxRozmer);
        std::int32_t sirka = 0;
        std::int32_t vyska = 0;
        const Nacteni nacteni = nactiMapu(
            mapa, sirka, vyska, [&]() -> Canvas& { return platno; }, pole);
        if (nacteni.vysledek != VysledekNacteni::Namalovano) {
            zprava(nacteni.zprava);
            return kChybaMapy;
        }
    } catch (const EInOutError& e) {
        zprava(e.path() + ": " + e.what());
        return kChybaMapy;
    } catch (const std::exception& e) {
        zprava(mapa + ": " + e.what());
        return kChybaMapy;
    }

    const Cesta cesta = najdiCestu(pole);
    if (cesta.vysledek != VysledekCesty::Nalezena) {
        // A grid left empty by a load has no start either.
        zprava(cesta.vysledek == VysledekCesty::BezCesty ? kZpravaBezCesty : kZpravaBezStartu);
        return kBezCesty;
    }

    if (trasa) {
        if (stejnySoubor(*trasa, mapa)) {
            zprava(kZpravaTrasaJeMapa);
            return kChybaTrasy;
        }
        try {
            ulozTrasu(*trasa, cesta.trasa);
        } catch (const std::exception& e) {
            zprava(e.what());
            return kChybaTrasy;
        }
    } else {
        const std::string text = textTrasy(cesta.trasa);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            zprava("Trasu nelze zapsat na standardní výstup: " + duvodChybyZapisu(errno));
            return kChybaTrasy;
        }
    }
    zprava(zpravaCesty(cesta));
    return kNalezena;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> soubory;
    bool jenSoubory = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!jenSoubory && arg == "--") {
            jenSoubory = true;
        } else if (!jenSoubory && (arg == "--help" || arg == "-h")) {
            std::cout << kPouziti;
            return 0;
        } else if (!jenSoubory && arg == "--version") {
            std::cout << "trovanka-cesta " << TROVANKA_VERSION << '\n';
            return 0;
        } else if (!jenSoubory && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "trovanka-cesta: neznámá volba / unknown option: " << arg << "\n\n" << kPouziti;
            return kChybaMapy;
        } else {
            soubory.push_back(arg);
        }
    }
    if (soubory.empty() || soubory.size() > 2) {
        std::cerr << kPouziti;
        return kChybaMapy;
    }
    return spust(soubory[0], soubory.size() == 2 ? &soubory[1] : nullptr);
}
