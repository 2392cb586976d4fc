#include "search/SouborTrasy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/EInOutError.h"

namespace trovanka {

std::string duvodChybyZapisu(int kod) {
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
        case ENXIO:
        case EPIPE:
            return "z roury nikdo nečte";
        default:
            return ioErrorText(kod);
    }
}

namespace {

[[noreturn]] void chybaZapisu(int kod, const std::string& path) {
    throw EInOutError(kod, path, "Trasu nelze uložit do souboru „" + path + "“: " + duvodChybyZapisu(kod));
}

mode_t soucasnaMaska() {
    const mode_t maska = ::umask(0);
    ::umask(maska);
    return maska;
}

// A symbolic link stays a link: the route goes into the file it names, also when that file does not
// exist yet.
std::string skutecnyCil(const std::string& path) {
    std::string cil = path;
    for (int odkazu = 0; odkazu < 40; ++odkazu) {  // as many links as the system itself follows
        struct stat st {};
        if (::lstat(cil.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return cil;
        std::string odkaz(PATH_MAX, '\0');
        const ssize_t n = ::readlink(cil.c_str(), odkaz.data(), odkaz.size());
        if (n <= 0) return cil;
        odkaz.resize(std::size_t(n));
        const std::size_t lomitko = cil.rfind('/');
        if (odkaz.front() != '/' && lomitko != std::string::npos) odkaz = cil.substr(0, lomitko + 1) + odkaz;
        cil = odkaz;
    }
    return cil;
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

// A device or a pipe is written into, never replaced by a file. A pipe nobody reads fails at once
// instead of waiting.
void zapisDoZarizeni(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) chybaZapisu(errno, path);
    const int priznaky = ::fcntl(fd, F_GETFL);
    if (priznaky >= 0) ::fcntl(fd, F_SETFL, priznaky & ~O_NONBLOCK);
    const bool zapsano = zapisCele(fd, text);
    const int kod = errno;
    ::close(fd);
    if (!zapsano) chybaZapisu(kod, path);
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
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) chybaZapisu(EISDIR, path);
        zapisDoZarizeni(path, text);
        return;
    }
    const std::string cil = skutecnyCil(path);

    const std::size_t lomitko = cil.rfind('/');
    const std::string slozka = lomitko == std::string::npos ? std::string(".") : cil.substr(0, lomitko + 1);
    // A short name of its own, so that a target name near the system's limit still gets a temporary file.
    std::string docasny = (lomitko == std::string::npos ? std::string() : slozka) + ".trovanka-XXXXXX";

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
