/*
 * Checks PresetPaths on fixed cases: withPresetExtension adds ".qmp" unless the name already ends
 * in exactly that, and getDisplayName drops only the final extension.
 */
#include <gtest/gtest.h>

#include "ui/PresetPaths.h"

using vorel::PresetPaths;

TEST (PresetPaths, SavedNamesEndInTheExtensionExactlyOnce)
{
    struct Case { const char* chosen; const char* saved; };
    // Matching is case-sensitive, and a trailing dot does not count as an extension.
    const Case cases[] = {
        { "/p/Lead", "/p/Lead.qmp" },
        { "/p/Lead.qmp", "/p/Lead.qmp" },
        { "/p/Lead.v2", "/p/Lead.v2.qmp" },
        // The scan lists only the exact extension, so this would vanish from the menu.
        { "/p/Lead.QMP", "/p/Lead.QMP.qmp" },
        { "/p/with space.", "/p/with space..qmp" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetPaths::withPresetExtension (juce::File (c.chosen)).getFullPathName(), c.saved) << c.chosen;
}

TEST (PresetPaths, DisplayNameDropsOnlyTheLastExtension)
{
    struct Case { const char* path; const char* name; };
    // A name that is only ".qmp" keeps it, and a dot in a folder name is no extension.
    const Case cases[] = {
        { "/p/Lead.qmp", "Lead" },
        { "/p/Bank.v2.qmp", "Bank.v2" },
        { "/p/.qmp", ".qmp" },
        { "/p/plain", "plain" },
        { "/p.d/plain", "plain" },
        { "Init", "Init" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetPaths::getDisplayName (c.path), c.name) << c.path;
}
