#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestHelpers.h"
#include "engine/VexaProcessor.h"

namespace
{
struct ToolRun
{
    int status = -1;   // the exit code; -1 when it did not exit by itself
    juce::String output, errors;
};

// Runs a tool in a folder with its arguments as raw bytes, as a shell passes
// whatever bytes a file's name holds, and waits for it (bounded).
ToolRun runTool (const char* tool, const std::vector<std::string>& args, const juce::File& folder)
{
    const auto outputFile = folder.getChildFile ("tool.out"), errorFile = folder.getChildFile ("tool.err");
    std::vector<char*> argv { const_cast<char*> (tool) };

    for (const auto& arg : args)
        argv.push_back (const_cast<char*> (arg.c_str()));

    argv.push_back (nullptr);

    // Between fork and exec the child only makes system calls.
    const std::string outputPath = outputFile.getFullPathName().toStdString();
    const std::string errorPath = errorFile.getFullPathName().toStdString();
    const std::string folderPath = folder.getFullPathName().toStdString();
    const auto child = fork();

    if (child == 0)
    {
        const auto out = open (outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto err = open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        if (chdir (folderPath.c_str()) != 0 || out < 0 || err < 0
            || dup2 (out, STDOUT_FILENO) < 0 || dup2 (err, STDERR_FILENO) < 0)
            _exit (126);

        execv (tool, argv.data());
        _exit (127);
    }

    ToolRun run;
    int status = 0;

    for (int waited = 0; waited < 120000; waited += 20)
    {
        if (waitpid (child, &status, WNOHANG) == child)
        {
            run.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    if (run.status == -1 && kill (child, SIGKILL) == 0)
        waitpid (child, &status, 0);

    run.output = outputFile.loadFileAsString();
    run.errors = errorFile.loadFileAsString();
    outputFile.deleteFile();
    errorFile.deleteFile();
    return run;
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

class SnapshotCommandLine : public testing::Test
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
