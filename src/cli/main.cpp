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

#include "map/MapLoader.h"
#include "picture/RoutePicture.h"
#include "platform/Canvas.h"
#include "platform/EInOutError.h"
#include "search/FindRoute.h"
#include "search/RouteFile.h"
#include "search/RouteReading.h"
#include "search/RouteRules.h"
#include "version.h"

namespace {

using namespace trovanka;

// Exit statuses.
constexpr int kNalezena = 0;    // also: the checked route is valid
constexpr int kBezCesty = 1;    // no start or no route
constexpr int kChybaMapy = 2;   // the map or the route to check cannot be read or is refused; wrong arguments
constexpr int kChybaTrasy = 3;  // the route or the picture cannot be written
constexpr int kNeplatnaTrasa = 4;  // the checked route breaks the move rule or stops short of a goal

constexpr const char* kPouziti =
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
constexpr const char* kZpravaObrazekJeMapa = "Obrázek nebyl uložen: soubor obrázku je načtená mapa!";
constexpr const char* kObrazekNelzeUlozit = "Obrázek nelze uložit do souboru „";
constexpr const char* kTrasuNelzePrecist = "Soubor trasy nelze přečíst: ";
constexpr const char* kTrasaPrazdna = "Soubor trasy je prázdný.";

void zprava(const std::string& text) {
    std::cerr << text << '\n';
}

// "(x, y)"
std::string misto(const Cell& p) {
    std::string text = "(";
    text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
    return text;
}

// A number of moves with the Czech plural: 1 tah, 2 tahy, 5 tahů.
std::string tahu(int n) {
    const char* slovo = n == 1 ? " tah" : (n >= 2 && n <= 4 ? " tahy" : " tahů");
    return std::to_string(n) + slovo;
}

// Why a file could not be read, in words.
std::string duvodChybyCteni(int kod) {
    switch (kod) {
        case ENOENT:
            return "soubor neexistuje";
        case EISDIR:
            return "je to složka";
        case EACCES:
        case EPERM:
            return "přístup odepřen";
        default:
            return ioErrorText(kod);
    }
}

// The map, read and painted as the window does it.
struct NactenaMapa {
    Pole pole;
    Canvas canvas{kMaxSide, kMaxSide};
    LoadResult load{LoadOutcome::CannotOpen, {}};
};

// Reads `mapa`; false (its message told) when it cannot be read or is refused.
bool loadMap(const std::string& mapa, NactenaMapa& nactena) {
    try {
        std::int32_t sirka = 0;
        std::int32_t vyska = 0;
        nactena.load = trovanka::loadMap(
            mapa, sirka, vyska, [&]() -> Canvas& { return nactena.canvas; }, nactena.pole);
        if (nactena.load.outcome == LoadOutcome::Painted) return true;
        zprava(nactena.load.message);
    } catch (const EInOutError& e) {
        zprava(e.path() + ": " + e.what());
    } catch (const std::exception& e) {
        zprava(mapa + ": " + e.what());
    }
    return false;
}

// Writes `bytes` to `path` whole: a plain file through a temporary file renamed over it, a device or a pipe
// by writing into it. The reason in words when it fails.
std::optional<std::string> zapisSoubor(const std::string& path, const QByteArray& bytes) {
    const QString nazev = QFile::decodeName(path.c_str());
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return writeFailureReason(EISDIR);
        QFile zarizeni(nazev);
        errno = 0;
        if (zarizeni.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
            zarizeni.write(bytes) == bytes.size())
            return std::nullopt;
        const int kod = errno;
        return kod != 0 ? writeFailureReason(kod) : zarizeni.errorString().toStdString();
    }
    QSaveFile soubor(nazev);
    errno = 0;
    if (soubor.open(QIODevice::WriteOnly) && soubor.write(bytes) == bytes.size() && soubor.commit())
        return std::nullopt;
    const int kod = errno;
    return kod != 0 ? writeFailureReason(kod) : soubor.errorString().toStdString();
}

// Writes the picture of the map with `route` over it (none when empty) to `obrazek`; false (told) on failure.
bool ulozObrazek(const std::string& obrazek, const std::string& mapa, const NactenaMapa& nactena,
                 const std::vector<Cell>& route) {
    if (sameFile(obrazek, mapa)) {
        zprava(kZpravaObrazekJeMapa);
        return false;
    }
    const QImage picture = routePicture(nactena.canvas, nactena.load.pictureWidth, nactena.load.pictureHeight,
                                        route, nactena.pole.sirka(), nactena.pole.vyska());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        zprava(std::string(kObrazekNelzeUlozit) + obrazek + "“: PNG");
        return false;
    }
    if (const std::optional<std::string> duvod = zapisSoubor(obrazek, png)) {
        zprava(std::string(kObrazekNelzeUlozit) + obrazek + "“: " + *duvod);
        return false;
    }
    return true;
}

int najdi(const std::string& mapa, const std::string* route, const std::string* obrazek) {
    NactenaMapa nactena;
    if (!loadMap(mapa, nactena)) return kChybaMapy;

    const RouteResult result = findRoute(nactena.pole);
    const bool nalezena = result.outcome == RouteOutcome::Found;
    // A map without a route still gets its picture, without a route on it.
    if (obrazek && !ulozObrazek(*obrazek, mapa, nactena, nalezena ? result.route : std::vector<Cell>{}))
        return kChybaTrasy;
    if (!nalezena) {
        // A grid left empty by a load has no start either.
        zprava(result.outcome == RouteOutcome::NoRoute ? kNoRouteMessage : kNoStartMessage);
        return kBezCesty;
    }

    if (route) {
        if (sameFile(*route, mapa)) {
            zprava(kRouteIsMapMessage);
            return kChybaTrasy;
        }
        try {
            writeRouteFile(*route, result.route);
        } catch (const std::exception& e) {
            zprava(e.what());
            return kChybaTrasy;
        }
    } else {
        const std::string text = routeText(result.route);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            zprava("Trasu nelze zapsat na standardní výstup: " + writeFailureReason(errno));
            return kChybaTrasy;
        }
    }
    zprava(routeMessage(result));
    return kNalezena;
}

// What the check says of a route that breaks a rule; lines are numbered from 1, as in the route file.
std::string porusenePravidlo(const RouteVerdict& verdikt, const std::vector<Cell>& route, Cell start) {
    const std::string radek = "Řádek " + std::to_string(verdikt.at + 1) + ": ";
    const std::string kde = verdikt.broken == RouteBreak::Empty ? std::string() : misto(route[verdikt.at]);
    switch (verdikt.broken) {
        case RouteBreak::None:
            return "";
        case RouteBreak::Empty:
            return kTrasaPrazdna;
        case RouteBreak::NotFromStart:
            return radek + "trasa nezačíná na startu " + misto(start) + ", ale na " + kde + ".";
        case RouteBreak::ChangeTooLarge:
            return radek + "změna rychlosti o " + misto({verdikt.changeX, verdikt.changeY}) + ".";
        case RouteBreak::NoChange:
            return radek + "rychlost se nezměnila.";
        case RouteBreak::OffMap:
            return radek + "tah mimo mapu na " + kde + ".";
        case RouteBreak::OnWall:
            return radek + "tah na „X“ na " + kde + ".";
        case RouteBreak::GoalBeforeEnd:
            return radek + "trasa je v cíli na " + kde + ", ale pokračuje.";
        case RouteBreak::EndsShortOfGoal:
            return radek + "trasa končí na " + kde + ", ne v cíli.";
    }
    return "";
}

int zkontroluj(const std::string& mapa, const std::string& soubor) {
    NactenaMapa nactena;
    if (!loadMap(mapa, nactena)) return kChybaMapy;
    ReadRoute precteno;
    try {
        precteno = readRouteFile(soubor);
    } catch (const EInOutError& e) {
        zprava(std::string(kTrasuNelzePrecist) + duvodChybyCteni(e.ErrorCode()) + ".");
        return kChybaMapy;
    }
    if (precteno.badLine != 0) {
        zprava(std::string(kTrasuNelzePrecist) + "řádek " + std::to_string(precteno.badLine) +
               " není „sloupec řádek“.");
        return kChybaMapy;
    }

    const std::optional<Cell> start = findStart(nactena.pole);
    if (!start) {
        std::cout << kNoStartMessage << '\n';
        return kNeplatnaTrasa;
    }
    const RouteVerdict verdikt = checkRoute(nactena.pole, *start, precteno.route);
    if (verdikt.broken != RouteBreak::None) {
        std::cout << porusenePravidlo(verdikt, precteno.route, *start) << '\n';
        return kNeplatnaTrasa;
    }
    // A valid route reaches a goal, so a shortest one exists.
    const RouteResult nejkratsi = findRoute(nactena.pole);
    std::cout << "Trasa je platná: " << tahu(int(precteno.route.size()) - 1) << ", nejkratší trasa má "
              << tahu(nejkratsi.moveCount()) << ".\n";
    return kNalezena;
}

int chybneArgumenty(const std::string& proc) {
    std::cerr << "trovanka-cesta: " << proc << "\n\n" << kPouziti;
    return kChybaMapy;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> soubory;
    std::optional<std::string> obrazek;
    bool kontrola = false;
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
        } else if (!jenSoubory && arg == "--png") {
            if (i + 1 >= argc)
                return chybneArgumenty("--png potřebuje jméno obrázku / --png needs a file name");
            obrazek = argv[++i];
        } else if (!jenSoubory && arg == "--check") {
            kontrola = true;
        } else if (!jenSoubory && arg.size() > 1 && arg[0] == '-') {
            return chybneArgumenty("neznámá volba / unknown option: " + arg);
        } else {
            soubory.push_back(arg);
        }
    }
    if (kontrola) {
        if (obrazek)
            return chybneArgumenty("--check a --png nejdou spolu / --check and --png go not together");
        if (soubory.size() != 2)
            return chybneArgumenty("--check potřebuje MAPU a TRASU / --check needs MAP and ROUTE");
        return zkontroluj(soubory[0], soubory[1]);
    }
    if (soubory.empty() || soubory.size() > 2) {
        std::cerr << kPouziti;
        return kChybaMapy;
    }
    return najdi(soubory[0], soubory.size() == 2 ? &soubory[1] : nullptr, obrazek ? &*obrazek : nullptr);
}
