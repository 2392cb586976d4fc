/*
 * Maps an errno value to a Czech phrase in a single switch, keeping no state; the value comes in
 * as an argument, so a caller can save it before other calls change errno.
 */
#include "files/ReadFailure.h"

#include <cerrno>

namespace trovanka {

std::string readFailureReason(int code) {
    switch (code) {
        case ENOENT:
            return "soubor neexistuje";
        case EACCES:
        case EPERM:
            return "přístup odepřen";
        case EISDIR:
            return "je to složka";
        case ENOTDIR:
            return "cesta vede přes soubor, který není složka";
        case ENAMETOOLONG:
            return "jméno je příliš dlouhé";
        case ELOOP:
            return "odkazy vedou v kruhu";
        case EMFILE:
        case ENFILE:
            return "příliš mnoho otevřených souborů";
        case ENOMEM:
            return "nedostatek paměti";
        case EIO:
            return "chyba vstupu/výstupu";
        case ENXIO:
        case ENODEV:
            return "zařízení není připojeno";
        case EINVAL:
            return "neplatné jméno souboru";
        default:
            // A code without a phrase of its own still shows its number: 28 gives "systémová chyba
            // 28".
            return "systémová chyba " + std::to_string(code);
    }
}

}  // namespace trovanka
