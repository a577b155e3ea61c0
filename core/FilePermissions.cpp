#include "core/FilePermissions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <vector>

namespace vorel
{
namespace
{
constexpr const char* accessListName = "system.posix_acl_access";

// The attribute's form: a 32-bit version, then 8 bytes an entry (a tag, its
// permissions, a user or group id), little-endian.
constexpr uint32_t accessListVersion = 2;
constexpr size_t headerSize = 4, entrySize = 8;
constexpr uint16_t userTag = 0x02, groupTag = 0x04, namedGroupTag = 0x08, maskTag = 0x10;

struct Entry
{
    uint16_t tag, permissions;
    uint32_t id;

    bool operator== (const Entry& other) const
    {
        return std::tie (tag, permissions, id) == std::tie (other.tag, other.permissions, other.id);
    }
};

// Nothing when the bytes are no ACL this code knows.
std::optional<std::vector<Entry>> entriesOf (const std::string& bytes)
{
    std::vector<Entry> entries;

    if (bytes.empty())
        return entries;

    uint32_t version = 0;

    if (bytes.size() < headerSize || (bytes.size() - headerSize) % entrySize != 0)
        return std::nullopt;

    std::memcpy (&version, bytes.data(), sizeof (version));

    if (le32toh (version) != accessListVersion)
        return std::nullopt;

    for (size_t at = headerSize; at < bytes.size(); at += entrySize)
    {
        Entry entry {};
        std::memcpy (&entry.tag, bytes.data() + at, 2);
        std::memcpy (&entry.permissions, bytes.data() + at + 2, 2);
        std::memcpy (&entry.id, bytes.data() + at + 4, 4);
        entries.push_back ({ le16toh (entry.tag), le16toh (entry.permissions), le32toh (entry.id) });
    }

    std::sort (entries.begin(), entries.end(),
               [] (const Entry& a, const Entry& b) { return std::tie (a.tag, a.id) < std::tie (b.tag, b.id); });
    return entries;
}

// The attribute's bytes, read by the call given (an empty string for none);
// nothing, with errno set, when it cannot be read.
template <typename Read>
std::optional<std::string> readAccessList (Read&& read)
{
    for (;;)
    {
        const auto size = read (nullptr, 0);

        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP ? std::optional<std::string> (std::string()) : std::nullopt;

        std::string bytes (static_cast<size_t> (size), '\0');
        const auto got = read (bytes.data(), bytes.size());

        // It changed in between.
        if (got < 0 && errno == ERANGE)
            continue;

        if (got < 0)
            return errno == ENODATA ? std::optional<std::string> (std::string()) : std::nullopt;

        bytes.resize (static_cast<size_t> (got));
        return bytes;
    }
}
} // namespace

FilePermissions::FilePermissions (const struct stat& info, std::string accessListToUse)
    : mode (info.st_mode & 07777), owner (info.st_uid), group (info.st_gid), accessList (std::move (accessListToUse))
{
}

std::optional<FilePermissions> FilePermissions::ofOpenFile (int fd)
{
    struct stat info {};

    if (::fstat (fd, &info) != 0)
        return std::nullopt;

    return ofOpenFile (fd, info);
}

std::optional<FilePermissions> FilePermissions::ofOpenFile (int fd, const struct stat& info)
{
    const auto list = readAccessList ([fd] (char* into, size_t size) { return ::fgetxattr (fd, accessListName, into, size); });

    if (! list.has_value())
        return std::nullopt;

    return FilePermissions (info, *list);
}

FilePermissions FilePermissions::withNothingForItsGroupClass() const
{
    auto emptied = *this;
    emptied.mode &= ~static_cast<mode_t> (S_IRWXG);

    const auto entries = entriesOf (accessList);

    if (! entries.has_value() || entries->empty())
        return emptied;

    // The mask bounds every entry of the group class; an ACL has one wherever
    // it names users or groups, and the group entry is the class where not.
    const auto hasMask = std::any_of (entries->begin(), entries->end(), [] (const Entry& e) { return e.tag == maskTag; });
    const uint16_t emptiedTag = hasMask ? maskTag : groupTag;

    for (size_t at = headerSize; at + entrySize <= emptied.accessList.size(); at += entrySize)
    {
        uint16_t tag = 0;
        std::memcpy (&tag, emptied.accessList.data() + at, 2);

        if (le16toh (tag) == emptiedTag)
            std::memset (emptied.accessList.data() + at + 2, 0, 2);
    }

    return emptied;
}

bool FilePermissions::giveAccessListTo (int fd) const
{
    if (! accessList.empty())
        return ::fsetxattr (fd, accessListName, accessList.data(), accessList.size(), 0) == 0;

    return ::fremovexattr (fd, accessListName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

bool FilePermissions::grantNoMoreThan (const FilePermissions& other) const
{
    const auto entries = entriesOf (accessList);
    const auto otherEntries = entriesOf (other.accessList);

    if (! entries.has_value() || ! otherEntries.has_value())
        return false;

    // A set-id bit runs the file as its owner or group: for another one, it is
    // a right the old file never gave.
    auto setIdsGiven = other.mode & 07000;

    if (owner != other.owner)
        setIdsGiven &= ~static_cast<mode_t> (S_ISUID);

    if (group != other.group)
        setIdsGiven &= ~static_cast<mode_t> (S_ISGID);

    if ((mode & 07000 & ~setIdsGiven) != 0)
        return false;

    // The group class's share is the group's: held by another group, it goes
    // to people the old file never gave it to. A new owner (the writer, who may
    // write the old file) takes the old owner's share, as where chmod works.
    if (group == other.group && mode == other.mode && *entries == *otherEntries)
        return true;

    const auto ownerBits = (mode >> 6) & 7, otherOwnerBits = (other.mode >> 6) & 7;

    if ((ownerBits & ~otherOwnerBits) != 0 || (mode & 07) != 0)
        return false;

    // The group bits are the mask where there is an ACL: what its group entries
    // and named users get at the most.
    if ((mode & 070) == 0)
        return true;

    if (entries->empty())
        return false;

    const auto mask = std::find_if (entries->begin(), entries->end(), [] (const Entry& e) { return e.tag == maskTag; });
    const uint16_t most = mask != entries->end() ? mask->permissions : 7;

    // A named user who owns the file gets the owner's share, not the entry's.
    return std::none_of (entries->begin(), entries->end(), [most, fileOwner = owner] (const Entry& e)
    {
        const auto isGroupClass = (e.tag == userTag && e.id != fileOwner) || e.tag == groupTag || e.tag == namedGroupTag;
        return isGroupClass && (e.permissions & most) != 0;
    });
}
} // namespace vorel
