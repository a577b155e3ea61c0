// vexa-artwork: draws every interface picture and writes it under resources/.
//
//   vexa-artwork write <resources folder> [name ...]   draw and write the pictures
//   vexa-artwork check <resources folder>              exit 1 unless the files match a fresh drawing
//   vexa-artwork sheet <resources folder> <out.png>    write a contact sheet of the whole set
//   vexa-artwork preview <resources folder> <out.png> [x y w h]
//                                                      write a mock-up of the editor built from them,
//                                                      or a close-up of one part of it
//
// The drawing is deterministic: rerun it after changing a painter and commit
// the pictures it writes.

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

#include "ArtFonts.h"
#include "common/CommandLine.h"
#include "ArtworkCatalogue.h"
#include "ContactSheet.h"
#include "EditorPreview.h"
#include "PngWriter.h"
#include "common/StopSignals.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"

namespace
{
const char* const usageText = "usage: vexa-artwork write <resources folder> [name ...]\n"
                              "       vexa-artwork preview <resources folder> <out.png> [x y w h]\n"
                              "       vexa-artwork check <resources folder>\n"
                              "       vexa-artwork sheet <resources folder> <out.png>\n"
                              "\n"
                              "An output is a PNG file, which is replaced whole: name a file (or a link to\n"
                              "one), not a folder, a pipe, a device or a stream such as /dev/stdout.\n";

// A command line the tool cannot take: the usage on stderr, exit 2.
int usage()
{
    std::cerr << usageText << std::flush;
    return 2;
}

// Far more than the largest picture, the editor's background, takes.
constexpr size_t largestPicture = 16 * 1024 * 1024;

int fail (const juce::String& message)
{
    std::cerr << "vexa-artwork: " << message << std::endl;
    return 1;
}

// Largest difference of any channel between two images of the same size,
// with both read back through the PNG decoder.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int worst = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = da.getPixelColour (x, y).getPixelARGB();
            const auto pb = db.getPixelColour (x, y).getPixelARGB();
            worst = juce::jmax (worst, std::abs ((int) pa.getAlpha() - (int) pb.getAlpha()), std::abs ((int) pa.getRed() - (int) pb.getRed()));
            worst = juce::jmax (worst, std::abs ((int) pa.getGreen() - (int) pb.getGreen()), std::abs ((int) pa.getBlue() - (int) pb.getBlue()));
        }

    return worst;
}

juce::Image decode (const juce::MemoryBlock& png)
{
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize()).convertedToFormat (juce::Image::ARGB);
}

struct Drawing
{
    const char* file;
    const char* viewBox;
    const char* what;
};

// The hand-drawn SVGs under resources/svg (black fills; the code recolours them).
const Drawing drawings[] = {
    { "corner.svg", "512 x 512", "resize corner: thick L-shaped bracket in the bottom-right corner, rounded outer ends and corner" },
    { "quillmoorlogo.svg", "1500 x 1500", "the maker's logo: a ring with a quill across it, its nib breaking out at the lower right" },
    { "discord.svg", "640 x 512", "links menu: chat-app face (rounded head with two eyes)" },
    { "instagram.svg", "448 x 512", "links menu: camera outline (rounded square, lens, flash dot)" },
    { "twitter.svg", "512 x 512", "links menu: small bird" },
    { "facebook.svg", "512 x 512", "links menu: rounded square with a lower-case f cut out" },
    { "youtube.svg", "576 x 512", "links menu: rounded screen with a play triangle cut out" },
    { "download.svg", "512 x 512", "notice icon: downward arrow into a tray" },
    { "mehblank.svg", "496 x 512", "notice icon: round face with a straight mouth" },
    { "newspaper.svg", "576 x 512", "notice icon: folded newspaper with picture and text lines" },
    { "lockclosed.svg", "448 x 512", "lock menu: closed padlock, one path" },
    { "lockopen.svg", "448 x 512", "lock menu: open padlock, one path" },
};

juce::MemoryBlock readme()
{
    juce::String text;
    text << "# Interface resources\n\n"
         << "Everything here is drawn for this product. The PNG files are written by the generator in\n"
         << "`tools/artwork` (`vexa-artwork write resources`); do not edit them by hand. The test\n"
         << "`Artwork.CommittedPicturesMatchTheGenerator` fails when they are out of date.\n"
         << "`vexa-artwork sheet resources sheet.png` writes a contact sheet of the whole set, and\n"
         << "`vexa-artwork preview resources preview.png` a mock-up of the editor with every control and\n"
         << "caption in place (add `x y w h` in canvas units for a close-up).\n\n"
         << "Conventions: filmstrips stack equal frames vertically, frame 0 on top; frame k of n shows the\n"
         << "normalised value k / (n - 1). Every picture but `blankKnobImage` is drawn at half its pixel size.\n"
         << "Transparency is in the alpha channel. Binary-data names are the file names with `.` replaced\n"
         << "by `_`, in namespace `VexaBinary` (for example `VexaBinary::backgroundImage_png`).\n\n"
         << "## Pictures (PNG)\n\n"
         << "| file | pixels | frames (frame size) | shows |\n|---|---|---|---|\n";

    for (const auto& e : ArtworkCatalogue::entries())
        text << "| `" << e.relativePath() << "` | " << e.width << " x " << e.height() << " | "
             << (e.frames > 1 ? juce::String (e.frames) + " (" + juce::String (e.width) + " x " + juce::String (e.frameHeight) + ")" : juce::String ("1"))
             << " | " << e.description << " |\n";

    text << "\n## Drawings (SVG, hand-drawn, single black fill)\n\n| file | view box | shows |\n|---|---|---|\n";
    for (const auto& d : drawings)
        text << "| `svg/" << d.file << "` | " << d.viewBox << " | " << d.what << " |\n";

    text << "\n## Fonts\n\n"
         << "Embedded by the build straight from Debian's packages (see `cmake/VexaResources.cmake`):\n"
         << "Open Sans Regular and Bold (`fonts-open-sans`, `VexaBinary::OpenSansRegular_ttf`,\n"
         << "`VexaBinary::OpenSansBold_ttf`) and the seven-segment DSEG7 Classic Regular\n"
         << "(`fonts-dseg`, `VexaBinary::DSEG7ClassicRegular_ttf`), unmodified. Their licences (SIL Open\n"
         << "Font License 1.1 for DSEG, Apache 2.0 for Open Sans) are in `licences/`.\n";

    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// A folder the pictures are written into: made where nothing is, and refused
// where anything but a folder is, or where a link on the way may not be followed.
juce::String makeFolder (const juce::File& folder)
{
    const vorel::WalkedPath made (folder.getFullPathName(), vorel::WalkedPath::makingFolders (0777));

    if (! made.ok())
        return made.why();

    return made.isFolder() ? juce::String() : folder.getFullPathName() + " is not a folder";
}

// Every picture replaces a file whole, as the plug-in saves its files: a link
// keeps its link and its target gets the picture, and anything but a file (a
// folder, a pipe, a device) is left as it is and the write fails.
int writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (const auto error = CommandLine::writeOutput (file, bytes.getData(), bytes.getSize()); error.isNotEmpty())
        return fail (error);

    return 0;
}

int write (const juce::File& resources, const juce::StringArray& only)
{
    if (const auto error = makeFolder (resources); error.isNotEmpty())
        return fail (error);

    if (only.isEmpty())
        if (const auto failed = writeFile (resources.getChildFile ("README.md"), readme()); failed != 0)
            return failed;

    for (const auto& e : ArtworkCatalogue::entries())
    {
        if (! only.isEmpty() && ! only.contains (e.name))
            continue;

        const auto file = resources.getChildFile (e.relativePath());
        if (const auto error = makeFolder (file.getParentDirectory()); error.isNotEmpty())
            return fail (error);

        const auto png = PngWriter::encode (ArtworkCatalogue::render (e), e.frames > 1);
        if (const auto failed = writeFile (file, png); failed != 0)
            return failed;

        std::cout << e.relativePath() << "  " << e.width << " x " << e.height() << "  " << png.getSize() << " bytes" << std::endl;
    }

    return 0;
}

int check (const juce::File& resources)
{
    if (vorel::RegularFile::kindOf (resources) != vorel::RegularFile::Kind::folder)
        return fail ("there is no folder " + resources.getFullPathName());

    int problems = 0;

    // The README is written with the pictures, byte for byte as here.
    const auto committedReadme = vorel::RegularFile::read (resources.getChildFile ("README.md"), largestPicture);

    if (! committedReadme.has_value() || *committedReadme != readme())
    {
        std::cerr << "out of date: README.md differs from what the generator writes (rerun vexa-artwork write)" << std::endl;
        ++problems;
    }

    for (const auto& e : ArtworkCatalogue::entries())
    {
        const auto file = resources.getChildFile (e.relativePath());
        const auto committed = vorel::RegularFile::read (file, largestPicture);

        if (! committed.has_value())
        {
            std::cerr << "missing: " << e.relativePath() << std::endl;
            ++problems;
            continue;
        }

        const auto onDisk = decode (*committed);
        const auto fresh = decode (PngWriter::encode (ArtworkCatalogue::render (e), e.frames > 1));

        if (! onDisk.isValid() || onDisk.getWidth() != e.width || onDisk.getHeight() != e.height())
        {
            std::cerr << "wrong size: " << e.relativePath() << " is " << onDisk.getWidth() << " x " << onDisk.getHeight()
                      << ", expected " << e.width << " x " << e.height() << std::endl;
            ++problems;
            continue;
        }

        // A unit or two of slack absorbs rounding differences between builds;
        // any change to a drawing moves pixels much further than that.
        if (const auto diff = largestDifference (onDisk, fresh); diff > 2)
        {
            std::cerr << "out of date: " << e.relativePath() << " differs from a fresh drawing by up to " << diff
                      << " (rerun vexa-artwork write)" << std::endl;
            ++problems;
        }
    }

    if (problems > 0)
        return fail (juce::String (problems) + " file(s) do not match the generator");

    std::cout << ArtworkCatalogue::entries().size() << " pictures and the README match the generator" << std::endl;
    return 0;
}

int sheet (const juce::File& resources, const juce::File& out, bool preview, juce::Rectangle<int> zoom = {})
{
    juce::String error;
    auto image = preview ? EditorPreview::build (resources, error) : ContactSheet::build (resources, error);

    // A zoomed part of the canvas, in canvas units, shown at four times its size.
    if (image.isValid() && ! zoom.isEmpty())
        image = image.getClippedImage (zoom * 2).rescaled (zoom.getWidth() * 4, zoom.getHeight() * 4, juce::Graphics::lowResamplingQuality);

    if (! image.isValid())
        return fail (error);

    if (const auto failed = writeFile (out, PngWriter::encode (image)); failed != 0)
        return failed;

    std::cout << "wrote " << out.getFullPathName() << std::endl;
    return 0;
}
}

int run (const juce::StringArray& args);

int main (int argc, char* argv[])
{
    StopSignals::takeOver();
    juce::ScopedJuceInitialiser_GUI juce;

    juce::String error;
    const auto args = CommandLine::arguments (argc, argv, error);
    const auto result = args.has_value() ? run (*args) : fail (error);
    ArtFonts::release();
    juce::Typeface::clearTypefaceCache();
    return result;
}

int run (const juce::StringArray& args)
{
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usageText << std::flush;
        return 0;
    }

    if (args.size() < 2)
        return usage();

    if (! ArtFonts::available())
        return fail ("the Open Sans font files are missing (install fonts-open-sans)");

    juce::String error;
    const auto resources = CommandLine::file ("the resources folder", args[1], error);

    if (! resources.has_value())
        return fail (error);

    if (args[0] == "write")
        return write (*resources, juce::StringArray (args.begin() + 2, args.size() - 2));

    if (args[0] == "check" && args.size() == 2)
        return check (*resources);

    const auto isSheet = args[0] == "sheet" && args.size() == 3;
    const auto isPreview = args[0] == "preview" && (args.size() == 3 || args.size() == 7);

    if (! isSheet && ! isPreview)
        return usage();

    const auto out = CommandLine::file ("the output", args[2], error);

    if (! out.has_value())
        return fail (error);

    if (error = CommandLine::checkOutput (*out, "the picture", CommandLine::Format::png); error.isNotEmpty())
        return fail (error);

    return sheet (*resources, *out, isPreview,
                  args.size() == 7 ? juce::Rectangle<int> (args[3].getIntValue(), args[4].getIntValue(), args[5].getIntValue(), args[6].getIntValue())
                                   : juce::Rectangle<int>());
}
