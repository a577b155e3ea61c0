#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "core/XmlDocument.h"

// The maker's folders and the two settings files: a global one that every product
// of the maker shares and one of this product. Each owner holds its own instance;
// instances share nothing in memory and meet only on disk, so a writer reloads the
// file, sets its value and saves at once (storeGlobalInt, storeProductDouble), and
// the last writer wins.
//
// Everything runs on the message thread except getNewsFile, which the news thread
// may call.
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore();

    const juce::String& getProductName() const noexcept { return productName; }
    const juce::String& getMakerName() const noexcept { return makerName; }

    // The folders, created when missing (see resolveOrCreateFolder). Every call
    // looks the location up again.
    juce::File getRootFolder() const;
    juce::File getSettingsFolder() const;
    juce::File getTempFolder() const;
    juce::File getNewsFolder() const;
    juce::File getPresetsFolder() const;

    // The presets folder's path as named from the documents base, before any
    // link on it is followed; empty when there is no documents base.
    juce::String getPresetsFolderAsNamed() const;

    // The files' paths; the files themselves are not created.
    juce::File getGlobalSettingsFile() const;
    juce::File getProductSettingsFile() const;
    juce::File getNewsFile() const;

    // (Re)read a file into its element and return it; never null. A missing file
    // is created empty; a missing or unreadable one yields an element without
    // attributes, so every key reads its default.
    //
    // The element holds the keys of SettingsKeys and whatever is set on it. The
    // file's other keys (other products' settings) are kept aside as plain
    // strings, which the readers below also find and every save writes back,
    // unless the element sets the same name; removing one from the element does
    // nothing.
    juce::XmlElement* loadGlobalSettings();
    juce::XmlElement* loadProductSettings();

    // Write the element (loading it first when there is none); true when the file
    // was written. A text the XML reader would refuse is never written: the file
    // stays as it was and the save returns false.
    bool saveGlobalSettings();
    bool saveProductSettings();

    // Readers: load the file on first use, then read from the loaded element. A
    // missing attribute, and a double that reads as NaN or infinite, give the default.
    bool getGlobalBool (const juce::String& key, bool defaultValue);
    double getProductDouble (const juce::String& key, double defaultValue);

    // Set a value in the loaded element without saving.
    void setGlobalInt (const juce::String& key, int value);
    void setProductDouble (const juce::String& key, double value);

    // The writers' protocol in one call: reload the file (picking up what other
    // instances, formats and products saved), set the value, save.
    bool storeGlobalInt (const juce::String& key, int value);
    bool storeProductDouble (const juce::String& key, double value);

    // The per-user base the maker's folder lives in: the user's documents folder,
    // never the filesystem root; without a home, a folder of the user's own in
    // the temporary folder (UserFolders::privateTemporary). Nothing when neither
    // can be had: the folder getters then give nothing too.
    static juce::File getDocumentsBase();

    // The folder as the system resolves it (links and ".." pieces, a link
    // followed only where the kernel's link protection would), created with any
    // folder missing on its way, also where a link leads nowhere yet; nothing
    // (juce::File()) when it cannot be had: something other than a folder is in
    // its place or on its way, a link may not be followed, or it resolves to a
    // path that is not UTF-8. The folder getters above give nothing then too, and
    // the files in them are neither read nor written.
    static juce::File resolveOrCreateFolder (juce::File folder);

    // A copy holding the source's tag and attributes, the attributes in ascending
    // case-sensitive order of their names; children are dropped.
    static std::unique_ptr<juce::XmlElement> copyXmlWithSortedAttributes (const juce::XmlElement* source);

private:
    // A file's keys that the program does not know, as the file held them, in
    // the order of their names. They never become juce::Identifiers: each of
    // those enters JUCE's process-wide pool of names, and a file shared with
    // other products, or planted, may hold thousands.
    using ForeignKeys = std::vector<vorel::XmlDocument::Attribute>;

    juce::XmlElement* loadSettings (const juce::File& file, const juce::String& rootTag,
                                    std::unique_ptr<juce::XmlElement>& element, ForeignKeys& foreignKeys);
    static bool saveSettings (const juce::File& file, const std::unique_ptr<juce::XmlElement>& element,
                              const ForeignKeys& foreignKeys);

    // A key's value from the element, or else from the file's other keys; null
    // when neither has it.
    static const juce::String* valueOf (const juce::XmlElement& element, const ForeignKeys& foreignKeys,
                                        const juce::String& key);

    juce::String globalRootTag() const;
    juce::String productRootTag() const;

    juce::String productName;
    juce::String makerName;
    std::unique_ptr<juce::XmlElement> productSettings;
    std::unique_ptr<juce::XmlElement> globalSettings;
    ForeignKeys productForeignKeys;
    ForeignKeys globalForeignKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
