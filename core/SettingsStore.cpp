#include "core/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"
#include "core/ScrambledText.h"
#include "core/SettingsKeys.h"
#include "core/UserFolders.h"
#include "core/WalkedPath.h"
#include "core/XmlAttributeList.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "formats/PluginIdentity.h"

namespace
{
// Between the maker's folder and the product's name, separators included.
constexpr vorel::ScrambledText presetsSubPath { "/Presets/" };
static_assert (presetsSubPath.length() == 9);

// Far more than the few lines xdg-user-dirs writes; a larger file is not read.
constexpr size_t maxUserDirsBytes = 16 * 1024;

// The maker's folders are made as mkdir makes a folder: the umask decides who
// else may read them.
constexpr mode_t makersFolderMode = 0777;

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

// The value of one XDG_DOCUMENTS_DIR line of user-dirs.dirs, read as
// xdg-user-dir reads it (the file is shell text): a quoted path that starts
// with "$HOME" or at the root, a backslash taking the character after it as it
// stands. Empty for a line of any other form.
juce::String documentsValueOf (const juce::String& line, const juce::File& home)
{
    auto rest = line.trimStart();

    if (! rest.startsWith ("XDG_DOCUMENTS_DIR"))
        return {};

    rest = rest.substring (17).trimStart();

    if (! rest.startsWithChar ('=') || ! (rest = rest.substring (1).trimStart()).startsWithChar ('"'))
        return {};

    rest = rest.substring (1);
    juce::String path;

    if (rest.startsWith ("$HOME") && (rest[5] == '/' || rest[5] == '"'))
    {
        path = home.getFullPathName();
        rest = rest.substring (5);
    }
    else if (! rest.startsWithChar ('/'))
    {
        return {};
    }

    for (auto p = rest.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (c == '"')
            return path;

        if (c == '\\' && ! (p + 1).isEmpty())
            c = *++p;

        path += juce::String::charToString (c);
    }

    return {};
}

// The documents folder that xdg-user-dirs records in the user's user-dirs.dirs
// ("XDG_DOCUMENTS_DIR="$HOME/Documents""), from $XDG_CONFIG_HOME or else
// ~/.config, when it records one that exists (the last line wins, as in the
// shell); nothing otherwise. The file is read as any other by path: only when
// it is a regular file, never blocking, and only when it is small.
juce::File documentsFromUserDirs (const juce::File& home)
{
    const auto config = vorel::UserFolders::configHome();

    if (config.isEmpty())
        return {};

    const auto bytes = vorel::RegularFile::read (config + "/user-dirs.dirs", maxUserDirsBytes);

    if (! bytes.has_value())
        return {};

    const std::string text (static_cast<const char*> (bytes->getData()), bytes->getSize());

    if (text.find ('\0') != std::string::npos || ! vorel::FileNames::isUtf8 (text.c_str()))
        return {};

    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (text.c_str()));
    juce::String path;

    for (const auto& line : lines)
        if (const auto value = documentsValueOf (line, home); value.isNotEmpty())
            path = value;

    if (path.isEmpty())
        return {};

    // Walked by the system's rules, so a ".." after a link climbs from where the link leads.
    const vorel::WalkedPath folder (path);
    return folder.isFolder() ? folder.file() : juce::File();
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
// the user's own documents. Without a home (no HOME from the root that names a
// folder) the base is a folder of the user's own in the temporary folder: the
// maker's folder must never land at the top of the filesystem, nor wherever the
// host happens to run, nor anywhere another user could have prepared.
juce::File SettingsStore::getDocumentsBase()
{
    const auto home = vorel::UserFolders::home();

    if (! isUsableBase (home))
        return vorel::UserFolders::privateTemporary ("Documents-" + juce::String (static_cast<juce::int64> (::geteuid())));

    const auto documents = documentsFromUserDirs (home);

    if (isUsableBase (documents))
        return documents;

    return juce::File (home.getFullPathName() + "/Documents");
}

// Walked as the system walks it (every link, with whatever ".." its text holds,
// where the kernel's link protection lets it be followed), and every folder
// missing on the way made: where the path names nothing, and where a link
// leads nowhere yet. A file or a pipe in a folder's place is left alone and the
// folder is not had, so nothing is read or written where the user did not put
// it. Neither is a folder whose path is not UTF-8, which a juce::String would
// name as a twin with U+FFFD.
juce::File SettingsStore::resolveOrCreateFolder (juce::File folder)
{
    const auto& path = folder.getFullPathName();

    if (! vorel::FileNames::isAbsolutePath (path))
        return {};

    const vorel::WalkedPath walked (path, vorel::WalkedPath::makingFolders (makersFolderMode));
    return walked.isFolder() ? walked.file() : juce::File();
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

juce::String SettingsStore::getPresetsFolderAsNamed() const
{
    return below (getDocumentsBase(), "/" + makerName + presetsSubPath.toString() + productName).getFullPathName();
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
