#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "EditorTestHelpers.h"
#include "TestHelpers.h"
#include "X11TestDisplay.h"
#include "formats/PluginIdentity.h"
#include "formats/clap/ClapAbi.h"

using namespace editor_testing;

// The built plug-ins' editors inside real top-level X11 windows of a host, read
// back from the X server and held against the editor drawn without a display.
namespace
{
constexpr const char* noDisplay = "needs an X display: run the tests under xvfb-run (DISPLAY is not set)";

// What the process writes to its standard error while this lives. A loaded
// module has a JUCE of its own, whose failed assertions reach only stderr, not
// the test runner's logger.
class StderrCapture
{
public:
    StderrCapture()
    {
        if (file == nullptr)
            return;

        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        ::dup2 (::fileno (file), STDERR_FILENO);
    }

    ~StderrCapture() { restore(); }

    // Ends the capture and gives what was written, which also goes on to the
    // real stderr, so the log keeps it.
    juce::String release()
    {
        restore();

        if (file == nullptr)
            return {};

        std::rewind (file);
        std::string text;
        char chunk[4096];

        for (size_t n; (n = std::fread (chunk, 1, sizeof (chunk), file)) > 0;)
            text.append (chunk, n);

        std::fputs (text.c_str(), stderr);
        return juce::String (text);
    }

private:
    void restore()
    {
        if (saved < 0)
            return;

        std::fflush (stderr);
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
        saved = -1;
    }

    std::unique_ptr<FILE, decltype (&std::fclose)> fileHolder { std::tmpfile(), &std::fclose };
    FILE* file = fileHolder.get();
    int saved = -1;
};

// The largest window the tests open: the editor at 1.25 times its size. Every
// window sits at the screen's top left and must fit on it to be read back.
constexpr int largestWidth = 1463, largestHeight = 608;

// The editor of an in-process processor at a size, drawn without a window.
juce::Image referenceRendering (juce::Rectangle<int> size)
{
    VexaProcessor processor;
    VexaEditor editor (processor);
    editor.setSize (size.getWidth(), size.getHeight());
    const auto image = renderEditor (editor);

    // This editor's zoom must not reach the settings file the plug-in saves to.
    editor.stopTimer();
    return image;
}

// The share of pixels whose channels all lie within a small distance of the
// reference's: text edges and the like may differ by a few levels, an empty,
// black or misplaced window by far more.
double shareOfMatchingPixels (const juce::Image& shown, const juce::Image& reference)
{
    if (shown.isNull() || reference.isNull() || shown.getWidth() != reference.getWidth()
        || shown.getHeight() != reference.getHeight())
        return 0.0;

    int matching = 0;

    for (int y = 0; y < shown.getHeight(); ++y)
    {
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y), b = reference.getPixelAt (x, y);

            if (std::abs (a.getRed() - b.getRed()) <= 24 && std::abs (a.getGreen() - b.getGreen()) <= 24
                && std::abs (a.getBlue() - b.getBlue()) <= 24)
                ++matching;
        }
    }

    return matching / static_cast<double> (shown.getWidth() * shown.getHeight());
}

// Waits (running this process's message loop, which a plug-in's run loop may
// hang on) until the window shows the reference closely.
double waitForPicture (x11_testing::WindowId window, const juce::Image& reference, int timeoutMs = 15000)
{
    double share = 0.0;
    pumpUntil ([&] { return (share = shareOfMatchingPixels (x11_testing::grab (window), reference)) > 0.98; },
               timeoutMs);
    return share;
}

bool pumpUntilSavedZoomIs (double zoom)
{
    return pumpUntil ([zoom] { return std::abs (savedZoom() - zoom) < 1e-9; }, 6000);
}

class EditorInHostWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Before anything in this process opens the display, so that the window
        // manager atoms exist when JUCE (of this process and of the plug-in) asks.
        if (! testing_helpers::hasDisplay())
            GTEST_SKIP() << noDisplay;

        if (const auto screen = x11_testing::screenSize();
            screen.getWidth() < largestWidth || screen.getHeight() < largestHeight)
            GTEST_SKIP() << "needs a screen of at least " << largestWidth << " x " << largestHeight << " (this one is "
                         << screen.getWidth() << " x " << screen.getHeight()
                         << "): run under xvfb-run --server-args=\"-screen 0 1920x1080x24\"";

        removeProductSettings();
    }

    void TearDown() override { removeProductSettings(); }

    chain_testing::SharedStoreKeeper keeper;
};
} // namespace

// JUCE's VST3 hosting: the host's editor window is a top-level X11 window and the
// module's editor is embedded in it through the module's own VST3 client.
TEST_F (EditorInHostWindow, Vst3ModuleEditorThroughJuceHosting)
{
    const auto atFullSize = referenceRendering ({ 1171, 487 });

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, testing_helpers::builtVst3Bundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);

    StderrCapture moduleOutput;
    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    // The host opens the editor from its own thread, before the module's
    // message handling is attached to the host's run loop.
    std::unique_ptr<juce::AudioProcessorEditor> hosted (instance->createEditorIfNeeded());
    ASSERT_NE (hosted, nullptr);
    EXPECT_EQ (hosted->getWidth(), 1171);
    EXPECT_EQ (hosted->getHeight(), 487);

    hosted->setOpaque (true);
    hosted->addToDesktop (0);
    hosted->setVisible (true);
    ASSERT_NE (hosted->getPeer(), nullptr);
    const auto window = x11_testing::idOf (hosted->getPeer()->getNativeHandle());

    EXPECT_GT (waitForPicture (window, atFullSize), 0.98) << "the host's window does not show the editor";
    EXPECT_EQ (x11_testing::geometry (window).getWidth(), 1171);

    // The host resizes its window: the plug-in holds the size to its aspect ratio,
    // and the editor follows at the matching zoom and saves that zoom.
    hosted->setSize (largestWidth, largestHeight);
    pumpUntil ([&] { return x11_testing::geometry (window).getWidth() != 1171; });
    const auto resized = x11_testing::geometry (window);
    EXPECT_NEAR (resized.getWidth(), largestWidth, 1);
    EXPECT_NEAR (resized.getHeight(), resized.getWidth() / VexaEditor::aspectRatio, 1.0);
    EXPECT_GT (waitForPicture (window, referenceRendering (resized)), 0.98)
        << "the resized window does not show the zoomed editor";
    EXPECT_TRUE (pumpUntilSavedZoomIs (resized.getWidth() / 1171.0)) << "zoom saved: " << savedZoom();

    hosted.reset();
    instance.reset();
    EXPECT_FALSE (moduleOutput.release().contains ("JUCE Assertion failure")) << "the module failed a check";
}

namespace
{
// Just enough of a CLAP host to open the plug-in's editor.
struct ClapModule
{
    ClapModule()
    {
        handle = dlopen (VEXA_CLAP_FILE, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return;

        entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));

        if (entry == nullptr || ! entry->init (VEXA_CLAP_FILE))
            return;

        initialised = true;
        const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

        host.clap_version = CLAP_VERSION;
        host.name = "Vexa window test host";
        host.vendor = "";
        host.url = "";
        host.version = "1";
        host.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
        host.request_restart = [] (const clap_host_t*) {};
        host.request_process = [] (const clap_host_t*) {};
        host.request_callback = [] (const clap_host_t*) {};

        plugin = factory->create_plugin (factory, &host, PluginIdentity::pluginIdentifier);

        if (plugin != nullptr && plugin->init (plugin))
            gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    }

    ~ClapModule()
    {
        if (plugin != nullptr)
            plugin->destroy (plugin);

        if (initialised)
            entry->deinit();

        // The library stays loaded: JUCE keeps process-wide objects in it.
    }

    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    bool initialised = false;
    clap_host_t host {};
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
};
} // namespace

// The CLAP plug-in's editor through the CLAP GUI extension, embedded in a
// top-level window that the host made with Xlib.
TEST_F (EditorInHostWindow, ClapPluginEditorThroughTheGuiExtension)
{
    const auto atFullSize = referenceRendering ({ 1171, 487 });

    const auto hostWindow = x11_testing::createTopLevelWindow (1171, 487);
    ASSERT_NE (hostWindow, 0u);
    StderrCapture moduleOutput;

    {
        ClapModule module;
        ASSERT_NE (module.gui, nullptr) << dlerror();
        const auto* plugin = module.plugin;
        const auto* gui = module.gui;

        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (plugin, &width, &height));
        EXPECT_EQ (width, 1171u);
        EXPECT_EQ (height, 487u);

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = hostWindow;
        ASSERT_TRUE (gui->set_parent (plugin, &window));
        ASSERT_TRUE (gui->show (plugin));

        EXPECT_GT (waitForPicture (hostWindow, atFullSize), 0.98) << "the host's window does not show the editor";

        // The host resizes: the plug-in takes a size on the aspect ratio, and the
        // editor window inside the host's follows at the matching zoom.
        ASSERT_TRUE (gui->can_resize (plugin));
        uint32_t w = largestWidth, h = largestHeight;
        ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
        EXPECT_EQ (w, static_cast<uint32_t> (largestWidth));
        EXPECT_NEAR (h, w / VexaEditor::aspectRatio, 1.0);

        x11_testing::resizeWindow (hostWindow, static_cast<int> (w), static_cast<int> (h));
        ASSERT_TRUE (gui->set_size (plugin, w, h));
        const juce::Rectangle<int> size (static_cast<int> (w), static_cast<int> (h));
        EXPECT_GT (waitForPicture (hostWindow, referenceRendering (size)), 0.98)
            << "the resized window does not show the zoomed editor";

        const auto inside = x11_testing::children (hostWindow);
        ASSERT_EQ (inside.size(), 1u);
        EXPECT_EQ (x11_testing::geometry (inside[0]).getWidth(), size.getWidth());
        EXPECT_EQ (x11_testing::geometry (inside[0]).getHeight(), size.getHeight());
        EXPECT_TRUE (pumpUntilSavedZoomIs (size.getWidth() / 1171.0)) << "zoom saved: " << savedZoom();

        gui->destroy (plugin);
    }

    x11_testing::destroyWindow (hostWindow);
    EXPECT_FALSE (moduleOutput.release().contains ("JUCE Assertion failure")) << "the plug-in failed a check";
}
