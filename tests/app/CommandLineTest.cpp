// The kavora program's command line, run as a separate process: answers and usage
// errors come without a display; files and photos are opened in the offscreen window.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

namespace {

// Each test gets a temporary folder containing an empty home, a photos folder with three plain
// 60x90 pictures (two JPEG, one PNG) named in the First_Last pattern, a copy of the example
// composite layout, and a plain layout that holds one rectangle and no composite layer.
class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("home")));
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("photos")));
        for (const char *name : {"Anna_Becker.jpg", "Ben_Ivanova.jpg", "Clara_Petrov.png"}) {
            QImage photo(60, 90, QImage::Format_RGB32);
            photo.fill(QColor(0x8a, 0x9b, 0xb0));
            ASSERT_TRUE(photo.save(Photos() + QLatin1Char('/') + QLatin1String(name)));
        }
        // KV_SOURCE_DIR and KV_KAVORA_EXE are compile-time string literals, joined here with the
        // path that follows.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SOURCE_DIR "/examples/ClassComposite.KvLayout"), Composite()));
        TDocView plain;
        plain.LayerAdd(TLayerType::Rectangle, 10, 10, 100, 50);
        ASSERT_TRUE(plain.SaveToFile(Plain()));
    }

    QString Photos() const { return FDir.filePath(QStringLiteral("photos")); }
    QString Composite() const { return FDir.filePath(QStringLiteral("Class.KvLayout")); }
    QString Plain() const { return FDir.filePath(QStringLiteral("Plain.KvLayout")); }

    // The user's folders inside the test's, no display, no platform chosen.
    QProcessEnvironment Environment() const
    {
        // The display variables and the platform choice are removed so that the program finds no
        // display unless a test passes -platform. HOME and the XDG folders point into the test
        // folder, so the runner's own settings stay out of the run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        const QString home = FDir.filePath(QStringLiteral("home"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        return env;
    }

    // Runs the designer offscreen until stderr holds every one of AExpected (or 30 s
    // pass), then ends it; returns what it said on stderr.
    QString RunWindowUntil(const QStringList &AArgs, const QStringList &AExpected) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(KV_KAVORA_EXE), AArgs);
        QString said;
        QElapsedTimer clock;
        clock.start();
        // True only once every expected text has appeared somewhere in stderr. An empty AExpected
        // is complete at once.
        auto complete = [&] {
            for (const QString &text : AExpected)
                if (!said.contains(text))
                    return false;
            return true;
        };
        // The loop also stops when the process exits by itself. Each round waits at most 200 ms
        // for output, so the 30-second limit is checked often.
        while (!complete() && clock.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            said += QString::fromLocal8Bit(process.readAllStandardError());
        }
        // The process is killed however the loop ended, and anything it wrote to stderr after the
        // last read is added to the result.
        process.kill();
        process.waitForFinished(5000);
        return said + QString::fromLocal8Bit(process.readAllStandardError());
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(CommandLine, AnswersAndUsageErrorsNeedNoDisplay)
{
    // An empty Out means stdout must be empty, while an empty Err leaves stderr unchecked.
    struct TCase
    {
        QStringList Args;
        int Exit;
        QString Out; // the start of stdout
        QString Err; // a part of stderr
    };
    const QString version = QStringLiteral(KV_VERSION);
    // Answers exit with 0, usage errors with 2, and a layout with no display to open it on with 1.
    // With -h, the file that follows is not opened.
    const QList<TCase> cases = {
        {{"--version"}, 0, "kavora " + version + "\n", ""},
        {{"-v"}, 0, "kavora " + version + "\n", ""},
        {{"--help"}, 0, "Usage: ", ""},
        {{"-h", "ignored.KvLayout"}, 0, "Usage: ", ""},
        {{"--bogus"}, 2, "", "kavora: Unknown option 'bogus'."},
        {{"--photos", Photos()}, 2, "", "--photos needs a layout file"},
        {{"--photos", FDir.filePath("missing"), Composite()}, 2, "", "is not a folder"},
        {{Composite()}, 1, "", "kavora: no display to show the designer on"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        // RunTool from TestSupport runs the program to the end and returns its exit code, stdout
        // and stderr.
        const KvTest::TToolRun run = KvTest::RunTool(QStringLiteral(KV_KAVORA_EXE), c.Args, Environment());
        EXPECT_EQ(run.ExitCode, c.Exit) << qPrintable(run.Err);
        if (c.Out.isEmpty()) {
            EXPECT_TRUE(run.Out.isEmpty()) << qPrintable(run.Out);
        } else {
            EXPECT_TRUE(run.Out.startsWith(c.Out)) << qPrintable(run.Out);
        }
        EXPECT_TRUE(c.Err.isEmpty() || run.Err.contains(c.Err)) << qPrintable(run.Err);
    }
    const KvTest::TToolRun help = KvTest::RunTool(QStringLiteral(KV_KAVORA_EXE), {"--help"}, Environment());
    // The usage text must name each of the program's three options in this form.
    for (const char *option : {"-h, --help", "-v, --version", "--photos <folder>"})
        EXPECT_TRUE(help.Out.contains(QLatin1String(option))) << option;
    // The toolkit's own options work but are not the program's to explain.
    EXPECT_FALSE(help.Out.contains(QLatin1String("platform"))) << qPrintable(help.Out);
}

TEST_F(CommandLine, OpensTheFirstFileWithThePhotosAndSaysWhatBecameOfTheRest)
{
    const QString other = FDir.filePath(QStringLiteral("Other.KvLayout"));
    // Other.KvLayout is never created. The run waits for both messages: only the first file is
    // opened, the other two are listed as not opened, and all three photos go into Composite().
    const QString said = RunWindowUntil(
        {"-platform", "offscreen", Composite(), other, Plain(), "--photos", Photos()},
        {"not opening " + other + ", " + Plain(), "3 photos from " + Photos() + " are in the composite layer of " + Composite()});
    EXPECT_TRUE(said.contains("kavora: the designer holds one layout at a time: opening " + Composite() +
                              ", not opening " + other + ", " + Plain()))
        << qPrintable(said);
    EXPECT_TRUE(said.contains("kavora: 3 photos from " + Photos() + " are in the composite layer of " + Composite()))
        << qPrintable(said);
}

TEST_F(CommandLine, PhotosForALayoutWithoutCompositeAreNotUsed)
{
    // Plain() holds only a rectangle, so the photos have no composite layer to go into.
    const QString said =
        RunWindowUntil({"-platform", "offscreen", Plain(), "--photos", Photos()}, {"has no composite layer"});
    EXPECT_TRUE(said.contains("kavora: " + Plain() + " has no composite layer; the photos in " + Photos() +
                              " were not used"))
        << qPrintable(said);
}
