// What a replaced file keeps and what a new file gets: the access ACL and the extended attributes of
// the old file, the folder's default ACL for a new one, and never a permission the old file did not give.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "WriterChild.h"
#include "files/CarefulWriter.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

const std::string kNewText = "2 2\n3 2\n5 3\n8 3\n";

// The ACL as "user::rw-,user:65534:rw-,group::r--,mask::rw-,other::r--" (numeric ids), or what failed.
std::string aclOf(const fs::path& p, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = acl_get_file(p.c_str(), type);
    if (!acl) return std::string("no ACL: ") + std::strerror(errno);
    char* text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    std::string result = text ? text : "unprintable";
    acl_free(text);
    acl_free(acl);
    return result;
}

bool setAcl(const fs::path& p, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = acl_from_text(text);
    if (!acl) return false;
    const bool set = acl_set_file(p.c_str(), type, acl) == 0;
    acl_free(acl);
    return set;
}

class Attributes : public test::WriterFolder {
  protected:
    void SetUp() override {
        test::WriterFolder::SetUp();
        const fs::path probe = folder_ / "zkouska";
        test::writeFile(probe, "");
        const bool acls = setAcl(probe, "u::rw-,u:65534:r--,g::r--,m::r--,o::---");
        fs::remove(probe);
        if (!acls)
            GTEST_SKIP() << "the file system of " << folder_ << " keeps no ACLs (" << std::strerror(errno)
                         << ")";
    }
};

TEST_F(Attributes, ReplacedFileKeepsItsAccessAclAndTheGroupGainsNothing) {
    const fs::path target = folder_ / "trasa.txt";
    test::writeFile(target, "1 1\n");
    ASSERT_TRUE(setAcl(target, "u::rw-,u:65534:rw-,g::r--,m::rw-,o::r--"));
    writeFileCarefully(target.string(), kNewText);
    EXPECT_EQ(contentOf(target), kNewText);
    EXPECT_EQ(aclOf(target), "user::rw-,user:65534:rw-,group::r--,mask::rw-,other::r--");
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

TEST_F(Attributes, ReplacedFileKeepsItsExtendedAttributes) {
    const fs::path target = folder_ / "trasa.txt";
    test::writeFile(target, "1 1\n");
    const std::string note = "okruh v Brně";
    if (::setxattr(target.c_str(), "user.trovanka.poznamka", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no user attributes (" << std::strerror(errno) << ")";
    writeFileCarefully(target.string(), kNewText);
    EXPECT_EQ(contentOf(target), kNewText);
    std::string value(64, '\0');
    const ssize_t n = ::getxattr(target.c_str(), "user.trovanka.poznamka", value.data(), value.size());
    ASSERT_GE(n, 0) << "the attribute is gone: " << std::strerror(errno);
    value.resize(std::size_t(n));
    EXPECT_EQ(value, note);
}

// As `touch` makes it: the default ACL, masked by the mode 0666 a new file asks for.
TEST_F(Attributes, NewFileGetsTheFoldersDefaultAcl) {
    ASSERT_TRUE(setAcl(folder_, "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT));
    const fs::path target = folder_ / "trasa.txt";
    writeFileCarefully(target.string(), kNewText);
    EXPECT_EQ(contentOf(target), kNewText);
    EXPECT_EQ(aclOf(target), "user::rw-,user:65534:rw-,group::r-x,mask::rw-,other::r--");
}

// The replacement is made in the folder, whose default ACL would give it entries the old file had not.
TEST_F(Attributes, ReplacedFileInAFolderWithADefaultAclGainsNoEntry) {
    const fs::path target = folder_ / "trasa.txt";
    test::writeFile(target, "1 1\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(setAcl(folder_, "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT));
    writeFileCarefully(target.string(), kNewText);
    EXPECT_EQ(contentOf(target), kNewText);
    EXPECT_EQ(aclOf(target), "user::rw-,group::r--,other::---");
}

}  // namespace
}  // namespace trovanka
