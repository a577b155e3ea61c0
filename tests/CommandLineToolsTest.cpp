#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <grp.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CraftedWav.h"
#include "TestHelpers.h"
#include "engine/VexaProcessor.h"

namespace
{
struct ToolRun
{
    int status = -1;   // the exit code; -1 when it did not exit by itself
    int signal = 0;    // the signal that ended it, if one did
    juce::String output, errors;
};

// How a tool is run: where, with which changes to the environment, and whether
// the folder it runs in is gone by the time it starts.
struct RunIn
{
    juce::File folder;
    std::vector<std::pair<std::string, std::string>> environment {};
    bool folderDeleted = false;
    uid_t user = 0; // as root, the user (and group of that number) it runs as; 0 for the test's own
};

// A tool that runs, and the files that take what it prints.
struct StartedTool
{
    pid_t pid;
    juce::File outputFile, errorFile;
};

// Starts a tool with its arguments as raw bytes, as a shell passes whatever
// bytes a file's name holds.
StartedTool startTool (const char* tool, const std::vector<std::string>& args, const RunIn& where)
{
    const auto& folder = where.folder;
    const auto outputFile = folder.getSiblingFile (folder.getFileName() + ".out");
    const auto errorFile = folder.getSiblingFile (folder.getFileName() + ".err");
    std::vector<char*> argv { const_cast<char*> (tool) };

    for (const auto& arg : args)
        argv.push_back (const_cast<char*> (arg.c_str()));

    argv.push_back (nullptr);

    // The environment is made here: between fork and exec the child only makes
    // system calls.
    std::vector<std::string> variables;

    for (auto** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text (*variable);
        const auto name = text.substr (0, text.find ('='));

        if (std::none_of (where.environment.begin(), where.environment.end(), [&] (const auto& v) { return v.first == name; }))
            variables.push_back (text);
    }

    for (const auto& [name, value] : where.environment)
        variables.push_back (name + "=" + value);

    std::vector<char*> envp;

    for (auto& variable : variables)
        envp.push_back (variable.data());

    envp.push_back (nullptr);

    const std::string outputPath = outputFile.getFullPathName().toStdString();
    const std::string errorPath = errorFile.getFullPathName().toStdString();
    const std::string folderPath = folder.getFullPathName().toStdString();
    const auto child = fork();

    if (child == 0)
    {
        const auto out = open (outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto err = open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        if (chdir (folderPath.c_str()) != 0 || out < 0 || err < 0
            || dup2 (out, STDOUT_FILENO) < 0 || dup2 (err, STDERR_FILENO) < 0
            || (where.folderDeleted && rmdir (folderPath.c_str()) != 0)
            || (where.user != 0 && (setgroups (0, nullptr) != 0 || setgid (where.user) != 0 || setuid (where.user) != 0)))
            _exit (126);

        execve (tool, argv.data(), envp.data());
        _exit (127);
    }

    return { child, outputFile, errorFile };
}

// Waits for a started tool to end (bounded) and collects what it printed.
ToolRun waitFor (const StartedTool& started)
{
    ToolRun run;
    int status = 0;
    bool ended = false;

    for (int waited = 0; waited < 120000 && ! ended; waited += 20)
    {
        ended = waitpid (started.pid, &status, WNOHANG) == started.pid;

        if (! ended)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    if (ended)
    {
        run.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        run.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    }
    else if (kill (started.pid, SIGKILL) == 0)
    {
        waitpid (started.pid, &status, 0);
    }

    run.output = started.outputFile.loadFileAsString();
    run.errors = started.errorFile.loadFileAsString();
    started.outputFile.deleteFile();
    started.errorFile.deleteFile();
    return run;
}

ToolRun runTool (const char* tool, const std::vector<std::string>& args, const RunIn& where)
{
    return waitFor (startTool (tool, args, where));
}

ToolRun runTool (const char* tool, const std::vector<std::string>& args, const juce::File& folder)
{
    return runTool (tool, args, RunIn { folder });
}

// A preset file's bytes, with Mix at 30%.
juce::MemoryBlock presetBytes (const juce::File& folder)
{
    const auto file = folder.getChildFile ("made.qmp");
    VexaProcessor processor;
    processor.mix->setValueNotifyingHost (0.3f);
    EXPECT_EQ (processor.savePresetFile (file.getFullPathName()), juce::String());

    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    file.deleteFile();
    return bytes;
}

// A scratch folder for a tool to run in.
class ToolFolder : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The folder's entries, hidden ones included.
    juce::StringArray entries() const
    {
        juce::StringArray names;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        return names;
    }

    const juce::File folder = juce::File::createTempFile ("vexa-tool-run");
};

class SnapshotCommandLine : public ToolFolder {};
class ToolPaths : public ToolFolder {};

// A little stereo silence as a 16-bit WAV file at 48 kHz.
void writeWav (const juce::File& file)
{
    constexpr uint32_t frames = 4800, dataBytes = frames * 4;
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt (static_cast<int> (36 + dataBytes));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);         // PCM
    wav.writeShort (2);         // channels
    wav.writeInt (48000);
    wav.writeInt (48000 * 4);   // bytes a second
    wav.writeShort (4);         // bytes a frame
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt (static_cast<int> (dataBytes));
    wav.writeRepeatedByte (0, dataBytes);
    ASSERT_TRUE (file.replaceWithData (wav.getData(), wav.getDataSize()));
}

std::vector<std::string> renderArguments (std::vector<std::string> more)
{
    std::vector<std::string> args { "--plugin", VEXA_VST3_BUNDLE, "--seconds", "0.1" };
    args.insert (args.end(), more.begin(), more.end());
    return args;
}

const std::string resourcesFolder = VEXA_SOURCE_DIR "/resources";

struct stat statOf (const juce::File& file)
{
    struct stat info {};
    lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}
} // namespace

// JUCE cannot hold a path that is not UTF-8: the tool would read and write the
// name's twin with U+FFFD instead. It says so and touches nothing.
TEST_F (SnapshotCommandLine, APathThatIsNotUtf8IsRefusedAndItsTwinIsLeftAlone)
{
    const auto bytes = presetBytes (folder);
    const auto twin = folder.getChildFile (juce::String::fromUTF8 ("st\xef\xbf\xbd" "te.qmp"));
    ASSERT_TRUE (twin.replaceWithData (bytes.getData(), bytes.getSize()));

    const std::vector<std::vector<std::string>> commands {
        { "--state", "st\xff" "te.qmp", "--output", "shot.png" },
        { "--output", "sh\xff" "ot.png" },
        { "--state", "\xc0\xaf", "--output", "shot.png" },
    };

    for (const auto& arguments : commands)
    {
        const auto run = runTool (VEXA_SNAPSHOT_TOOL, arguments, folder);
        EXPECT_NE (run.status, 0) << run.output;
        EXPECT_TRUE (run.errors.contains ("is not valid UTF-8")) << run.errors;
    }

    EXPECT_EQ (entries(), juce::StringArray (twin.getFileName()));
}

// Far larger than any state: refused with a clear line after reading no more
// than the largest state the readers take.
TEST_F (SnapshotCommandLine, AStateFileLargerThanAnyStateIsRefused)
{
    const auto huge = folder.getChildFile ("huge.state");
    {
        const auto fd = open (huge.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (ftruncate (fd, 2LL * 1024 * 1024 * 1024), 0);   // sparse: it takes no room
        close (fd);
    }

    const auto run = runTool (VEXA_SNAPSHOT_TOOL, { "--state", "huge.state", "--output", "shot.png" }, folder);
    EXPECT_NE (run.status, 0);
    EXPECT_TRUE (run.errors.contains (huge.getFullPathName() + " is too large")) << run.errors;
    EXPECT_FALSE (folder.getChildFile ("shot.png").exists());
}

// A shell's process substitution hands the tool a pipe, which it reads once; a
// relative path that begins with "~" names a file in the folder it runs in.
TEST_F (SnapshotCommandLine, ReadsAStateFromAPipeAndWritesToANameThatBeginsWithATilde)
{
    const auto bytes = presetBytes (folder);
    const auto pipe = folder.getChildFile ("state.fifo");
    ASSERT_TRUE (testing_helpers::makePipe (pipe));

    // The writer waits for the tool to open the pipe, and gives up when it never does.
    std::atomic<bool> finished { false };
    std::thread writer ([&]
    {
        while (! finished)
        {
            const auto fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

            if (fd >= 0)
            {
                fcntl (fd, F_SETFL, 0);
                [[maybe_unused]] const auto written = write (fd, bytes.getData(), bytes.getSize());
                close (fd);
                return;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    });

    const auto run = runTool (VEXA_SNAPSHOT_TOOL, { "--state", "state.fifo", "--output", "~shot.png" }, folder);
    finished = true;
    writer.join();

    EXPECT_EQ (run.status, 0) << run.errors;
    const auto shot = folder.getChildFile ("./~shot.png");
    EXPECT_TRUE (run.output.contains ("wrote " + shot.getFullPathName())) << run.output;
    EXPECT_TRUE (shot.existsAsFile());
    EXPECT_TRUE (testing_helpers::isPipe (pipe));
}

// A path a tool cannot use is refused with the reason, never taken for an option
// not given: an empty one (a script's unset variable), a relative one once the
// folder the tool runs in is deleted, one in a folder that is not there.
TEST_F (ToolPaths, ArgumentsThatNameNoUsablePathAreRefused)
{
    struct Case { const char* tool; std::vector<std::string> args; bool inDeletedFolder; std::string says; };
    const auto here = folder.getFullPathName().toStdString();
    const Case cases[] = {
        { VEXA_ARTWORK_TOOL, { "write", "" }, false, "the resources folder \"\": an empty path names no file" },
        { VEXA_ARTWORK_TOOL, { "check", "" }, false, "the resources folder \"\": an empty path names no file" },
        { VEXA_ARTWORK_TOOL, { "sheet", resourcesFolder, "" }, false, "the output \"\": an empty path names no file" },
        { VEXA_RENDER_TOOL, renderArguments ({ "--input", "", "--output", "out.wav" }), false, "--input \"\": an empty path" },
        { VEXA_RENDER_TOOL, renderArguments ({ "--output", "" }), false, "--output \"\": an empty path names no file" },
        { VEXA_SNAPSHOT_TOOL, { "--state", "", "--output", "shot.png" }, false, "--state \"\": an empty path names no file" },
        { VEXA_SNAPSHOT_TOOL, { "--output", "" }, false, "--output \"\": an empty path names no file" },
        { VEXA_SNAPSHOT_TOOL, { "--state", "preset.qmp", "--output", "/dev/full" }, true,
          "--state \"preset.qmp\": the current folder cannot be resolved" },
        { VEXA_RENDER_TOOL, renderArguments ({ "--output", "out.wav" }), true, "--output \"out.wav\": the current folder cannot be resolved" },
        { VEXA_RENDER_TOOL, renderArguments ({ "--output", "absent/out.wav" }), false,
          "--output \"absent/out.wav\": there is no folder " + here + "/absent" },
        { VEXA_SNAPSHOT_TOOL, { "--output", "tool.out/shot.png" }, false, "--output \"tool.out/shot.png\": " + here + "/tool.out is not a folder" },
        { VEXA_SNAPSHOT_TOOL, { "--output", "tool.out/../shot.png" }, false, "--output \"tool.out/../shot.png\": " + here + "/tool.out is not a folder" },
    };

    ASSERT_TRUE (folder.getChildFile ("tool.out").replaceWithText ("a file, not a folder"));

    for (const auto& c : cases)
    {
        std::string command = c.tool;

        for (const auto& arg : c.args)
            command += " '" + arg + "'";

        SCOPED_TRACE (command);
        const auto gone = folder.getChildFile ("gone");
        ASSERT_TRUE (! c.inDeletedFolder || gone.createDirectory());

        const auto run = runTool (c.tool, c.args, RunIn { c.inDeletedFolder ? gone : folder, {}, c.inDeletedFolder });

        EXPECT_NE (run.status, 0) << run.output;
        EXPECT_TRUE (run.errors.contains (c.says)) << run.errors;
        EXPECT_EQ (entries(), juce::StringArray ("tool.out")) << "the tool wrote something";
    }
}

// Every output replaces a file whole, as the plug-in saves one: through a link
// the linked file gets the output and the link stays; a pipe or a device is
// refused and left exactly as it was.
TEST_F (ToolPaths, OutputsReplaceOnlyAFileAndKeepALink)
{
    // Each tool's arguments before its output, and a run that writes through a
    // link (artwork's through one of its pictures: a sheet takes minutes under a
    // sanitizer, one icon a moment, and both are written the same way).
    struct Tool { const char* name; const char* path; std::vector<std::string> before; std::vector<std::string> throughLink; const char* link; };
    const Tool tools[] = {
        { "render", VEXA_RENDER_TOOL, renderArguments ({ "--output" }), renderArguments ({ "--output", "link.out" }), "link.out" },
        { "snapshot", VEXA_SNAPSHOT_TOOL, { "--output" }, { "--output", "link.out" }, "link.out" },
        { "artwork", VEXA_ARTWORK_TOOL, { "sheet", resourcesFolder }, { "write", "res", "bypassOff" }, "res/icons/bypassOff.png" },
    };

    const auto device = folder.getChildFile ("nulldev");
    const auto pipe = folder.getChildFile ("fifo");
    const auto target = folder.getChildFile ("target.out");
    const auto asRoot = geteuid() == 0;
    ASSERT_TRUE (testing_helpers::makePipe (pipe));
    ASSERT_TRUE (! asRoot || mknod (device.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0);
    ASSERT_EQ (symlink ("target.out", folder.getChildFile ("link.out").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile ("res/icons").createDirectory());
    ASSERT_EQ (symlink ("../../target.out", folder.getChildFile ("res/icons/bypassOff.png").getFullPathName().toRawUTF8()), 0);

    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.name);
        const testing_helpers::PipeWatch watch ({ pipe }, 60000);

        struct Refused { const char* name; const char* why; };

        for (const auto& refused : { Refused { "fifo", "it is a pipe" }, Refused { "nulldev", "it is a device" } })
        {
            if (juce::String (refused.name) == "nulldev" && ! asRoot)
                continue;

            auto args = tool.before;
            args.push_back (refused.name);
            const auto run = runTool (tool.path, args, folder);

            EXPECT_NE (run.status, 0) << refused.name;
            EXPECT_TRUE (run.errors.contains (juce::String ("cannot be replaced: ") + refused.why + "; "))
                << refused.name << ": " << run.errors;
            EXPECT_TRUE (run.errors.contains ("is written to a file, which it replaces whole: name a file (or a link to one)"))
                << refused.name << ": " << run.errors;
        }

        EXPECT_TRUE (testing_helpers::isPipe (pipe));
        EXPECT_TRUE (! asRoot || (S_ISCHR (statOf (device).st_mode) && statOf (device).st_rdev == makedev (1, 3)));
        EXPECT_FALSE (watch.wasNeeded());

        ASSERT_TRUE (target.replaceWithText ("old"));
        const auto run = runTool (tool.path, tool.throughLink, folder);

        EXPECT_EQ (run.status, 0) << run.errors;
        EXPECT_TRUE (folder.getChildFile (tool.link).isSymbolicLink());
        EXPECT_GT (target.getSize(), 100) << "the linked file got the output";
    }

    EXPECT_EQ (entries().size(), asRoot ? 5 : 4) << entries().joinIntoString (", ");
}

// The render never writes over its input, whichever links or ".." pieces name
// it, and a ".." after a link climbs from where the link leads.
TEST_F (ToolPaths, TheRenderNeverWritesOverItsInputAndReadsDotDotAsTheSystemDoes)
{
    const auto input = folder.getChildFile ("a/in.wav");
    ASSERT_TRUE (input.getParentDirectory().createDirectory());
    writeWav (input);
    juce::MemoryBlock original;
    ASSERT_TRUE (input.loadFileAsData (original));
    ASSERT_EQ (symlink ("a", folder.getChildFile ("b").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("a/in.wav", folder.getChildFile ("link.wav").getFullPathName().toRawUTF8()), 0);

    for (const char* output : { "b/in.wav", "link.wav", "a/../b/in.wav", "./a//in.wav" })
    {
        const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "a/in.wav", "--output", output }), folder);

        EXPECT_NE (run.status, 0) << output;
        EXPECT_TRUE (run.errors.contains ("the output would overwrite the input")) << output << ": " << run.errors;

        juce::MemoryBlock now;
        EXPECT_TRUE (input.loadFileAsData (now) && now == original) << output;
    }

    ASSERT_TRUE (folder.getChildFile ("x/y").createDirectory());
    ASSERT_EQ (symlink ("x/y", folder.getChildFile ("d").getFullPathName().toRawUTF8()), 0);
    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "b/in.wav", "--output", "d/../out.wav" }), folder);

    EXPECT_EQ (run.status, 0) << run.errors;
    EXPECT_TRUE (folder.getChildFile ("x/out.wav").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

// HOME="~" sent JUCE's home lookup round and round until the stack ran out, as
// soon as a plug-in asked for its folders: a host crashed on load. It is no home
// now, and the maker's folder goes to the temporary folder.
TEST_F (ToolPaths, ThePlugInLoadsAndDrawsWithAHomeOfATilde)
{
    const auto temp = folder.getChildFile ("temp");
    ASSERT_TRUE (temp.createDirectory());

    const auto run = runTool (VEXA_SNAPSHOT_TOOL, { "--output", "shot.png" },
                              RunIn { folder, { { "HOME", "~" }, { "TMPDIR", temp.getFullPathName().toStdString() } } });

    EXPECT_EQ (run.status, 0) << run.errors;
    EXPECT_TRUE (folder.getChildFile ("shot.png").existsAsFile());
    EXPECT_TRUE (temp.getChildFile ("Documents-" + juce::String (static_cast<int> (geteuid())) + "/Quillmoor/Settings").isDirectory());
}

// A state from a pipe that never ends: only a read that stops at the largest
// state refuses it (reading the whole of it first would never end).
TEST_F (SnapshotCommandLine, AStateThatNeverEndsIsRefusedAfterABoundedRead)
{
    const auto pipe = folder.getChildFile ("endless.fifo");
    ASSERT_TRUE (testing_helpers::makePipe (pipe));

    std::atomic<bool> finished { false };
    std::thread writer ([&]
    {
        // A write to a pipe whose reader has gone fails with EPIPE here rather than
        // ending the test process.
        sigset_t pipeSignal;
        sigemptyset (&pipeSignal);
        sigaddset (&pipeSignal, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

        int fd = -1;

        while (! finished && (fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        if (fd < 0)
            return;

        fcntl (fd, F_SETFL, 0);
        const std::string chunk (65536, 'x');

        while (! finished && write (fd, chunk.data(), chunk.size()) > 0) {}

        close (fd);
    });

    const auto run = runTool (VEXA_SNAPSHOT_TOOL, { "--state", "endless.fifo", "--output", "shot.png" }, folder);
    finished = true;
    writer.join();

    EXPECT_NE (run.status, 0);
    EXPECT_TRUE (run.errors.contains (pipe.getFullPathName() + " is too large")) << run.errors;
    EXPECT_FALSE (folder.getChildFile ("shot.png").exists());
}

// A link another user planted in a shared sticky folder such as /tmp is not
// followed by any tool, whatever this machine's own setting: root running
// `--output /tmp/shared/shot.png` would otherwise replace whichever file the
// link's owner chose, one that user may not even read. The kernel's other
// cases are followed as before.
TEST_F (ToolPaths, ALinkIsFollowedOnlyWhereTheKernelsLinkProtectionWould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";

    const auto privateFolder = folder.getChildFile ("private");
    const auto precious = privateFolder.getChildFile ("keep.png");
    const auto input = folder.getChildFile ("in.wav");
    ASSERT_TRUE (privateFolder.createDirectory());
    ASSERT_EQ (chmod (privateFolder.getFullPathName().toRawUTF8(), 0700), 0);
    writeWav (input);

    for (size_t i = 0; i < testing_helpers::linkRuleCases().size(); ++i)
    {
        const auto& c = testing_helpers::linkRuleCases()[i];
        const auto shared = folder.getChildFile ("shared" + juce::String (static_cast<int> (i)));
        const auto sharedPath = shared.getFullPathName().toStdString();
        ASSERT_TRUE (testing_helpers::makeLinkRuleFolder (shared, c));
        // With no extension, so that both the render and the snapshot take its name.
        ASSERT_TRUE (testing_helpers::plantLink (shared, "shot", precious.getFullPathName(), c));
        ASSERT_TRUE (testing_helpers::plantLink (shared, "renders", privateFolder.getFullPathName(), c));
        ASSERT_TRUE (testing_helpers::plantLink (shared, "in.wav", input.getFullPathName(), c));

        struct Run { const char* what; const char* tool; std::vector<std::string> args; juce::File written; };
        const Run runs[] = {
            { "render to a file link", VEXA_RENDER_TOOL, renderArguments ({ "--output", sharedPath + "/shot" }), precious },
            { "render from a file link", VEXA_RENDER_TOOL,
              renderArguments ({ "--input", sharedPath + "/in.wav", "--output", "out.wav" }), folder.getChildFile ("out.wav") },
            { "render into a folder link", VEXA_RENDER_TOOL,
              renderArguments ({ "--output", sharedPath + "/renders/out.wav" }), privateFolder.getChildFile ("out.wav") },
            { "snapshot to a file link", VEXA_SNAPSHOT_TOOL, { "--output", sharedPath + "/shot" }, precious },
            { "snapshot into a folder link", VEXA_SNAPSHOT_TOOL, { "--output", sharedPath + "/renders/shot.png" },
              privateFolder.getChildFile ("shot.png") },
            { "artwork into a folder link", VEXA_ARTWORK_TOOL, { "write", sharedPath + "/renders", "bypassOff" },
              privateFolder.getChildFile ("icons/bypassOff.png") },
        };

        // Every tool and every kind of path with a planted link and with the
        // process's own; the rule's other cases, which the walker's own test
        // covers, through one tool (each run loads the plug-in).
        const auto everyRun = ! c.followed || c.linkOwner == geteuid();

        for (const auto& run : runs)
        {
            if (! everyRun && &run != runs)
                continue;

            SCOPED_TRACE (juce::String (c.what) + ": " + run.what);
            ASSERT_TRUE (precious.replaceWithText ("precious"));
            const auto result = runTool (run.tool, run.args, folder);

            EXPECT_EQ (result.status == 0, c.followed) << result.errors;
            EXPECT_EQ (result.errors.contains ("is not followed: it belongs to another user"), ! c.followed) << result.errors;

            if (run.written == precious)
                EXPECT_EQ (precious.loadFileAsString() == "precious", ! c.followed);
            else
                EXPECT_EQ (run.written.existsAsFile(), c.followed);

            EXPECT_TRUE (shared.getChildFile ("shot").isSymbolicLink());

            if (run.written != precious)
                run.written.deleteFile();
        }
    }
}

// A piped input (cat in.wav | vexa-render --input /dev/stdin) is refused as
// the pipe it is, not as a file that is missing.
TEST_F (ToolPaths, APipedInputIsCalledAPipe)
{
    int ends[2];
    ASSERT_EQ (pipe (ends), 0);
    const auto input = "/dev/fd/" + std::to_string (ends[0]);
    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", input, "--output", "out.wav" }), folder);
    close (ends[0]);
    close (ends[1]);

    EXPECT_NE (run.status, 0);
    EXPECT_TRUE (run.errors.contains ("is a pipe, not a file")) << run.errors;
}

// A deleted input still open in the shell (exec 3<in.wav; rm in.wav) and named
// /dev/fd/3 is rendered as it was opened, not as whatever file now lies at the
// name its link reads, "in.wav (deleted)".
TEST_F (ToolPaths, ADeletedInputIsReadAsWhatIsOpen)
{
    const auto input = folder.getChildFile ("in.wav");
    writeWav (input);
    const auto fd = open (input.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (fd, 0);
    ASSERT_TRUE (input.deleteFile());
    ASSERT_TRUE (folder.getChildFile ("in.wav (deleted)").replaceWithText ("no sound at all"));

    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "/dev/fd/" + std::to_string (fd), "--output", "out.wav" }),
                              folder);
    close (fd);

    EXPECT_EQ (run.status, 0) << run.errors;
    EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());
}

// A tool's new output gets its mode as any program's new file does: from the
// umask, or from the folder's default ACL where it has one.
TEST_F (ToolPaths, ANewOutputGetsItsModeFromTheKernel)
{
    writeWav (folder.getChildFile ("in.wav"));

    for (const auto& c : testing_helpers::newFileModeCases())
    {
        SCOPED_TRACE (c.what);
        const auto place = folder.getChildFile (c.what);
        ASSERT_TRUE (place.createDirectory());
        const testing_helpers::NewFileModeSetting setting (place, c);

        if (! setting.aclTaken)
            continue;

        const auto rendered = runTool (VEXA_RENDER_TOOL,
                                       renderArguments ({ "--input", "in.wav", "--output", std::string (c.what) + "/out.wav" }), folder);
        const auto shot = runTool (VEXA_SNAPSHOT_TOOL, { "--output", std::string (c.what) + "/shot.png" }, folder);

        EXPECT_EQ (rendered.status, 0) << rendered.errors;
        EXPECT_EQ (shot.status, 0) << shot.errors;
        EXPECT_EQ (statOf (place.getChildFile ("out.wav")).st_mode & 07777, c.expected) << "render";
        EXPECT_EQ (statOf (place.getChildFile ("shot.png")).st_mode & 07777, c.expected) << "snapshot";
    }
}

// A write that fails says why in the system's words, and leaves the old file
// as it was: on a full disk, whichever tool writes, on a read-only file system,
// and through a link to a device, which is called one.
TEST_F (ToolPaths, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    const auto device = folder.getChildFile ("null.wav");
    ASSERT_EQ (symlink ("/dev/null", device.getFullPathName().toRawUTF8()), 0);
    const auto toDevice = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--output", "null.wav" }), folder);
    EXPECT_NE (toDevice.status, 0);
    EXPECT_TRUE (toDevice.errors.contains ("cannot be replaced: it is a link to a device")) << toDevice.errors;

    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";

    // A small file system of the test's own, filled to the last byte.
    const auto disk = folder.getChildFile ("disk");
    const auto diskPath = disk.getFullPathName().toStdString();
    ASSERT_TRUE (disk.createDirectory());
    ASSERT_EQ (mount ("tmpfs", diskPath.c_str(), "tmpfs", 0, "size=64k"), 0);
    struct Unmount { std::string path; ~Unmount() { umount2 (path.c_str(), MNT_DETACH); } } const unmount { diskPath };
    const auto old = disk.getChildFile ("old.wav"), oldShot = disk.getChildFile ("old.png"),
               oldIcon = disk.getChildFile ("icons/bypassOff.png");

    for (const auto& file : { old, oldShot, oldIcon })
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithText ("old"));

    {
        const auto fill = open ((diskPath + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> block (4096, 'x');
        while (write (fill, block.data(), block.size()) > 0) {}
        close (fill);
    }

    // The read-only remount stays: it comes last.
    struct Case { const char* what; const char* tool; std::vector<std::string> args; juce::File kept; unsigned long remount; const char* says; };
    const Case cases[] = {
        { "render on a full disk", VEXA_RENDER_TOOL, renderArguments ({ "--output", "disk/old.wav" }), old, 0, "no space left on device" },
        { "snapshot on a full disk", VEXA_SNAPSHOT_TOOL, { "--output", "disk/old.png" }, oldShot, 0, "no space left on device" },
        { "artwork on a full disk", VEXA_ARTWORK_TOOL, { "write", "disk", "bypassOff" }, oldIcon, 0, "no space left on device" },
        { "render on a read-only file system", VEXA_RENDER_TOOL, renderArguments ({ "--output", "disk/old.wav" }), old,
          MS_REMOUNT | MS_RDONLY, "read-only file system" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.remount == 0 || mount ("tmpfs", diskPath.c_str(), "tmpfs", c.remount, "size=64k") == 0);
        const auto run = runTool (c.tool, c.args, folder);

        EXPECT_NE (run.status, 0);
        EXPECT_TRUE (run.errors.contains ("cannot write " + c.kept.getFullPathName() + ": ")) << run.errors;
        EXPECT_TRUE (run.errors.contains (c.says)) << run.errors;
        EXPECT_EQ (c.kept.loadFileAsString(), "old");
        EXPECT_EQ (c.kept.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".vexa-*").size(), 0);
    }
}

// An output in a folder where no file can be made, a new one or one its user
// may write, is refused before any work in the words a failed write uses, by
// every tool that writes one: in a folder its user may not write, and on a
// read-only file system. As root, who may write in any folder, the tools run
// as another user there.
TEST_F (ToolPaths, AnOutputWhereNoFileCanBeMadeIsRefusedBeforeAnyWork)
{
    const auto user = geteuid() == 0 ? testing_helpers::someUser : 0;
    const auto locked = folder.getChildFile ("locked");
    const auto writable = locked.getChildFile ("master.wav");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (writable.replaceWithText ("the user's own master"));

    for (const auto& entry : { locked, writable })
        ASSERT_TRUE (user == 0 || chown (entry.getFullPathName().toRawUTF8(), user, user) == 0);

    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    struct Case { const char* what; const char* tool; std::vector<std::string> args; const char* output; };
    const Case cases[] = {
        { "a new render", VEXA_RENDER_TOOL, renderArguments ({ "--output", "locked/new.wav" }), "locked/new.wav" },
        { "a render over a writable file", VEXA_RENDER_TOOL, renderArguments ({ "--output", "locked/master.wav" }), "locked/master.wav" },
        { "a new snapshot", VEXA_SNAPSHOT_TOOL, { "--output", "locked/shot.png" }, "locked/shot.png" },
        { "a new sheet", VEXA_ARTWORK_TOOL, { "sheet", resourcesFolder, "locked/sheet.png" }, "locked/sheet.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RunIn where { folder };
        where.user = user;
        const auto run = runTool (c.tool, c.args, where);

        EXPECT_EQ (run.status, 1);
        EXPECT_TRUE (run.errors.contains ("cannot write " + folder.getChildFile (c.output).getFullPathName()
                                          + ": no file can be made in its folder (permission denied)"))
            << run.errors;
        EXPECT_FALSE (run.output.contains ("rendering:")) << run.output;
    }

    EXPECT_EQ (writable.loadFileAsString(), "the user's own master");
    EXPECT_EQ (locked.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
    chmod (locked.getFullPathName().toRawUTF8(), 0755);

    if (geteuid() != 0)
        return;

    const auto disk = folder.getChildFile ("disk");
    const auto diskPath = disk.getFullPathName().toStdString();
    ASSERT_TRUE (disk.createDirectory());
    ASSERT_EQ (mount ("tmpfs", diskPath.c_str(), "tmpfs", MS_RDONLY, "size=64k"), 0);
    struct Unmount { std::string path; ~Unmount() { umount2 (path.c_str(), MNT_DETACH); } } const unmount { diskPath };

    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--output", "disk/new.wav" }), folder);
    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.errors.contains ("cannot write " + disk.getChildFile ("new.wav").getFullPathName()
                                      + ": no file can be made in its folder (read-only file system)"))
        << run.errors;
    EXPECT_FALSE (run.output.contains ("rendering:")) << run.output;
}

namespace
{
// A -12 dBFS 440 Hz sine, stereo, as a 32-bit float WAV file at 48 kHz: a
// render's output keeps that format, so it compares sample for sample.
juce::AudioBuffer<float> writeSine (const juce::File& file, int frames)
{
    juce::AudioBuffer<float> sine (2, frames);

    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, i, 0.25f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * static_cast<float> (i) / 48000.0f));

    juce::MemoryBlock bytes;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (bytes, false), 48000.0, 2, 32, {}, 0));
        EXPECT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (sine, 0, frames);
    }
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return sine;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;

    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return audio;
    }

    audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace

// The render sets its parameters before it prepares the plug-in, as a host
// restores a saved project, so the first sample already has them and the
// latency it prints is the one they give; set after the preparation, every
// value glided from its default for the first 10 ms.
TEST_F (ToolPaths, TheRenderHasItsSettingsFromTheFirstSample)
{
    constexpr int frames = 4800;
    const auto input = writeSine (folder.getChildFile ("in.wav"), frames);

    // The dry copy's delay glides to a new latency over 441 samples, from the
    // first preparation too: at 2X the dry copy is in time from there on.
    struct Case { const char* what; std::vector<std::string> settings; int latency; float gain; int inTimeFrom; };
    const Case cases[] = {
        { "silenced", { "--set", "Output=-inf" }, 0, 0.0f, 0 },
        { "dry at OFF", { "--set", "Mix=0%" }, 0, 1.0f, 0 },
        { "dry at 2X", { "--set", "Mix=0%", "--set", "Oversampling=2X" }, 4, 1.0f, 441 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto args = renderArguments ({ "--input", "in.wav", "--output", "out.wav" });
        args.insert (args.end(), c.settings.begin(), c.settings.end());
        const auto run = runTool (VEXA_RENDER_TOOL, args, folder);
        ASSERT_EQ (run.status, 0) << run.errors;
        EXPECT_TRUE (run.output.contains ("latency:    " + juce::String (c.latency) + " samples")) << run.output;

        const auto output = readWav (folder.getChildFile ("out.wav"));
        ASSERT_EQ (output.getNumSamples(), frames);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = c.inTimeFrom; i < frames; ++i)
            {
                const auto expected = i < c.latency ? 0.0f : c.gain * input.getSample (ch, i - c.latency);
                ASSERT_EQ (output.getSample (ch, i), expected) << "channel " << ch << ", frame " << i;
            }
    }
}

// A WAV file cut short of what its header says is rendered as long as it is,
// with a warning: JUCE's reader pads the missing part with silence. A header
// that claims 4 GiB, as one written to a pipe does, makes room for no more
// than the file holds.
TEST_F (ToolPaths, ACutShortInputIsRenderedAsLongAsItIsWithAWarning)
{
    const auto input = folder.getChildFile ("in.wav");
    writeSine (input, 48000);
    juce::MemoryBlock whole;
    ASSERT_TRUE (input.loadFileAsData (whole));
    const auto* bytes = static_cast<char*> (whole.getData());
    const std::string_view tag ("data");
    const auto dataStart = static_cast<size_t> (std::search (bytes, bytes + whole.getSize(), tag.begin(), tag.end()) - bytes) + 8;

    struct Case { const char* what; juce::uint32 dataSize; const char* says; };
    const Case cases[] = {
        { "cut short", 48000 * 8, "holds 0.10 s; its header says 1.00 s" },
        { "a header of 4 GiB", 0xfffffff0u, "holds 0.10 s; its header says 11184.81 s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // 8 bytes a frame after the header: a tenth of a second and a part frame are left.
        juce::MemoryBlock cut (whole.getData(), dataStart + 4800 * 8 + 5);
        cut.copyFrom (&c.dataSize, static_cast<int> (dataStart) - 4, 4);
        ASSERT_TRUE (input.replaceWithData (cut.getData(), cut.getSize()));

        const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "in.wav", "--output", "out.wav" }), folder);

        ASSERT_EQ (run.status, 0) << run.errors;
        EXPECT_TRUE (run.errors.contains ("warning: the input " + input.getFullPathName() + " " + c.says)) << run.errors;
        EXPECT_EQ (readWav (folder.getChildFile ("out.wav")).getNumSamples(), 4800);
    }
}

// A WAV file the reader does not take is named for what it holds, not called
// something that is no WAV file at all.
TEST_F (ToolPaths, AWavFileOfSamplesTheReaderDoesNotTakeSaysWhatItHolds)
{
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt (36 + 16);
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (3);         // IEEE float
    wav.writeShort (1);
    wav.writeInt (48000);
    wav.writeInt (48000 * 8);
    wav.writeShort (8);
    wav.writeShort (64);
    wav.write ("data", 4);
    wav.writeInt (16);
    wav.writeDouble (0.5);
    wav.writeDouble (-0.5);
    ASSERT_TRUE (folder.getChildFile ("double.wav").replaceWithData (wav.getData(), wav.getDataSize()));

    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "double.wav", "--output", "out.wav" }), folder);

    EXPECT_NE (run.status, 0);
    EXPECT_TRUE (run.errors.contains ("as a WAV file: its samples are 64-bit floating point, and the tool reads")) << run.errors;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

// Whatever a WAV header says, the render either renders what the file holds, of
// its channels the first two, or refuses it before any work with what the header
// says and why, leaving the old output as it was. None of it hangs or crashes:
// JUCE's reader looped for ever on frames larger than its buffer, read 65535
// channels as -1 (the render then replaced the old output and aborted) and a
// list chunk running past the end for ever, and divided by a rate of -1.
TEST_F (ToolPaths, EveryWavHeaderIsRenderedOrRefusedAndARefusalKeepsTheOldOutput)
{
    using namespace crafted_wav;
    const auto data = [] (int channels, int bits, int frames) { return chunk ("data", samples (channels, bits, frames)); };
    const auto format = [] (int channels, int bits) { return formatChunk ({ 1, channels, bits }); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int frames;         // rendered; -1: refused
        const char* says;   // what the tool says of it, if anything
    };

    const Case cases[] = {
        { "3 channels of 8 bits", riff ({ format (3, 8), data (3, 8, 480) }), 480, "the input has 3 channels" },
        { "3 channels of 16 bits", riff ({ format (3, 16), data (3, 16, 480) }), 480, "the input has 3 channels" },
        { "2881 channels of 8 bits", riff ({ format (2881, 8), data (2881, 8, 64) }), 64, "the input has 2881 channels" },
        { "2881 channels of 16 bits", riff ({ format (2881, 16), data (2881, 16, 64) }), 64, "the input has 2881 channels" },
        { "5761 channels of 8 bits", riff ({ format (5761, 8), data (5761, 8, 64) }), 64, "the input has 5761 channels" },
        { "65535 channels of 8 bits", riff ({ format (65535, 8), data (65535, 8, 16) }), 16, "the input has 65535 channels" },
        // A block alignment of 131070 bytes is 65534 in its 16 bits.
        { "65535 channels of 16 bits", riff ({ format (65535, 16), data (65535, 16, 16) }), 16, "the input has 65535 channels" },
        { "a block alignment that disagrees with the channels", riff ({ formatChunk ({ 1, 2, 16, 48000, 6 }), data (2, 16, 480) }), -1,
          "its block alignment is 6 bytes, where 2 channels of 16-bit samples take 4" },
        { "the data before the format", riff ({ data (2, 16, 480), format (2, 16) }), 480, nullptr },
        { "a data size of 0 with audio after it", riff ({ format (2, 16), chunk ("data", samples (2, 16, 480), 0) }), 480,
          "holds 0.01 s; its header says 0.00 s (a recording stopped before its header was finished): all it holds is rendered" },
        { "a data size of 0 with a list after it", riff ({ format (2, 16), chunk ("data", {}), chunk ("LIST", juce::MemoryBlock ("INFO", 4)) }), 0, nullptr },
        { "24-bit floating point, extensible", riff ({ formatChunk ({ 0xfffe, 2, 24, 48000, {}, {}, 3 }), data (2, 24, 480) }), -1,
          "its samples are 24-bit floating point, and the tool reads" },
        { "a format chunk cut short", riff ({ chunk ("fmt ", juce::MemoryBlock (formatChunk ({}).begin() + 8, 12)), data (2, 16, 480) }), -1,
          "its format chunk holds 12 bytes, short of the 16 of a format" },
        { "no data chunk", riff ({ format (2, 16) }), -1, "it has no data chunk" },
        { "a list that claims more than the file holds",
          riff ({ format (2, 16), data (2, 16, 480), chunk ("LIST", juce::MemoryBlock ("adtl", 4), 1000) }), 480, nullptr },
        // 65535-bit samples have their frame's size worked out from the bytes a second.
        { "a rate of -1 and a byte rate of -2^31", riff ({ formatChunk ({ 1, 2, 65535, 0xffffffffu, 4, 0x80000000u }), data (2, 16, 480) }),
          -1, "its sample rate is 4294967295 Hz" },
    };

    const auto input = folder.getChildFile ("in.wav"), output = folder.getChildFile ("out.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (input.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        ASSERT_TRUE (output.replaceWithText ("the user's own render"));

        const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "in.wav", "--output", "out.wav", "--set", "Mix=0%" }),
                                  folder);

        if (c.says != nullptr)
        {
            EXPECT_TRUE (run.errors.contains (c.says)) << run.errors;
        }

        if (c.frames < 0)
        {
            EXPECT_EQ (run.status, 1);
            EXPECT_TRUE (run.errors.contains ("cannot read " + input.getFullPathName() + " as a WAV file: ")) << run.errors;
            EXPECT_FALSE (run.output.contains ("plug-in:")) << run.output;
            EXPECT_EQ (output.loadFileAsString(), "the user's own render");
            continue;
        }

        // Dry, the render is its input's first two channels, sample for sample.
        EXPECT_EQ (run.status, 0) << run.errors;
        EXPECT_EQ (c.says == nullptr, ! run.errors.contains ("warning:")) << run.errors;
        const auto rendered = run.status == 0 ? readWav (output) : juce::AudioBuffer<float>();
        EXPECT_EQ (rendered.getNumSamples(), c.frames);
        EXPECT_EQ (rendered.getNumChannels(), 2);
        int unlike = 0;

        for (int ch = 0; ch < rendered.getNumChannels(); ++ch)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                unlike += rendered.getSample (ch, i) != value (i, ch) ? 1 : 0;

        EXPECT_EQ (unlike, 0);
    }
}

// A plain number from 0 to 1 is the normalised value; where it is also a value
// in the parameter's own unit, a note says how it was read and how to write the
// other meaning. Where both readings agree, or a unit is given, nothing is said.
TEST_F (ToolPaths, APlainNumberThatIsAlsoAValueInTheUnitIsNoted)
{
    struct Case { const char* setting; const char* note; };
    const Case cases[] = {
        { "Output=0", "note: \"Output=0\" is read as the normalised value 0, which is -inf; for 0 dB, write \"Output=0 dB\"" },
        { "Freq Shifter Hz=1", "note: \"Freq Shifter Hz=1\" is read as the normalised value 1, which is 10.0kHz; for 1Hz, "
                               "write \"Freq Shifter Hz=1Hz\"" },
        { "Output=0 dB", nullptr },
        { "Mix=0", nullptr },
        { "Sequencer Length=1", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--output", "out.wav", "--set", c.setting }), folder);
        ASSERT_EQ (run.status, 0) << run.errors;

        if (c.note != nullptr)
            EXPECT_TRUE (run.errors.contains (c.note)) << run.errors;
        else
            EXPECT_FALSE (run.errors.contains ("note:")) << run.errors;
    }

    const auto shot = runTool (VEXA_SNAPSHOT_TOOL, { "--output", "shot.png", "--set", "Output=0" }, folder);
    EXPECT_EQ (shot.status, 0) << shot.errors;
    EXPECT_TRUE (shot.errors.contains ("vexa-snapshot: note: \"Output=0\" is read as the normalised value 0")) << shot.errors;
}

// Standard output is no file the render can replace, and the refusal says what
// an output must be.
TEST_F (ToolPaths, StandardOutputIsRefusedWithWhatAnOutputMustBe)
{
    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--output", "/dev/stdout" }), folder);

    EXPECT_NE (run.status, 0);
    EXPECT_TRUE (run.errors.contains ("the render is written to a file, which it replaces whole: name a file (or a link to one), "
                                      "not a folder, a pipe, a device or a stream such as /dev/stdout"))
        << run.errors;
    EXPECT_FALSE (run.errors.contains ("(only a file")) << run.errors;
}

// An output its user made read-only is left as it is, as cp and sox leave it,
// and the render says so before it renders anything. As root, who may write
// anything (and replaces it, as root's cp does), the tool runs as another user.
TEST_F (ToolPaths, AReadOnlyOutputIsRefusedBeforeAnyWork)
{
    const auto output = folder.getChildFile ("master.wav");
    ASSERT_TRUE (output.replaceWithText ("the user's own master"));
    ASSERT_EQ (chmod (output.getFullPathName().toRawUTF8(), 0444), 0);
    const auto user = geteuid() == 0 ? testing_helpers::someUser : 0;

    for (const auto& file : { folder, output })
        ASSERT_TRUE (user == 0 || chown (file.getFullPathName().toRawUTF8(), user, user) == 0);

    RunIn where { folder };
    where.user = user;
    const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--output", "master.wav" }), where);

    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.errors.contains ("cannot write " + output.getFullPathName() + ": it is read-only (permission denied)"))
        << run.errors;
    EXPECT_FALSE (run.output.contains ("rendering:")) << run.output;
    EXPECT_EQ (output.loadFileAsString(), "the user's own master");
    EXPECT_EQ (statOf (output).st_mode & 07777, 0444u);
    EXPECT_EQ (entries().size(), 1) << entries().joinIntoString (", ");
}

namespace
{
// Stops a started tool (SIGSTOP) as soon as ready() holds; false when the tool
// ended first, or before two minutes have passed.
bool stopWhen (const StartedTool& started, const std::function<bool()>& ready)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes (2);

    while (std::chrono::steady_clock::now() < until)
    {
        siginfo_t info {};

        if (waitid (P_PID, static_cast<id_t> (started.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == started.pid)
            return false;

        if (ready())
        {
            kill (started.pid, SIGSTOP);
            return waitid (P_PID, static_cast<id_t> (started.pid), &info, WSTOPPED | WEXITED | WNOWAIT) == 0
                   && info.si_code == CLD_STOPPED;
        }

        std::this_thread::yield();
    }

    return false;
}

// Waits (two minutes at the most) for a tool to stop itself; false when it
// ended or never stopped.
bool stoppedByItself (const StartedTool& started)
{
    for (int waited = 0; waited < 120000; waited += 10)
    {
        siginfo_t info {};

        if (waitid (P_PID, static_cast<id_t> (started.pid), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) == 0
            && info.si_pid == started.pid)
            return info.si_code == CLD_STOPPED;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return false;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

// A render told to stop (Ctrl-C, SIGTERM, the SIGHUP of a closed terminal)
// while it writes its output finishes the write and then ends by the signal,
// as a shell expects: no part file is left beside the output, which is the
// whole new render. Told to stop while it renders, it ends at once and the old
// output stays. The tool is held still (SIGSTOP) at the moment, so that the
// signal arrives there: in the write, by a library preloaded into it that stops
// it as it flushes its part file, with 8 MB (30 seconds of tone) still to read
// back and rename.
TEST_F (ToolPaths, ARenderStoppedBySignalEndsByItAndLeavesNoPartFile)
{
    const auto output = folder.getChildFile ("out.wav");
    const auto arguments = [] (const char* name)
    { return std::vector<std::string> { "--plugin", VEXA_VST3_BUNDLE, "--seconds", "30", "--output", name }; };
    const auto partFiles = [&] { return entries().joinIntoString ("/").contains (".vexa-"); };
    const auto clearPartFiles = [&]
    {
        for (const auto& left : folder.findChildFiles (juce::File::findFiles, false, ".vexa-*"))
            left.deleteFile();
    };

    const auto whole = runTool (VEXA_RENDER_TOOL, arguments ("whole.wav"), folder);
    ASSERT_EQ (whole.status, 0) << whole.errors;
    const auto newRender = bytesOf (folder.getChildFile ("whole.wav"));
    ASSERT_TRUE (folder.getChildFile ("whole.wav").deleteFile());
    const juce::MemoryBlock old ("the old render", 14);

    char realFolder[PATH_MAX];
    ASSERT_NE (realpath (folder.getFullPathName().toRawUTF8(), realFolder), nullptr);
    const RunIn holdingAtTheFlush { folder, { { "LD_PRELOAD", VEXA_HOLD_AT_PART_FILE_FLUSH }, { "VEXA_HOLD_FOLDER", realFolder } } };

    // Renders over the old output, held still at the moment; a render that got
    // past it first is let finish, and another one tried.
    const auto heldStill = [&] (bool whileWriting) -> std::optional<StartedTool>
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (! output.replaceWithData (old.getData(), old.getSize()))
                return std::nullopt;

            const auto started = startTool (VEXA_RENDER_TOOL, arguments ("out.wav"), whileWriting ? holdingAtTheFlush : RunIn { folder });
            const auto rendering = [&] { return started.outputFile.loadFileAsString().contains ("rendering:"); };

            if (whileWriting ? stoppedByItself (started) && partFiles() : stopWhen (started, rendering) && ! partFiles())
                return started;

            kill (started.pid, SIGCONT);
            waitFor (started);
            clearPartFiles();
        }

        return std::nullopt;
    };

    struct Case { int signal; bool whileWriting; };
    const Case cases[] = { { SIGINT, true }, { SIGTERM, true }, { SIGHUP, true },
                           { SIGINT, false }, { SIGTERM, false }, { SIGHUP, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (strsignal (c.signal)) + (c.whileWriting ? " while it writes" : " while it renders"));
        const auto started = heldStill (c.whileWriting);
        ASSERT_TRUE (started.has_value()) << "the render was never held still at the moment";

        kill (started->pid, c.signal);
        kill (started->pid, SIGCONT);
        const auto run = waitFor (*started);

        EXPECT_EQ (run.signal, c.signal) << "exit status " << run.status << ": " << run.errors;
        EXPECT_FALSE (run.output.contains ("wrote:")) << run.output;
        EXPECT_EQ (entries().joinIntoString (", "), "out.wav");
        EXPECT_TRUE (bytesOf (output) == (c.whileWriting ? newRender : old)) << output.getSize() << " bytes";
        clearPartFiles();
    }
}

// The host's bypass switch, which the VST3 wrapper adds under the name
// "Bypass" beside the product's own, is listed and set by a name of its own,
// and the list says which way each bypass switch works: "Bypass" reaches only
// the product's (on: the effect runs), "Host Bypass" the host's (on: bypassed).
TEST_F (ToolPaths, TheHostsBypassIsNamedApartFromTheProductsBypass)
{
    const auto list = runTool (VEXA_RENDER_TOOL, { "--plugin", VEXA_VST3_BUNDLE, "--list-parameters" }, folder);
    ASSERT_EQ (list.status, 0) << list.errors;

    juce::StringArray names;

    for (const auto& line : juce::StringArray::fromLines (list.output))
        names.add (line.substring (0, 25).trim());

    EXPECT_EQ (std::count (names.begin(), names.end(), "Bypass"), 1) << list.output;
    EXPECT_TRUE (list.output.contains ("\nBypass                    off | on                                    on\n")) << list.output;
    EXPECT_TRUE (list.output.contains ("\nHost Bypass               Off | On                                    Off\n")) << list.output;
    EXPECT_TRUE (list.output.contains ("\"Bypass\" on runs the effect (off fades to the dry input), and \"Harmonic 2nd Bypass\" and\n"
                                       "\"Harmonic 3rd Bypass\" on add their harmonic: each of these switches runs its stage when on."))
        << list.output;
    EXPECT_TRUE (list.output.contains ("\"Host Bypass\" is the host's bypass switch, which works the other way round: on bypasses"))
        << list.output;

    // Silenced, the effect gives nothing; bypassed by the host, the tone itself.
    const auto input = writeSine (folder.getChildFile ("in.wav"), 4800);
    struct Case { const char* setting; float gain; };
    const Case cases[] = { { "Bypass=on", 0.0f }, { "Host Bypass=on", 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        const auto run = runTool (VEXA_RENDER_TOOL, renderArguments ({ "--input", "in.wav", "--output", "out.wav", "--set", "Output=-inf",
                                                                        "--set", c.setting }), folder);
        ASSERT_EQ (run.status, 0) << run.errors;

        // From the first sample: a render starts where its settings lead, with no
        // crossfade from a sound that never played.
        const auto rendered = readWav (folder.getChildFile ("out.wav"));
        ASSERT_EQ (rendered.getNumSamples(), 4800);

        for (int i = 0; i < 4800; ++i)
            ASSERT_EQ (rendered.getSample (0, i), c.gain * input.getSample (0, i)) << "frame " << i;
    }
}
