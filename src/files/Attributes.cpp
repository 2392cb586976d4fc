// What a replacement takes over from the file it replaces besides its content and mode: the access ACL
// and the extended attributes, as careful editors do. Without them the named users of the ACL would lose
// their access, and its mask, copied as the group bits of the mode, would give the group write access.
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/WriteSteps.h"

namespace trovanka::files {

namespace {

bool unsupported(int code) {
    return code == ENOTSUP || code == EOPNOTSUPP;
}

// The names of the file's extended attributes, each ended by a NUL byte; empty with errno 0 where it
// has none or its file system keeps none.
std::string attributeNames(const std::string& from, int& code) {
    code = 0;
    for (;;) {
        const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
        if (size <= 0) {
            code = size < 0 && !unsupported(errno) ? errno : 0;
            return {};
        }
        std::string names(std::size_t(size), '\0');
        const ssize_t got = ::llistxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(std::size_t(got));
            return names;
        }
        if (errno != ERANGE) {  // ERANGE: an attribute was added meanwhile; ask again
            code = errno;
            return {};
        }
    }
}

}  // namespace

// The ACL is set after the mode: setting it sets the mode's permission bits from it. A file without an
// ACL of its own reads as the ACL its mode makes, and setting that one takes away any entries the
// folder's default ACL gave the replacement.
int copyAccessAcl(const std::string& from, int to) {
    acl_t acl = ::acl_get_file(from.c_str(), ACL_TYPE_ACCESS);
    if (!acl) return unsupported(errno) ? 0 : errno;
    const int set = ::acl_set_fd(to, acl);
    const int code = errno;
    ::acl_free(acl);
    return set == 0 || unsupported(code) ? 0 : code;
}

// The ACLs are attributes too ("system.posix_acl_access"), copied above by their own rules. The user's
// own attributes ("user.") must come over; the others (security labels, "trusted." for root only) are
// the system's, which may refuse them or set its own, and are copied where it lets them.
int copyExtendedAttributes(const std::string& from, int to) {
    int code = 0;
    const std::string names = attributeNames(from, code);
    if (code != 0) return code;
    std::string value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        if (std::strncmp(name, "system.posix_acl_", 17) == 0) continue;
        const bool own = std::strncmp(name, "user.", 5) == 0;
        const ssize_t size = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (size < 0) {
            if (own && errno != ENODATA) return errno;
            continue;
        }
        value.assign(std::size_t(size), '\0');
        const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0) {
            if (own && errno != ENODATA) return errno;
            continue;
        }
        value.resize(std::size_t(got));
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0 && own) return errno;
    }
    return 0;
}

}  // namespace trovanka::files
