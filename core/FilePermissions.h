#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace vorel
{
// Who may read, write and run a file: its owner and group, its mode and, where
// it has one, its access ACL, as the kernel keeps it (the
// system.posix_acl_access attribute). Once a file has an ACL its mode alone no
// longer says this: the mode's group bits are then the ACL's mask, the most
// that any named user or group gets, not what the file's own group gets. A
// file given only the mode of a file with an ACL lets its group do what only
// some named users could, and shuts those users out.
class FilePermissions
{
public:
    // Those of the file open at fd, whose status is given or read with fstat.
    // Any descriptor that is not O_PATH will do, one open for writing only
    // too: reading an ACL needs no permission. Nothing, with errno set, when
    // they cannot be read.
    static std::optional<FilePermissions> ofOpenFile (int fd);
    static std::optional<FilePermissions> ofOpenFile (int fd, const struct stat& info);

    // These, with nothing for the group class (the file's group, named users
    // and named groups): what a change of mode that clears the group bits makes
    // of them, the ACL's mask or, without one, its group entry emptied.
    FilePermissions withNothingForItsGroupClass() const;

    // Gives the open file this ACL, or takes away any it has (one it took from
    // its folder's default ACL) where there is none here. False, with errno set,
    // when the file system refuses.
    bool giveAccessListTo (int fd) const;

    // True when a file with these lets nobody do anything that a file with
    // other's did not: they are the same, held by the same group, or they give
    // their owner no more than other's owner had, no set-id bit other lacked,
    // and nobody else anything at all. A set-id bit counts only for the same
    // owner or group: one that another now holds is more than other gave.
    // Where a file system refuses to give a new file another's permissions,
    // the new file may still take the other's place in these cases.
    bool grantNoMoreThan (const FilePermissions& other) const;

private:
    FilePermissions (const struct stat& info, std::string accessListToUse);

    mode_t mode;
    uid_t owner;
    gid_t group;
    std::string accessList; // the attribute's bytes; empty for none
};
} // namespace vorel
