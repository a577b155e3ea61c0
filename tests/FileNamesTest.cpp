#include <gtest/gtest.h>

#include "core/FileNames.h"

using vorel::FileNames;

// A name is one entry of its folder, whatever it holds; JUCE's getChildFile
// would take "~x" for the home of a user x and "../x" for a climb.
TEST (FileNames, ANameIsJoinedToItsFolderAsItStands)
{
    const juce::File folder ("/tmp/presets");

    for (const char* name : { "~x.qmp", "~", "~root", "~.qmp", ".hidden", "..x", "...", "a b", "back\\slash", "x~" })
        EXPECT_EQ (FileNames::childOf (folder, juce::String::fromUTF8 (name)).getFullPathName(),
                   "/tmp/presets/" + juce::String::fromUTF8 (name)) << name;

    EXPECT_EQ (FileNames::childOf (juce::File ("/"), "~x").getFullPathName(), "/~x");
}

TEST (FileNames, WhatIsNoNameJoinsToNothing)
{
    const juce::File folder ("/tmp/presets");

    for (const char* text : { "", ".", "..", "a/b", "/etc/passwd", "../x", "x/" })
    {
        EXPECT_FALSE (FileNames::isPlainName (text)) << text;
        EXPECT_EQ (FileNames::childOf (folder, text), juce::File()) << text;
    }

    EXPECT_EQ (FileNames::childOf (juce::File(), "x"), juce::File());
}

TEST (FileNames, OnlyAPathFromTheRootIsAbsolute)
{
    struct Case { const char* path; bool absolute; };
    const Case cases[] = { { "/", true }, { "/a/b", true }, { "~", false }, { "~/a", false },
                           { "~user/a", false }, { "a", false }, { "./a", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (FileNames::isAbsolutePath (c.path), c.absolute) << c.path;
}
