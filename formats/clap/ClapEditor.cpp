/*
 * Wraps the processor's JUCE editor so a CLAP host can embed and size it. The constructor looks up
 * the host's GUI extension and creates the editor on the message thread, registering itself as a
 * component listener. Each query or command runs its work through PluginMessageThread::call and
 * reports success through a flag that it reads after the call returns. Sizes the host sets are
 * marked by settingSizeForHost, so only size changes the editor makes by itself are sent back
 * through request_resize. The destructor detaches and deletes the editor on the same thread.
 */
#include "formats/clap/ClapEditor.h"

ClapEditor::ClapEditor (juce::AudioProcessor& processor, const clap_host_t* hostToUse)
    : host (hostToUse)
{
    // A host without the GUI extension leaves hostGui null, and componentMovedOrResized then never
    // asks the host for a new size.
    if (host != nullptr && host->get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host->get_extension (host, CLAP_EXT_GUI));

    PluginMessageThread::call ([&]
    {
        // Without an editor the member stays null, exists() reports false and every later call
        // returns false.
        if (! processor.hasEditor())
            return;

        // The editor is owned here through the unique_ptr, even though the processor also tracks
        // it as its active editor.
        editor.reset (processor.createEditorIfNeeded());

        if (editor != nullptr)
            editor->addComponentListener (this);
    });
}

ClapEditor::~ClapEditor()
{
    PluginMessageThread::call ([this]
    {
        if (editor != nullptr)
        {
            // The listener goes first, so taking the editor off the desktop cannot trigger a
            // resize request to the host.
            editor->removeComponentListener (this);
            editor->removeFromDesktop();
            // The processor forgets its editor before the editor goes, as every
            // host wrapper does.
            editor->processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    });
}

bool ClapEditor::getSize (uint32_t& width, uint32_t& height)
{
    bool done = false;

    PluginMessageThread::call ([&]
    {
        if (editor != nullptr)
        {
            // The host receives the editor's current pixel size, whether or not it can be resized.
            width = static_cast<uint32_t> (editor->getWidth());
            height = static_cast<uint32_t> (editor->getHeight());
            done = true;
        }
    });

    return done;
}

bool ClapEditor::canResize()
{
    bool resizable = false;
    PluginMessageThread::call ([&] { resizable = editor != nullptr && editor->isResizable(); });
    return resizable;
}

bool ClapEditor::getResizeHints (clap_gui_resize_hints_t& hints)
{
    bool done = false;

    PluginMessageThread::call ([&]
    {
        if (editor == nullptr)
            return;

        const auto resizable = editor->isResizable();
        const auto* constrainer = editor->getConstrainer();
        // With no constrainer, or a constrainer without a fixed ratio, the aspect is 0 and no
        // ratio is kept.
        const auto aspect = constrainer != nullptr ? constrainer->getFixedAspectRatio() : 0.0;

        hints.can_resize_horizontally = resizable;
        hints.can_resize_vertically = resizable;
        hints.preserve_aspect_ratio = resizable && aspect > 0.0;
        // The ratio is taken from the current size, so a 600 by 400 editor reports 600:400.
        hints.aspect_ratio_width = static_cast<uint32_t> (editor->getWidth());
        hints.aspect_ratio_height = static_cast<uint32_t> (editor->getHeight());
        done = true;
    });

    return done;
}

bool ClapEditor::adjustSize (uint32_t& width, uint32_t& height)
{
    bool done = false;

    PluginMessageThread::call ([&]
    {
        if (editor == nullptr)
            return;

        // A fixed-size editor overwrites the proposal with its one size, so the host learns the
        // only size that works.
        if (! editor->isResizable())
        {
            width = static_cast<uint32_t> (editor->getWidth());
            height = static_cast<uint32_t> (editor->getHeight());
        }
        else if (auto* constrainer = editor->getConstrainer())
        {
            // The proposal is placed at the origin and checked against the constrainer, with top
            // and left fixed and bottom and right stretching. A resizable editor without a
            // constrainer leaves the host's size untouched and still reports success.
            auto bounds = juce::Rectangle<int> (static_cast<int> (width), static_cast<int> (height));
            constrainer->checkBounds (bounds, editor->getLocalBounds(), {}, false, false, true, true);
            width = static_cast<uint32_t> (bounds.getWidth());
            height = static_cast<uint32_t> (bounds.getHeight());
        }

        done = true;
    });

    return done;
}

bool ClapEditor::setSize (uint32_t width, uint32_t height)
{
    bool done = false;

    PluginMessageThread::call ([&]
    {
        if (editor == nullptr)
            return;

        const auto w = static_cast<int> (width), h = static_cast<int> (height);

        if (! editor->isResizable())
        {
            // A fixed-size editor succeeds only when the host asks for exactly its current size.
            done = w == editor->getWidth() && h == editor->getHeight();
            return;
        }

        // The flag stays set while setSize runs, so the resize callback it triggers is not echoed
        // to the host as a request.
        const juce::ScopedValueSetter<bool> fromHost (settingSizeForHost, true);
        editor->setSize (w, h);
        done = true;
    });

    return done;
}

bool ClapEditor::setParent (clap_xwnd parent)
{
    bool done = false;

    PluginMessageThread::call ([&]
    {
        // A zero parent is no window to embed into.
        if (editor == nullptr || parent == 0)
            return;

        editor->setOpaque (true);
        // The host's X11 window id is passed as the native parent; success is judged by whether
        // the editor actually reached the desktop.
        editor->addToDesktop (0, reinterpret_cast<void*> (parent));
        done = editor->isOnDesktop();
    });

    return done;
}

bool ClapEditor::setVisible (bool shouldBeVisible)
{
    bool done = false;

    PluginMessageThread::call ([&]
    {
        if (editor != nullptr)
        {
            editor->setVisible (shouldBeVisible);
            done = true;
        }
    });

    return done;
}

void ClapEditor::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves, host-made sizes and hosts without request_resize are all ignored.
    if (! wasResized || settingSizeForHost || hostGui == nullptr || hostGui->request_resize == nullptr)
        return;

    hostGui->request_resize (host, static_cast<uint32_t> (component.getWidth()), static_cast<uint32_t> (component.getHeight()));
}
