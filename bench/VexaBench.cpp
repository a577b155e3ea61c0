// Cost of the effect chain at 48 kHz in blocks of 512 samples, one line per
// configuration: the real-time factor (seconds of audio per second of work) and
// the time per stereo sample, then each configuration's cost relative to the
// 2x oversampler alone, the time to build a processor, and what the first
// instance of a process costs against decoding the pictures on one thread.
//
// The machine may be busy with other work, so the figures are made to be read
// as ratios: the configurations are measured in interleaved rounds (each round
// times every configuration once, in a rotating order), every figure is the
// median over the rounds, and each relative cost is the median of the ratios
// taken within one round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/ChainConfigurations.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/XmlReader.h"
#include "engine/VexaProcessor.h"
#include "ui/ComboboxSubmenu.h"
#include "ui/NewsDocument.h"
#include "ui/NewsTexts.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double secondsPerMeasurement = 0.02;
constexpr double warmUpSeconds = 0.2;

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

void fillInput (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (42);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.3f * std::sin (0.05f * static_cast<float> (i)) + 0.05f * (random.nextFloat() - 0.5f));
}

// One configuration under measurement: something that processes one host block.
struct Subject
{
    std::string name;
    std::unique_ptr<VexaProcessor> processor;
    juce::AudioBuffer<float> input { 2, blockSize }, buffer { 2, blockSize };
    juce::MidiBuffer midi;
    std::function<void (Subject&)> processBlock;
    int blocksPerMeasurement = 1;
    std::vector<double> nsPerStereoSample;

    double measure (int numBlocks)
    {
        const auto start = Clock::now();

        for (int b = 0; b < numBlocks; ++b)
            processBlock (*this);

        return secondsSince (start);
    }
};

void processWithProcessor (Subject& s)
{
    s.buffer.makeCopyOf (s.input, true);
    s.processor->processBlock (s.buffer, s.midi);
}

void processWithOversamplerAlone (Subject& s)
{
    s.buffer.makeCopyOf (s.input, true);
    auto& oversampler = *s.processor->oversamplers[1];
    juce::dsp::AudioBlock<float> block (s.buffer);
    auto up = oversampler.processSamplesUp (block);
    juce::ignoreUnused (up);
    oversampler.processSamplesDown (block);
}

std::unique_ptr<Subject> makeSubject (const std::string& name, const std::function<void (VexaProcessor&)>& configure)
{
    auto subject = std::make_unique<Subject>();
    subject->name = name;
    subject->processor = std::make_unique<VexaProcessor>();
    fillInput (subject->input);

    if (configure != nullptr)
    {
        configure (*subject->processor);
        subject->processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        subject->processor->prepareToPlay (sampleRate, blockSize);
        subject->processBlock = processWithProcessor;
    }
    else
    {
        subject->processor->oversamplers[1]->initProcessing (blockSize);
        subject->processBlock = processWithOversamplerAlone;
    }

    return subject;
}

// The first processor of a process decodes the shared pictures; while it lives,
// later ones share them.
void reportConstruction()
{
    auto start = Clock::now();
    auto first = std::make_unique<VexaProcessor>();
    const auto firstSeconds = secondsSince (start);

    std::vector<double> later;

    for (int i = 0; i < 5; ++i)
    {
        start = Clock::now();
        auto another = std::make_unique<VexaProcessor>();
        later.push_back (secondsSince (start));
    }

    std::printf ("processor_construction first_of_process %.1f ms (starts decoding the shared pictures), later %.1f ms (median of %d)\n",
                 firstSeconds * 1.0e3, median (later) * 1.0e3, static_cast<int> (later.size()));
}

// Reading XML from outside at the reader's size limit: the worst text it still
// accepts (as many attributes as one element may hold, the rest entity
// references) against a legitimate text of the same size, through the real
// entry points. Reading is linear when the two stay within a small multiple.
std::string worstAcceptedXml (const std::string& tag, const std::string& attributes)
{
    std::string text = "<" + tag + " " + attributes;
    const auto given = static_cast<int> (std::count (attributes.begin(), attributes.end(), '='));

    // With the padding attribute below, exactly as many as one element may hold.
    for (int i = given + 1; i < vorel::XmlReader::maxAttributesPerElement; ++i)
        text += " k" + std::to_string (i) + "=''";

    const std::string padStart = " pad=\"", end = "\"/>";
    text += padStart;

    while (text.size() + 4 + end.size() <= vorel::XmlReader::maxInputBytes)
        text += "&lt;";

    return text + end;
}

// As many attributes as one element may hold, named alike but for their last
// four characters (250 in all), then a value that fills the text up to the
// reader's size limit: the names' cost alone, beside a plain text of that size.
std::string nearIdenticalNamesXml (const std::string& tag, const std::string& attributes, int round = 0)
{
    constexpr size_t nameLength = 250;
    std::string text = "<" + tag + " " + attributes;
    const auto given = static_cast<int> (std::count (attributes.begin(), attributes.end(), '='));

    // round gives every text names of its own, each text's sorting before the
    // last one's (999 - round); the attributes follow with their number.
    char head[16];
    std::snprintf (head, sizeof (head), "n%03d", 999 - round % 1000);
    const auto common = head + std::string (nameLength - 4 - std::strlen (head), 'x');

    for (int i = given + 1; i < vorel::XmlReader::maxAttributesPerElement; ++i)
    {
        char number[16];
        std::snprintf (number, sizeof (number), "%04d", i);
        text += " " + common + number + "=''";
    }

    const std::string padStart = " pad=\"", end = "\"/>";
    text += padStart;
    text.append (vorel::XmlReader::maxInputBytes - text.size() - end.size(), 'p');
    return text + end;
}

// The element with one more attribute that fills the text up to the reader's
// size limit with plain characters.
std::string legitimateXml (juce::XmlElement element, const juce::String& fillingAttribute)
{
    // The writer wraps long runs of attributes, so the size is found by trying.
    auto padding = static_cast<int> (vorel::XmlReader::maxInputBytes - element.toString().getNumBytesAsUTF8());

    for (;;)
    {
        element.setAttribute (fillingAttribute, juce::String::repeatedString ("p", padding));
        const auto size = static_cast<int> (element.toString().getNumBytesAsUTF8());

        if (size <= static_cast<int> (vorel::XmlReader::maxInputBytes))
            return element.toString().toStdString();

        padding -= size - static_cast<int> (vorel::XmlReader::maxInputBytes);
    }
}

// A host state's text in JUCE's binary layout: magic number, text length, text,
// zero byte.
void packState (juce::MemoryBlock& block, const std::string& text)
{
    block.reset();
    juce::MemoryOutputStream out (block, false);
    out.writeInt (static_cast<int> (vorel::XmlReader::binaryMagic));
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
}

// The median time of read, each run after an untimed prepare.
template <typename Prepare, typename Read>
double medianReadMs (Prepare&& prepare, Read&& read)
{
    std::vector<double> times;

    for (int i = 0; i < 9; ++i)
    {
        prepare();
        const auto start = Clock::now();
        read();
        times.push_back (secondsSince (start) * 1.0e3);
    }

    return median (times);
}

void reportXmlReads()
{
    const auto report = [] (const char* what, const std::string& worst, const std::string& names,
                            const std::string& legitimate, const auto& prepare, const auto& read)
    {
        // Each must be read, or the figures would time a refusal.
        for (const auto* text : { &worst, &names, &legitimate })
            if (! vorel::XmlReader::accepts (text->data(), text->size()))
                std::printf ("xml_read_%s: a text of %zu bytes is refused, so its figure means nothing\n", what, text->size());

        const auto worstMs = medianReadMs ([&] { prepare (worst); }, [&] { read (worst); });
        const auto namesMs = medianReadMs ([&] { prepare (names); }, [&] { read (names); });
        const auto legitimateMs = medianReadMs ([&] { prepare (legitimate); }, [&] { read (legitimate); });
        std::printf ("xml_read_%-8s worst_accepted %7zu bytes %7.2f ms   near_identical_names %7zu bytes %7.2f ms   "
                     "legitimate %7zu bytes %7.2f ms   ratio %.2f   names_ratio %.2f\n",
                     what, worst.size(), worstMs, names.size(), namesMs, legitimate.size(), legitimateMs,
                     worstMs / legitimateMs, namesMs / legitimateMs);
    };

    // The host state through setStateInformation: a real state whose preset
    // path fills the block.
    VexaProcessor processor;
    auto state = processor.createStateXml();
    state->setAttribute ("ParameterLock", "Jitter Deg|Output");
    const auto nothing = [] (const std::string&) {};

    juce::MemoryBlock block;
    const auto pack = [&block] (const std::string& text) { packState (block, text); };
    const auto restore = [&block, &processor] (const std::string&) { processor.setStateInformation (block.getData(), static_cast<int> (block.getSize())); };

    report ("state", worstAcceptedXml ("Vexa_SETTINGS", "DiodeTemperatureDrift='1'"),
            nearIdenticalNamesXml ("Vexa_SETTINGS", "DiodeTemperatureDrift='1'"), legitimateXml (*state, "Preset"),
            pack, restore);

    // The global settings file through a load (which also makes the sorted
    // copy): other products' keys with long values.
    juce::XmlElement settings ("QUILLMOOR_GLOBAL_SETTINGS");

    for (int i = 0; i < 2000; ++i)
        settings.setAttribute ("Other-" + juce::String (i), juce::String::repeatedString ("v", 400));

    SettingsStore store;
    report ("settings", worstAcceptedXml ("QUILLMOOR_GLOBAL_SETTINGS", "QM-pn1='0'"),
            nearIdenticalNamesXml ("QUILLMOOR_GLOBAL_SETTINGS", "QM-pn1='0'"), legitimateXml (settings, "Other-Filling"),
            [&store] (const std::string& text) { store.getGlobalSettingsFile().replaceWithData (text.data(), text.size()); },
            [&store] (const std::string&) { store.loadGlobalSettings(); });

    // The news reply as the feed reads it.
    juce::XmlElement news (NewsTexts::documentTag.toString());
    news.setAttribute (NewsTexts::versionAttribute.toString(), "1.2.0");
    news.setAttribute (NewsTexts::typeAttribute.toString(), "update");
    const auto newsTag = NewsTexts::documentTag.toString().toStdString();
    report ("news", worstAcceptedXml (newsTag, "version='1.2.0' typ='update'"),
            nearIdenticalNamesXml (newsTag, "version='1.2.0' typ='update'"), legitimateXml (news, "filling"), nothing,
            [] (const std::string& text) { vorel::NewsDocument::read (text.data(), text.size()); });
}

// Host states read one after another in one process, each with names no
// earlier one had and that sort before theirs, while a thread keeps JUCE's
// clock running as a plug-in's host does: no read may pay for what earlier
// ones left behind in anything process-wide (such as JUCE's pool of names).
void reportRepeatedXmlReads()
{
    struct ClockTicker : juce::Thread
    {
        ClockTicker() : juce::Thread ("bench clock") {}

        void run() override
        {
            while (! threadShouldExit())
            {
                juce::Time::getMillisecondCounter();
                wait (1);
            }
        }
    };

    ClockTicker ticker;
    ticker.startThread();

    VexaProcessor processor;
    juce::MemoryBlock block;
    std::vector<double> readMs;

    for (int round = 0; round < 50; ++round)
    {
        packState (block, nearIdenticalNamesXml ("Vexa_SETTINGS", "DiodeTemperatureDrift='1'", round + 1));
        const auto start = Clock::now();
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        readMs.push_back (secondsSince (start) * 1.0e3);
    }

    ticker.stopThread (1000);
    std::printf ("xml_read_repeated first %.2f ms fiftieth %.2f ms ratio %.2f\n",
                 readMs.front(), readMs.back(), readMs.back() / readMs.front());
}

// What a host pays for the first instance of a process, against decoding the
// whole picture set on one thread: building the first processor, and painting
// an editor opened at once after it (timed from the start of the construction;
// the editor waits for the pictures). Each round times both, in turns; every
// processor of a round is gone before the next, so each is again the first.
void reportFirstInstance (int rounds)
{
    std::vector<double> decodeMs, constructionMs, firstPaintMs, constructionShare, firstPaintShare;

    const auto decodeOnOneThread = []
    {
        const auto start = Clock::now();
        std::vector<juce::Image> pictures;

        for (const auto& role : SharedData::getRoles())
            pictures.push_back (SharedData::decode (role));

        return secondsSince (start);
    };

    const auto openFirstInstance = [] (double& constructionSeconds)
    {
        const auto start = Clock::now();
        auto processor = std::make_unique<VexaProcessor>();
        constructionSeconds = secondsSince (start);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        const auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto firstPaintSeconds = secondsSince (start);
        juce::ignoreUnused (firstPaint);

        editor.reset();
        processor.reset();
        return firstPaintSeconds;
    };

    for (int round = 0; round < rounds; ++round)
    {
        double decodeSeconds = 0.0, constructionSeconds = 0.0, firstPaintSeconds = 0.0;

        if (round % 2 == 0)
        {
            decodeSeconds = decodeOnOneThread();
            firstPaintSeconds = openFirstInstance (constructionSeconds);
        }
        else
        {
            firstPaintSeconds = openFirstInstance (constructionSeconds);
            decodeSeconds = decodeOnOneThread();
        }

        decodeMs.push_back (decodeSeconds * 1.0e3);
        constructionMs.push_back (constructionSeconds * 1.0e3);
        firstPaintMs.push_back (firstPaintSeconds * 1.0e3);
        constructionShare.push_back (100.0 * constructionSeconds / decodeSeconds);
        firstPaintShare.push_back (100.0 * firstPaintSeconds / decodeSeconds);
    }

    std::printf ("picture_decoding one_thread %.1f ms (the whole set, median of %d)\n", median (decodeMs), rounds);
    std::printf ("first_instance construction %.1f ms (%.1f %% of one-thread decoding), editor_first_paint %.1f ms "
                 "(%.1f %%, from the start of the construction), %d decoding workers (median of %d)\n",
                 median (constructionMs), median (constructionShare), median (firstPaintMs), median (firstPaintShare),
                 SharedData::getNumWorkers(), rounds);
}

// The preset menu scans the presets folder on the message thread whenever the
// editor opens and at every Previous, Next or menu pick: a library of 4800
// presets, 10 in each of 16 packs of 30 artists, scanned once a round.
// bench/count-scan-calls.sh counts the system calls of one scan.
//
//
// Then, where asked, the same library beside a link, sorting before it, to a
// tree that is no library (20010 empty folders kept outside the presets
// folder, as a link to a sample collection or to /usr would lead): it should
// cost no more than about twice the library alone.
constexpr const char* presetScanName = "preset_scan";
constexpr const char* presetScanBesideTreeName = "preset_scan_beside_tree";
constexpr int emptyTreeFolders = 20010;

std::vector<double> timePresetScans (vorel::ComboboxSubmenu& box, int rounds)
{
    std::vector<double> scanMs;

    for (int round = 0; round < rounds; ++round)
    {
        const auto start = Clock::now();
        box.rebuildMenu (false);
        scanMs.push_back (secondsSince (start) * 1.0e3);
    }

    return scanMs;
}

void reportPresetScan (int rounds, bool besideTree)
{
    const auto presets = SettingsStore().getPresetsFolder();
    const auto library = presets.getChildFile ("Factory");

    for (int artist = 1; artist <= 30; ++artist)
        for (int pack = 1; pack <= 16; ++pack)
            for (int i = 1; i <= 10; ++i)
                library.getChildFile (juce::String::formatted ("Artist %02d/Pack %02d/Preset %02d.qmp", artist, pack, i))
                       .create();

    vorel::ComboboxSubmenu box;
    const auto libraryMs = median (timePresetScans (box, rounds));
    const auto listed = box.getPresetPaths().size();
    std::printf ("%s %d presets %.1f ms (median of %d)\n", presetScanName, listed, libraryMs, rounds);

    if (! besideTree)
    {
        presets.deleteRecursively();
        return;
    }

    const auto tree = juce::File::createTempFile ("vexa-bench-tree");
    tree.createDirectory();

    for (int i = 0; i < emptyTreeFolders; ++i)
        ::mkdir (tree.getChildFile ("d" + juce::String (i)).getFullPathName().toRawUTF8(), 0755);

    tree.createSymbolicLink (presets.getChildFile ("A link to a tree"), true);
    const auto besideTreeMs = median (timePresetScans (box, rounds));

    std::printf ("%s beside a link to %d empty folders: %d presets %.1f ms (median of %d), %.2f times the library alone\n",
                 presetScanName, emptyTreeFolders, box.getPresetPaths().size(), besideTreeMs, rounds,
                 besideTreeMs / libraryMs);

    presets.deleteRecursively();

    for (int i = 0; i < emptyTreeFolders; ++i)
        ::rmdir (tree.getChildFile ("d" + juce::String (i)).getFullPathName().toRawUTF8());

    tree.deleteFile();
}

double loadAverage()
{
    double load = -1.0;

    if (auto* file = std::fopen ("/proc/loadavg", "r"))
    {
        if (std::fscanf (file, "%lf", &load) != 1)
            load = -1.0;

        std::fclose (file);
    }

    return load;
}

// A fresh HOME with notifications off: the processors built here neither read
// the user's settings nor look for news while they are timed.
juce::File useTemporaryHome()
{
    auto home = juce::File::createTempFile ("vexa-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    unsetenv ("XDG_CONFIG_HOME");
    SettingsStore().storeGlobalInt (SettingsKeys::notifications.toString(), 0);
    return home;
}

// The command line. A run takes minutes, so anything it does not understand
// stops it before it starts rather than running something else.
struct Arguments
{
    int rounds = 15;
    std::string only; // one configuration (beside the oversampler), for a profile
};

constexpr const char* usage =
    "usage: vexa_bench [--rounds N] [--only CONFIGURATION | --only preset_scan | --only preset_scan_beside_tree]\n"
    "\n"
    "Measures the effect chain at 48 kHz in blocks of 512: one line per configuration with\n"
    "its real-time factor and time per stereo sample (the median of N interleaved rounds\n"
    "after a warm-up, 15 unless --rounds says otherwise, 1 to 1000), then each\n"
    "configuration's cost relative to the 2x oversampler alone, and the time to build a\n"
    "processor, and the preset menu's scan of a library of 4800 presets, alone and beside a\n"
    "link to a tree of empty folders. --only measures\n"
    "one configuration beside the oversampler and nothing else, for a profile of the chain;\n"
    "--only preset_scan runs N scans and nothing else, for counting their system calls;\n"
    "--only preset_scan_beside_tree runs them, then N beside a link to a tree of empty folders.\n";

// Returns 0 to run, otherwise the exit status (help has been printed, or an error).
int parseArguments (int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];

        if (flag == "--help" || flag == "-h")
        {
            std::fputs (usage, stdout);
            return -1;
        }

        if ((flag != "--rounds" && flag != "--only") || i + 1 >= argc)
        {
            std::fprintf (stderr, "vexa_bench: %s %s\n\n%s", flag.c_str(),
                          i + 1 >= argc && (flag == "--rounds" || flag == "--only") ? "needs a value" : "is not an option", usage);
            return 2;
        }

        const std::string value = argv[++i];

        if (flag == "--only")
        {
            const auto configurations = chain_configurations::processorConfigurations();

            if (value != presetScanName && value != presetScanBesideTreeName
                && std::none_of (configurations.begin(), configurations.end(), [&] (const auto& c) { return c.name == value; }))
            {
                std::fprintf (stderr, "vexa_bench: there is no configuration \"%s\"\n", value.c_str());
                return 2;
            }

            arguments.only = value;
            continue;
        }

        char* end = nullptr;
        const auto rounds = std::strtol (value.c_str(), &end, 10);

        if (value.empty() || *end != '\0' || rounds < 1 || rounds > 1000)
        {
            std::fprintf (stderr, "vexa_bench: --rounds takes a whole number from 1 to 1000, not \"%s\"\n", value.c_str());
            return 2;
        }

        arguments.rounds = static_cast<int> (rounds);
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Arguments arguments;

    if (const auto status = parseArguments (argc, argv, arguments); status != 0)
        return status < 0 ? 0 : status;

    const auto rounds = arguments.rounds;
    const auto& only = arguments.only;
    const auto home = useTemporaryHome();
    const juce::ScopedJuceInitialiser_GUI juce;

    if (only == presetScanName || only == presetScanBesideTreeName)
    {
        reportPresetScan (rounds, only == presetScanBesideTreeName);
        home.deleteRecursively();
        return 0;
    }

    // A profile of one configuration sees only the chain at work.
    if (only.empty())
    {
        reportConstruction();
        reportXmlReads();
        reportRepeatedXmlReads();
        reportFirstInstance (std::max (3, rounds / 2));
        reportPresetScan (rounds, true);
    }

    std::vector<std::unique_ptr<Subject>> subjects;

    for (const auto& configuration : chain_configurations::processorConfigurations())
        if (only.empty() || only == configuration.name)
            subjects.push_back (makeSubject (configuration.name, configuration.configure));

    subjects.push_back (makeSubject ("oversampler_2X_alone", nullptr));
    const auto& reference = *subjects.back();

    // Warm-up, then enough blocks per measurement to take about 20 ms.
    for (auto& subject : subjects)
    {
        const auto start = Clock::now();
        auto blocks = 0;

        while (secondsSince (start) < warmUpSeconds)
        {
            subject->measure (1);
            ++blocks;
        }

        subject->blocksPerMeasurement = std::max (1, static_cast<int> (blocks * secondsPerMeasurement / warmUpSeconds));
    }

    const auto loadBefore = loadAverage();
    std::vector<std::vector<double>> ratios (subjects.size());

    for (int round = 0; round < rounds; ++round)
    {
        for (size_t k = 0; k < subjects.size(); ++k)
        {
            auto& subject = *subjects[(k + static_cast<size_t> (round)) % subjects.size()];
            const auto seconds = subject.measure (subject.blocksPerMeasurement);
            subject.nsPerStereoSample.push_back (seconds * 1.0e9 / (subject.blocksPerMeasurement * blockSize));
        }

        for (size_t k = 0; k < subjects.size(); ++k)
            ratios[k].push_back (subjects[k]->nsPerStereoSample.back() / reference.nsPerStereoSample.back());
    }

    std::printf ("%.0f Hz, blocks of %d, median of %d interleaved rounds; load average %.1f before, %.1f after\n",
                 sampleRate, blockSize, rounds, loadBefore, loadAverage());

    for (const auto& subject : subjects)
    {
        const auto ns = median (subject->nsPerStereoSample);
        std::printf ("%-22s realtime_factor %8.1f   ns_per_stereo_sample %8.1f\n",
                     subject->name.c_str(), 1.0e9 / (ns * sampleRate), ns);
    }

    std::printf ("cost_relative_to_oversampler_2X_alone");

    for (size_t k = 0; k + 1 < subjects.size(); ++k)
        std::printf ("  %s %.2f", subjects[k]->name.c_str(), median (ratios[k]));

    std::printf ("\n");
    std::fflush (stdout);

    subjects.clear();
    home.deleteRecursively();
    return 0;
}
