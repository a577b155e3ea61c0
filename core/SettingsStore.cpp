#include "core/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

#include "core/FileNames.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"
#include "core/ScrambledText.h"
#include "core/SettingsKeys.h"
#include "core/XmlAttributeList.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "formats/PluginIdentity.h"

namespace
{
// Between the maker's folder and the product's name, separators included.
constexpr vorel::ScrambledText presetsSubPath { "/Presets/" };
static_assert (presetsSubPath.length() == 9);

// Links to links are followed this far and no further, so a loop of links ends.
constexpr int maxLinkHops = 16;

// Far more than the few lines xdg-user-dirs writes; a larger file is not read.
constexpr size_t maxUserDirsBytes = 16 * 1024;

bool isUsableBase (const juce::File& folder)
{
    return folder.getFullPathName().isNotEmpty() && ! folder.isRoot();
}

// Case-sensitive code-point order, the order a settings file keeps its names in.
bool precedes (const juce::String& a, const juce::String& b)
{
    return a.compare (b) < 0;
}

// A folder below another, or nothing below nothing: a folder that could not be
// had never turns its sub-folders into paths from the root.
juce::File below (const juce::File& folder, const juce::String& subPath)
{
    return folder == juce::File() ? juce::File() : juce::File (folder.getFullPathName() + subPath);
}

// The documents folder that xdg-user-dirs records in the user's
// ~/.config/user-dirs.dirs ("XDG_DOCUMENTS_DIR="$HOME/Documents""), when it
// records one that exists; nothing otherwise. The format allows only a path
// from $HOME or from the root, so any other value is passed over. The file is
// read as any other by path: only when it is a regular file, never blocking,
// and only when it is small.
juce::File documentsFromUserDirs (const juce::File& home)
{
    const auto bytes = vorel::RegularFile::read (juce::File (home.getFullPathName() + "/.config/user-dirs.dirs"),
                                                 maxUserDirsBytes);

    if (! bytes.has_value())
        return {};

    const std::string text (static_cast<const char*> (bytes->getData()), bytes->getSize());

    if (text.find ('\0') != std::string::npos || ! vorel::FileNames::isUtf8 (text.c_str()))
        return {};

    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (text.c_str()));

    for (const auto& line : lines)
    {
        const auto assignment = line.trimStart();

        if (! assignment.startsWith ("XDG_DOCUMENTS_DIR="))
            continue;

        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        juce::String path;

        if (value == "$HOME" || value.startsWith ("$HOME/"))
            path = home.getFullPathName() + value.substring (5);
        else if (vorel::FileNames::isAbsolutePath (value))
            path = value;
        else
            continue;

        // Resolved by the system, so a ".." after a link climbs from where the link leads.
        const auto folder = vorel::RegularFile::canonicalPath (path);

        if (folder.isNotEmpty() && vorel::RegularFile::kindOf (folder) == vorel::RegularFile::Kind::folder)
            return juce::File (folder);
    }

    return {};
}
} // namespace

SettingsStore::SettingsStore()
    : productName (juce::String (PluginIdentity::productName).removeCharacters (" ")),
      makerName (juce::String (PluginIdentity::makerName).removeCharacters (" "))
{
}

SettingsStore::~SettingsStore() = default;

//==============================================================================
// There is no folder that every user of the machine can write (the system-wide
// documents location is not writable by users), so the maker's folder lives in
// the user's own documents. Without a home (no HOME from the root) the base is
// the temporary folder: the maker's folder must never land at the top of the
// filesystem, nor wherever the host happens to run.
juce::File SettingsStore::getDocumentsBase()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (! isUsableBase (home))
    {
        const auto temp = vorel::FileNames::childOf (juce::File::getSpecialLocation (juce::File::tempDirectory), "Documents");
        return isUsableBase (temp.getParentDirectory()) ? temp : juce::File ("/tmp/Documents");
    }

    const auto documents = documentsFromUserDirs (home);

    if (isUsableBase (documents))
        return documents;

    return juce::File (home.getFullPathName() + "/Documents");
}

// Resolved by the system (every link, with whatever ".." its text holds), and
// created only where nothing is: where the path names nothing, or where a link
// that leads nowhere yet points (read as the system reads its text). A file or
// a pipe in a folder's place is left alone and the folder is not had, so nothing
// is read or written where the user did not put it. Neither is a folder whose
// path is not UTF-8, which a juce::String would name as a twin with U+FFFD.
juce::File SettingsStore::resolveOrCreateFolder (juce::File folder)
{
    for (int hop = 0; hop < maxLinkHops; ++hop)
    {
        const auto& path = folder.getFullPathName();

        if (! vorel::FileNames::isAbsolutePath (path))
            return {};

        if (vorel::RegularFile::kindOf (path) == vorel::RegularFile::Kind::missing)
        {
            if (! vorel::RegularFile::isVacant (path))
            {
                folder = vorel::RegularFile::linkTarget (folder);
                continue;
            }

            // Made inside its resolved (or newly made) parent.
            folder = vorel::FileNames::childOf (resolveOrCreateFolder (folder.getParentDirectory()), folder.getFileName());

            if (folder == juce::File() || (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) != 0 && errno != EEXIST))
                return {};
        }

        const auto canonical = vorel::RegularFile::canonicalPath (folder.getFullPathName());

        if (canonical.isEmpty() || vorel::RegularFile::kindOf (canonical) != vorel::RegularFile::Kind::folder)
            return {};

        return juce::File (canonical);
    }

    return {};
}

juce::File SettingsStore::getRootFolder() const
{
    return resolveOrCreateFolder (below (getDocumentsBase(), "/" + makerName));
}

juce::File SettingsStore::getSettingsFolder() const
{
    return resolveOrCreateFolder (below (getRootFolder(), "/Settings"));
}

juce::File SettingsStore::getTempFolder() const
{
    return resolveOrCreateFolder (below (getRootFolder(), "/Temp"));
}

juce::File SettingsStore::getNewsFolder() const
{
    return resolveOrCreateFolder (below (getTempFolder(), "/News"));
}

juce::File SettingsStore::getPresetsFolder() const
{
    return resolveOrCreateFolder (below (getRootFolder(), presetsSubPath.toString() + productName));
}

juce::File SettingsStore::getGlobalSettingsFile() const
{
    return vorel::FileNames::childOf (getSettingsFolder(), makerName + ".qms");
}

juce::File SettingsStore::getProductSettingsFile() const
{
    return vorel::FileNames::childOf (getSettingsFolder(), productName + ".qms");
}

juce::File SettingsStore::getNewsFile() const
{
    return vorel::FileNames::childOf (getNewsFolder(), productName + ".qmn");
}

juce::String SettingsStore::globalRootTag() const
{
    return makerName.toUpperCase() + "_GLOBAL_SETTINGS";
}

juce::String SettingsStore::productRootTag() const
{
    return productName + "_GLOBAL_SETTINGS";
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SettingsStore::copyXmlWithSortedAttributes (const juce::XmlElement* source)
{
    if (source == nullptr)
        return nullptr;

    // An element never holds a name twice, so its attributes are taken as they
    // are, sorted once and written in one pass; nothing is looked up by name.
    auto attributes = vorel::XmlAttributeList::read (*source);

    std::sort (attributes.begin(), attributes.end(),
               [] (const auto& a, const auto& b) { return precedes (a.name.toString(), b.name.toString()); });

    auto copy = std::make_unique<juce::XmlElement> (source->getTagName());
    vorel::XmlAttributeList::write (*copy, attributes);
    return copy;
}

juce::XmlElement* SettingsStore::loadSettings (const juce::File& file, const juce::String& rootTag,
                                               std::unique_ptr<juce::XmlElement>& element, ForeignKeys& foreignKeys)
{
    // Made empty only where nothing is: a link, a pipe or a folder in its place
    // is left as it is.
    vorel::FileReplacement::createIfVacant (file);

    // Only the root element's attributes are settings; whatever it holds inside
    // (other products' children, text, comments) is read past. A file the reader
    // refuses (too large, too deep, a document type...) reads like one that does
    // not parse: every key takes its default, and the file stays as it is until a
    // setting is saved.
    const auto document = vorel::XmlReader::readFile (file);
    foreignKeys.clear();

    if (! document.has_value())
    {
        element = std::make_unique<juce::XmlElement> (rootTag);
        return element.get();
    }

    const vorel::XmlDocument::Names known (SettingsKeys::all());

    for (const auto& attribute : document->attributes)
        if (known.find (attribute.name) == nullptr)
            foreignKeys.push_back (attribute);

    std::sort (foreignKeys.begin(), foreignKeys.end(), [] (const auto& a, const auto& b) { return precedes (a.name, b.name); });

    element = copyXmlWithSortedAttributes (document->toElement (known).get());
    return element.get();
}

bool SettingsStore::saveSettings (const juce::File& file, const std::unique_ptr<juce::XmlElement>& element,
                                  const ForeignKeys& foreignKeys)
{
    // Values set since the load were appended at the end: the file keeps its names
    // in sorted order all the same. A save that did not reach the disk whole
    // reports false and leaves the old settings as they were.
    const auto sorted = copyXmlWithSortedAttributes (element.get());

    if (sorted == nullptr)
        return false;

    // Our own writer, on one line: JUCE's indents every wrapped attribute by the
    // tag's length and writes each character beyond ASCII as a reference, which
    // can take a file the reader took past the size it takes.
    vorel::XmlDocument document { sorted->getTagName(), {} };
    document.attributes.reserve (foreignKeys.size() + static_cast<size_t> (sorted->getNumAttributes()));

    // The element's keys and the file's other ones, both in order, merged; a name
    // the element sets goes out with the element's value.
    auto foreign = foreignKeys.begin();

    for (const auto& attribute : vorel::XmlAttributeList::read (*sorted))
    {
        const auto name = attribute.name.toString();

        for (; foreign != foreignKeys.end() && precedes (foreign->name, name); ++foreign)
            document.attributes.push_back (*foreign);

        if (foreign != foreignKeys.end() && foreign->name == name)
            ++foreign;

        document.attributes.push_back ({ name, attribute.value });
    }

    document.attributes.insert (document.attributes.end(), foreign, foreignKeys.end());

    // A text the reader would refuse must not replace one it took: the next load
    // would read every key as its default, and the save after it would keep only
    // the key it set, losing the other products' settings. Such a save (a key
    // added to a file at the reader's limits) fails like a failed write.
    const auto text = vorel::XmlWriter::write (document);

    if (! vorel::XmlReader::accepts (text.getData(), text.getSize()))
        return false;

    return vorel::FileReplacement::replaceWith (file, text);
}

juce::XmlElement* SettingsStore::loadGlobalSettings()
{
    return loadSettings (getGlobalSettingsFile(), globalRootTag(), globalSettings, globalForeignKeys);
}

juce::XmlElement* SettingsStore::loadProductSettings()
{
    return loadSettings (getProductSettingsFile(), productRootTag(), productSettings, productForeignKeys);
}

bool SettingsStore::saveGlobalSettings()
{
    if (globalSettings == nullptr)
        loadGlobalSettings();

    return saveSettings (getGlobalSettingsFile(), globalSettings, globalForeignKeys);
}

bool SettingsStore::saveProductSettings()
{
    if (productSettings == nullptr)
        loadProductSettings();

    return saveSettings (getProductSettingsFile(), productSettings, productForeignKeys);
}

//==============================================================================
const juce::String* SettingsStore::valueOf (const juce::XmlElement& element, const ForeignKeys& foreignKeys,
                                            const juce::String& key)
{
    if (element.hasAttribute (key))
        return &element.getStringAttribute (key);

    const auto found = std::lower_bound (foreignKeys.begin(), foreignKeys.end(), key,
                                         [] (const auto& attribute, const juce::String& name) { return precedes (attribute.name, name); });

    return found != foreignKeys.end() && found->name == key ? &found->value : nullptr;
}

bool SettingsStore::getGlobalBool (const juce::String& key, bool defaultValue)
{
    if (globalSettings == nullptr)
        loadGlobalSettings();

    const auto* value = valueOf (*globalSettings, globalForeignKeys, key);

    if (value == nullptr)
        return defaultValue;

    // As juce::XmlElement::getBoolAttribute reads one.
    const auto first = *value->getCharPointer().findEndOfWhitespace();
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

double SettingsStore::getProductDouble (const juce::String& key, double defaultValue)
{
    if (productSettings == nullptr)
        loadProductSettings();

    const auto* text = valueOf (*productSettings, productForeignKeys, key);
    const auto value = text != nullptr ? text->getDoubleValue() : defaultValue;
    return std::isfinite (value) ? value : defaultValue;
}

void SettingsStore::setGlobalInt (const juce::String& key, int value)
{
    if (globalSettings == nullptr)
        loadGlobalSettings();

    globalSettings->setAttribute (key, value);
}

void SettingsStore::setProductDouble (const juce::String& key, double value)
{
    if (productSettings == nullptr)
        loadProductSettings();

    productSettings->setAttribute (key, value);
}

bool SettingsStore::storeGlobalInt (const juce::String& key, int value)
{
    loadGlobalSettings();
    setGlobalInt (key, value);
    return saveGlobalSettings();
}

bool SettingsStore::storeProductDouble (const juce::String& key, double value)
{
    loadProductSettings();
    setProductDouble (key, value);
    return saveProductSettings();
}
