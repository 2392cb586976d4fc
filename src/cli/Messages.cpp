/*
 * Builds the command line's texts as plain strings and prints nothing itself. File messages pass
 * through one function that puts the program's name in front, so their form is set in one place.
 * The reason for a failed write is cut out of the error's own text where possible, and the verdict
 * on a checked route becomes one Czech sentence, with its line number where a line is at fault.
 * Nothing here keeps state between calls.
 */
#include "cli/Messages.h"

#include "files/CarefulWriter.h"

namespace trovanka::cli {

// The header's extern declaration gives this constant external linkage; without it, a const at
// namespace scope would be local to this file. The statuses listed at the end must match the
// constants in ExitStatus.h.
const char* const kUsage =
    "Použití: trovanka-cesta [--png OBRÁZEK] [--force] MAPA [TRASA]\n"
    "         trovanka-cesta --check MAPA TRASA\n"
    "Usage:   trovanka-cesta [--png PICTURE] [--force] MAP [ROUTE]\n"
    "         trovanka-cesta --check MAP ROUTE\n"
    "\n"
    "Najde nejkratší cestu ze startu do cíle na mapě MAPA a zapíše ji do souboru TRASA\n"
    "(bez něj na standardní výstup): jeden řádek \"sloupec řádek\" na každou pozici.\n"
    "Finds a shortest route from the start to a goal on MAP and writes it to ROUTE\n"
    "(or to standard output): one line \"column row\" per position.\n"
    "\n"
    "  --png OBRÁZEK  také uloží obrázek mapy s cestou jako PNG, jak ho ukazuje okno\n"
    "                 also writes the picture of the map with the route as PNG, as the window shows it\n"
    "  --force        přepíše i soubor TRASA, který neobsahuje trasu\n"
    "                 replaces ROUTE even when it holds something else than a route\n"
    "  --check        přečte TRASU a řekne, zda dodržuje pravidla tahu ze startu do cíle\n"
    "                 reads ROUTE and says whether it keeps the move rule from the start to a goal\n"
    "  --help         tato nápověda / this help\n"
    "  --version      verze programu / program version\n"
    "\n"
    "Návratový kód / exit status:\n"
    "  0  cesta nalezena, zkontrolovaná trasa je platná / route found, checked route valid\n"
    "  1  na mapě není start nebo cesta neexistuje / no start or no route\n"
    "  2  mapu nebo trasu nelze načíst, chybné argumenty, nedostatek paměti, výstup nelze zapsat\n"
    "     map or route not readable, wrong arguments, out of memory, output not written\n"
    "  3  trasu nebo obrázek nelze zapsat / route or picture not written\n"
    "  4  zkontrolovaná trasa porušuje pravidla / the checked route breaks the rules\n"
    "  5  soubor TRASA neobsahuje trasu, nepřepsán / ROUTE holds no route, kept\n";

std::string programMessage(const std::string& text) {
    return "trovanka-cesta: " + text;
}

std::string fileMessage(const std::string& file, const std::string& reason) {
    return programMessage(file + ": " + reason);
}

// Taking the text after the name keeps the reason from naming the file twice once fileMessage puts
// the name in front.
std::string writeReason(const EInOutError& error) {
    // The writer's message is "... „FILE“: REASON"; some of its reasons have no error code of their own.
    const std::string message = error.what();
    const std::string afterName = "“: ";
    // The search runs from the end because a file name may itself contain the marker: in "„a“: b“:
    // REASON" only the last one ends the name. Sizes and positions both count bytes, so the
    // multibyte quote is skipped whole.
    const std::size_t at = message.rfind(afterName);
    if (at != std::string::npos) return message.substr(at + afterName.size());
    // Reached only when the message has no marker; then the error code alone decides the words.
    return writeFailureReason(error.ErrorCode());
}

// Only the whole number counts, not its last digit: 0, 5 and 22 all take "tahů".
std::string movesText(long long n) {
    const char* word = n == 1 ? " tah" : (n >= 2 && n <= 4 ? " tahy" : " tahů");
    return std::to_string(n) + word;
}

namespace {

// "(x, y)"
std::string place(const Cell& p) {
    // Also used for velocity changes, so the numbers may be negative, as in "(2, -1)".
    std::string text = "(";
    text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
    return text;
}

}  // namespace

// The start is used only for a route that begins elsewhere, to name both places.
std::string brokenRule(const RouteVerdict& verdict, Cell start) {
    const std::string linePrefix = "Řádek " + std::to_string(verdict.at + 1) + ": ";
    const std::string where = place(verdict.position);
    // There is no default case, so a compiler can warn when a new RouteBreak value has no sentence
    // here.
    switch (verdict.broken) {
        case RouteBreak::None:
            return "";
        case RouteBreak::Empty:
            return "Soubor trasy je prázdný.";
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
    // Reached only by a value that matches no case; it gives the same empty text as an unbroken
    // route.
    return "";
}

}  // namespace trovanka::cli
