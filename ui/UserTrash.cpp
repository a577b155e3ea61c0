#include "ui/UserTrash.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/RegularFile.h"
#include "core/UserFolders.h"
#include "core/WalkedPath.h"

namespace vorel
{
namespace
{
// Enough to find a free name beside any number of earlier trashed files of the
// same name that a user will keep.
constexpr int maxNameAttempts = 1000;

// A preset is far smaller; a file larger than this is not copied across file
// systems and stays where it was.
constexpr size_t maxCopiedBytes = 256 * 1024 * 1024;

bool pathExists (const juce::String& path)
{
    struct stat info {};
    return lstat (path.toRawUTF8(), &info) == 0;
}

// The trash and its two folders are private to the user; folders missing on
// the way (a data home not made yet) are made as private.
juce::File privateFolder (const juce::String& path)
{
    const WalkedPath folder (path, WalkedPath::makingFolders (0700));
    return folder.isFolder() ? folder.file() : juce::File();
}

juce::String candidateName (const juce::File& file, int attempt)
{
    if (attempt == 0)
        return file.getFileName();

    return file.getFileNameWithoutExtension() + " " + juce::String (attempt + 1) + file.getFileExtension();
}

// A link goes to the trash as a link: a new one with the same text there,
// then the old one removed. Its target is never read nor touched.
bool relinkThenRemove (const juce::File& link, const juce::File& destination)
{
    char text[PATH_MAX];
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text) - 1);

    if (length <= 0)
        return false;

    text[length] = 0;

    if (::symlink (text, destination.getFullPathName().toRawUTF8()) != 0)
        return false;

    if (::unlink (link.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (destination.getFullPathName().toRawUTF8());
    return false;
}

// Flushes an open file and then the folder it is in, so that what was made
// there outlasts a power cut.
bool flushWithFolder (int fd, const juce::File& folder)
{
    return ::fsync (fd) == 0 && RegularFile::flushFolder (AT_FDCWD, folder.getFullPathName().toRawUTF8());
}

// Across file systems a rename cannot move the file: copy it into the trash as
// a new file of its own, flushed to the disk and checked, and only then remove
// the original, so that a crash in between leaves the file in one place or both.
bool copyThenRemove (const juce::File& file, const juce::File& destination)
{
    if (file.isSymbolicLink())
        return relinkThenRemove (file, destination);

    const auto original = RegularFile::read (file, maxCopiedBytes);
    struct stat info {};

    if (! original.has_value() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    const auto fd = ::open (destination.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    const auto copied = RegularFile::writeAll (fd, original->getData(), original->getSize())
                        && ::fchmod (fd, info.st_mode & 0777) == 0
                        && flushWithFolder (fd, destination.getParentDirectory());
    const auto closed = ::close (fd) == 0;
    const auto copy = RegularFile::read (destination, maxCopiedBytes);

    if (copied && closed && copy.has_value() && *copy == *original && std::remove (file.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (destination.getFullPathName().toRawUTF8());
    return false;
}

// The trash of a data home; without one (none from the root, and no home)
// there is no trash: the files stay.
juce::File trashIn (const juce::String& dataHome)
{
    return dataHome.isEmpty() ? juce::File() : privateFolder (dataHome + "/Trash");
}
} // namespace

juce::File UserTrash::getHomeTrash()
{
    return trashIn (UserFolders::dataHome());
}

juce::String UserTrash::escapePath (const juce::String& path)
{
    juce::String escaped;
    const auto* bytes = path.toRawUTF8();

    for (size_t i = 0; bytes[i] != 0; ++i)
    {
        const auto c = static_cast<unsigned char> (bytes[i]);

        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            escaped << static_cast<char> (c);
        else
            escaped << "%" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

juce::String UserTrash::makeTrashInfo (const juce::String& path, juce::Time time)
{
    return "[Trash Info]\nPath=" + escapePath (path) + "\nDeletionDate=" + time.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

juce::Result UserTrash::moveToTrash (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (! FileNames::isAbsolutePath (path) || ! pathExists (path))
        return juce::Result::ok();

    const auto dataHome = UserFolders::dataHome();

    if (dataHome.isEmpty())
        return juce::Result::fail ("There is no home folder to keep a trash in.");

    const auto trash = trashIn (dataHome);
    const auto filesFolder = trash == juce::File() ? juce::File() : privateFolder (trash.getFullPathName() + "/files");
    const auto infoFolder = trash == juce::File() ? juce::File() : privateFolder (trash.getFullPathName() + "/info");

    if (filesFolder == juce::File() || infoFolder == juce::File())
        return juce::Result::fail ("The trash folder " + dataHome + "/Trash could not be created.");

    const auto info = makeTrashInfo (path, juce::Time::getCurrentTime());

    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        // The name is the preset's own, joined as a name: one that begins with "~"
        // stays in the trash.
        const auto name = candidateName (file, attempt);
        const auto infoFile = FileNames::childOf (infoFolder, name + ".trashinfo");
        const auto destination = FileNames::childOf (filesFolder, name);

        if (infoFile == juce::File() || destination == juce::File())
            return juce::Result::fail (file.getFileName() + " cannot be named in the trash.");

        // Creating the info file exclusively claims the name, also against another
        // program trashing a file of the same name at the same moment.
        const auto fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            // The info file's name is the file's own and ".trashinfo": a name near the
            // longest the folder takes leaves it no room.
            if (errno == ENAMETOOLONG)
                return juce::Result::fail ("The trash cannot hold a file named " + file.getFileName()
                                           + ": the name is too long.");

            return juce::Result::fail ("The trash folder " + infoFolder.getFullPathName() + " cannot be written.");
        }

        const auto written = RegularFile::writeAll (fd, info.toRawUTF8(), info.getNumBytesAsUTF8())
                             && flushWithFolder (fd, infoFolder);
        const auto closed = ::close (fd) == 0;

        if (! written || ! closed)
        {
            infoFile.deleteFile();
            return juce::Result::fail ("The trash folder " + infoFolder.getFullPathName() + " cannot be written.");
        }

        if (pathExists (destination.getFullPathName()))
        {
            // A file left there without its info: the name is not free after all.
            infoFile.deleteFile();
            continue;
        }

        if (std::rename (path.toRawUTF8(), destination.getFullPathName().toRawUTF8()) == 0)
            return juce::Result::ok();

        const auto renameError = errno;

        if (renameError == EXDEV && copyThenRemove (file, destination))
            return juce::Result::ok();

        infoFile.deleteFile();
        return juce::Result::fail (file.getFileName() + " could not be moved to the trash: "
                                   + juce::String (std::strerror (renameError)));
    }

    return juce::Result::fail ("The trash holds too many files named " + file.getFileName() + ".");
}
} // namespace vorel
