/*
 * Tests XmlGuard's contract: isSafeToParse judges a text against a byte limit, and parse returns
 * an element only for text it judges safe, null otherwise. Accepted texts are what the program
 * writes plus plain markup within the nesting and tag-count limits. Refused texts cover document
 * types, CDATA, bad entity and character references, too many tags, malformed or cut-off markup,
 * and oversize input. A randomized run drives guard and parser on a thread with a small stack. A
 * file test checks parseFile's inclusive size limit, its byte-order mark handling and its UTF-8
 * check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>

#include "core/XmlGuard.h"

using vorel::XmlGuard;

namespace
{
// One MiB is far above every text here, so only structure decides in the accepting tests.
constexpr size_t enough = 1024 * 1024;

// nested ("a", 3) gives three opening tags and then three closing ones, 2 * depth tags in all.
juce::String nested (const juce::String& tag, int depth)
{
    return juce::String::repeatedString ("<" + tag + ">", depth) + juce::String::repeatedString ("</" + tag + ">", depth);
}

// Runs a function on a thread with a small stack, the way a host's worker or
// the news thread may run the parser; a parse that recursed without bound would
// overflow it and end the test process.
template <typename Function>
void onSmallStack (Function&& function)
{
    // Runner holds only a reference to the function. That is valid because onSmallStack waits for
    // the thread to finish before returning.
    struct Runner : juce::Thread
    {
        // 256 KiB of stack.
        explicit Runner (Function& f) : juce::Thread ("small stack", 256 * 1024), work (f) {}
        void run() override { work(); }
        Function& work;
    };

    Runner runner (function);
    ASSERT_TRUE (runner.startThread());
    // Waits up to 120000 ms; a hung parse fails the assertion instead of blocking forever.
    ASSERT_TRUE (runner.waitForThreadToExit (120000));
}
} // namespace

TEST (XmlGuard, TakesTheDocumentsTheProgramWrites)
{
    juce::XmlElement state ("Vexa_SETTINGS");
    state.setAttribute ("Preset", "/a/b & c/<My> \"Preset\" 'x'.qmp");
    state.setAttribute ("ParameterLock", "Jitter Deg|Output\r\n\t");
    state.setAttribute ("Mix", 0.25);
    state.setAttribute (juce::Identifier ("_odd:name-1.2"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5")));

    // The accepted boundary cases hold 64 tags (32 nested pairs, or 62 siblings inside one
    // element). The matching refused cases hold 66, so the tag limit lies between them.
    const juce::String accepted[] = {
        state.toString(),
        state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
        "<a/>",
        "<?xml version=\"1.0\"?><!-- a comment with <b> inside --><a x='1' y = \"2\" ></a>",
        "<a>text &amp; &lt;more&gt; &quot;&apos; &#65; &#x42;<b/><c d=\"e\">f</c></a>",
        "< a/>",
        nested ("a", 32),   // 64 tags
        "<a>" + juce::String::repeatedString ("<b/>", 62) + "</a>"
    };

    for (const auto& text : accepted)
    {
        // The check and the parse must agree on every accepted text.
        EXPECT_TRUE (XmlGuard::isSafeToParse (text, enough)) << text;
        EXPECT_NE (XmlGuard::parse (text, enough), nullptr) << text;
    }

    const auto parsed = XmlGuard::parse (state.toString(), enough);
    ASSERT_NE (parsed, nullptr);
    // Passing false makes attribute order count, so the round trip must keep it.
    EXPECT_TRUE (parsed->isEquivalentTo (&state, false));
}

TEST (XmlGuard, RefusesWhatTheProgramNeverWrites)
{
    struct Case
    {
        const char* why;
        juce::String text;
    };

    // Every case is checked against a 1024-byte limit; only "too large" exceeds it, so each other
    // case is refused for its structure alone.
    const Case cases[] = {
        { "document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a v=\"&e;\"/>" },
        { "declaration after the element", "<a/><!ENTITY e SYSTEM \"/etc/passwd\">" },
        { "character data section", "<a><![CDATA[<b>]]></a>" },
        { "undeclared entity", "<a v=\"&e;\"/>" },
        { "entity whose name is elements", "<r>&<a><a><a>;</r>" },
        { "upper-case hex reference", "<a v=\"&#X41;\"/>" },
        { "reference to character zero", "<a v=\"&#0;\"/>" },
        { "reference to a surrogate", "<a v=\"&#xd800;\"/>" },
        { "reference beyond unicode", "<a v=\"&#x110000;\"/>" },
        { "reference without digits", "<a v=\"&#;\"/>" },
        { "bare ampersand", "<a>fish & chips</a>" },
        { "deep nesting", nested ("a", 33) },
        { "many siblings", "<a>" + juce::String::repeatedString ("<b/>", 64) + "</a>" },
        { "unquoted value", "<a v=1/>" },
        { "attribute without value", "<a v/>" },
        { "quote without a name", "<r><a x='1' '<b><b><b>'/></r>" },
        { "name of another script", juce::String (juce::CharPointer_UTF8 ("<a \xc3\xa9=\"1\"/>")) },
        { "name running on into another script", juce::String (juce::CharPointer_UTF8 ("<ab\xc3\xa9/>")) },
        { "name starting with a digit", "<1a/>" },
        { "empty tag name", "<>x</>" },
        { "tag inside a tag", "<a <b/>/>" },
        { "comment inside a tag", "<a <!-- c --> />" },
        { "closing tag with attributes", "<a></a x=\"1\">" },
        { "cut inside the opening tag", "<a x=\"1\" y=\"2\"" },
        { "cut inside a value", "<a x=\"1" },
        { "cut after a name", "<a x" },
        { "unterminated comment", "<a/><!-- x" },
        { "unterminated instruction", "<?xml version=\"1.0\"" },
        { "instruction inside an element", "<a> <?p?>text</a>" },
        { "too large", "<a v=\"" + juce::String::repeatedString ("x", 2000) + "\"/>" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (XmlGuard::isSafeToParse (c.text, 1024)) << c.why;
        EXPECT_EQ (XmlGuard::parse (c.text, 1024), nullptr) << c.why;
    }

    // An empty text is refused too.
    EXPECT_EQ (XmlGuard::parse ({}, 1024), nullptr);
}

// Whatever mix of markup a text holds, once the guard takes it JUCE's parser
// stays within a small stack.
TEST (XmlGuard, EveryTextItTakesParsesWithinASmallStack)
{
    // Atomic because the counter is written on the runner thread and read after it exits.
    std::atomic<int> taken { 0 };

    onSmallStack ([&taken]
    {
        const char* const pieces[] = { "<a>", "</a>", "<b x=\"1\">", "<c/>", "'", "\"", "=", " ", "&amp;", "&",
                                       "<!-- -->", "<?p?>", "<", ">", "/", "t", "<!", "]]>", ";" };
        // A fixed seed makes every run see the same 20000 texts, so a failure reproduces.
        juce::Random random (181);

        for (int round = 0; round < 20000; ++round)
        {
            juce::String text;

            for (int n = random.nextInt (200); --n >= 0;)
                text << pieces[random.nextInt (static_cast<int> (std::size (pieces)))];

            // Runs of opening tags, the shape that recurses.
            if (random.nextBool())
                text = juce::String::repeatedString ("<a>", random.nextInt (3000)) + text;

            // Only texts the guard takes are parsed, since the claim is about them alone; the
            // parse result is discarded, and reaching the end without a crash is the check.
            if (XmlGuard::isSafeToParse (text, enough))
            {
                ++taken;
                XmlGuard::parse (text, enough);
            }
        }
    });

    // More than 100 acceptances shows the parser path was actually exercised, not just refusals.
    EXPECT_GT (taken.load(), 100);
}

TEST (XmlGuard, ReadsFilesOnlyWhenTheyAreSmallAndValidText)
{
    // A unique temporary name, used here as a directory.
    const auto folder = juce::File::createTempFile ("xml-guard");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("doc.xml");

    const char withMark[] = "\xef\xbb\xbf<a v=\"1\"/>";
    // The size passed leaves out the string literal's terminating zero.
    ASSERT_TRUE (file.replaceWithData (withMark, sizeof (withMark) - 1));
    auto parsed = XmlGuard::parseFile (file, 64);
    ASSERT_NE (parsed, nullptr) << "a byte-order mark is fine";
    EXPECT_EQ (parsed->getIntAttribute ("v"), 1);

    // One byte over the limit.
    ASSERT_TRUE (file.replaceWithText ("<a v=\"" + juce::String::repeatedString ("x", 56) + "\"/>"));
    // Six bytes of head, 56 of value and three of tail make 65. It is refused at 64 and taken at
    // 65, so the limit is inclusive.
    ASSERT_EQ (file.getSize(), 65);
    EXPECT_EQ (XmlGuard::parseFile (file, 64), nullptr);
    EXPECT_NE (XmlGuard::parseFile (file, 65), nullptr);

    // 0xc3 starts a two-byte UTF-8 sequence, but it is followed by a quote rather than a
    // continuation byte.
    const unsigned char notUtf8[] = { '<', 'a', ' ', 'v', '=', '"', 0xc3, '"', '/', '>' };
    ASSERT_TRUE (file.replaceWithData (notUtf8, sizeof (notUtf8)));
    EXPECT_EQ (XmlGuard::parseFile (file, 64), nullptr);

    // An empty file, a missing file and a directory all yield null.
    ASSERT_TRUE (file.replaceWithText (""));
    EXPECT_EQ (XmlGuard::parseFile (file, 64), nullptr);
    EXPECT_EQ (XmlGuard::parseFile (folder.getChildFile ("missing.xml"), 64), nullptr);
    EXPECT_EQ (XmlGuard::parseFile (folder, 64), nullptr);

    // Not reached if an earlier ASSERT returns, leaving the folder behind.
    folder.deleteRecursively();
}
