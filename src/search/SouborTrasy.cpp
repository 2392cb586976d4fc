#include "search/SouborTrasy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/EInOutError.h"

namespace trovanka {

namespace {

// Why a route file could not be written, in words the user can act on.
std::string duvodChyby(int kod) {
    switch (kod) {
        case EISDIR:
            return "je to složka";
        case ENOENT:
            return "složka neexistuje";
        case ENOTDIR:
            return "cesta vede přes soubor, který není složka";
        case EACCES:
        case EPERM:
            return "přístup odepřen";
        case EROFS:
            return "disk je jen pro čtení";
        case ENOSPC:
        case EDQUOT:
            return "na disku není místo";
        case EFBIG:
            return "soubor by byl příliš velký";
        default:
            return ioErrorText(kod);
    }
}

[[noreturn]] void chybaZapisu(int kod, const std::string& path) {
    throw EInOutError(kod, path, "Trasu nelze uložit do souboru „" + path + "“: " + duvodChyby(kod));
}

mode_t soucasnaMaska() {
    const mode_t maska = ::umask(0);
    ::umask(maska);
    return maska;
}

// A symbolic link stays a link: the route goes into the file it names.
std::string skutecnyCil(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* skutecny = ::realpath(path.c_str(), nullptr)) {
            std::string vysledek(skutecny);
            std::free(skutecny);
            return vysledek;
        }
    }
    return path;
}

bool zapisCele(int fd, const std::string& text) {
    std::size_t hotovo = 0;
    while (hotovo < text.size()) {
        const ssize_t n = ::write(fd, text.data() + hotovo, text.size() - hotovo);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        hotovo += std::size_t(n);
    }
    return true;
}

}  // namespace

std::string textTrasy(const std::vector<Pozice>& trasa) {
    std::string text;
    text.reserve(trasa.size() * 8);
    for (const Pozice& p : trasa) {
        text += std::to_string(p.x);
        text += ' ';
        text += std::to_string(p.y);
        text += '\n';
    }
    return text;
}

void ulozTrasu(const std::string& path, const std::vector<Pozice>& trasa) {
    const std::string text = textTrasy(trasa);
    const std::string cil = skutecnyCil(path);

    const std::size_t lomitko = cil.rfind('/');
    const std::string slozka = lomitko == std::string::npos ? std::string(".") : cil.substr(0, lomitko + 1);
    const std::string jmeno = lomitko == std::string::npos ? cil : cil.substr(lomitko + 1);
    std::string docasny = (lomitko == std::string::npos ? std::string() : slozka) + "." + jmeno + ".XXXXXX";

    struct stat puvodni {};
    const bool existuje = ::stat(cil.c_str(), &puvodni) == 0 && S_ISREG(puvodni.st_mode);
    // A file the user may not write stays as it is, as it would if it were written in place.
    if (existuje && ::access(cil.c_str(), W_OK) != 0) chybaZapisu(errno, path);
    // mkstemp opens with O_EXCL and mode 0600; the route file gets the mode a plain new file would have.
    const mode_t mod = existuje ? mode_t(puvodni.st_mode & 07777) : mode_t(0666 & ~soucasnaMaska());

    int fd = ::mkstemp(docasny.data());
    if (fd < 0) chybaZapisu(errno, path);
    auto selhani = [&](int kod) {
        if (fd >= 0) ::close(fd);
        ::unlink(docasny.c_str());
        chybaZapisu(kod, path);
    };
    if (::fchmod(fd, mod) != 0) selhani(errno);
    if (!zapisCele(fd, text)) selhani(errno);
    if (::fsync(fd) != 0) selhani(errno);
    const int zavreno = ::close(fd);
    fd = -1;
    if (zavreno != 0) selhani(errno);
    if (::rename(docasny.c_str(), cil.c_str()) != 0) selhani(errno);

    // Make the rename itself durable; the file is already whole, so a failure here is no failure of the
    // write.
    const int dfd = ::open(slozka.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace trovanka
