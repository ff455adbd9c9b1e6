// kavora-render info, text and convert, run as the user runs them.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DocFileFixtures.h"
#include "global/Str.h"

using namespace KvDocFileTest;

namespace {

// Exit stays -1 when the process timed out or crashed, so every check expecting 0, 1 or 2 fails.
struct TRun
{
    int Exit = -1;
    QString Out;
    QStringList ErrLines;
};

// Waits up to 60 seconds. Standard output is kept as one string. Standard error is split into
// lines with empty ones dropped, so a final newline adds no extra line.
TRun RunCli(const QStringList &AArgs)
{
    QProcess p;
    p.start(QStringLiteral(KV_RENDER_EXE), AArgs);
    TRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.Exit = p.exitCode();
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.ErrLines = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

void WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

// APattern is a regular expression that must cover a whole line: it is anchored by the text's
// start or a newline on each side. Callers therefore escape parentheses and use " +" to allow for
// column padding.
bool HasLine(const QString &AText, const QString &APattern)
{
    return QRegularExpression(QStringLiteral("(^|\\n)") + APattern + QStringLiteral("(\\n|$)")).match(AText).hasMatch();
}

class CliFiles : public ::testing::Test
{
protected:
    // The sample's name has a space and a non-ASCII letter, so every command is run on such a
    // path. A failed ASSERT here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Sample = Dir.filePath(QStringLiteral("Klasse 4b ä.KvLayout"));
        TDocView view;
        BuildSample(view);
        ASSERT_TRUE(view.SaveToFile(Sample));
    }
    QString Path(const char *AName) const { return Dir.filePath(QString::fromUtf8(AName)); }

    QTemporaryDir Dir;
    QString Sample;
};

} // namespace

// info prints "Key: value" lines, one line per layer, and one line per embedded file; the patterns
// only fix the values and their order within a line.
TEST_F(CliFiles, InfoDescribesPageLayersAndEmbeddedFiles)
{
    const TRun r = RunCli({"info", Sample});
    ASSERT_EQ(r.Exit, 0) << qPrintable(r.ErrLines.join('\n'));
    EXPECT_TRUE(r.ErrLines.isEmpty());
    const QString &out = r.Out;
    EXPECT_TRUE(HasLine(out, "Version: KvLayout_v3")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, "Page size: 1200 x 900 px")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, "Units: MM \\(120 x 90\\)")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, "DPI: 254")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, "Layers: 8")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, " +0 +Rectangle +10 +20 +300 +200 +Rechteck – ö")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, " +1 +Ellipse +40.5 +60.25 +100 +80 +Ellipse")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, " +7 +Team +100 +100 +400 +300 +Mannschaft")) << qPrintable(out);
    EXPECT_TRUE(HasLine(out, "Embedded files: 3")) << qPrintable(out);
    // The expected size is that of the PNG the fixture embeds, built again the same way, so it
    // matches only if the stored bytes are unchanged.
    const QByteArray png = Png(3, 2, Qt::blue);
    EXPECT_TRUE(HasLine(out, QStringLiteral(" +\\d +%1 +0 +- +composite_Q1W2.png").arg(png.size()))) << qPrintable(out);
    // CTileImageName is escaped because it is matched inside a regular expression.
    EXPECT_TRUE(HasLine(out, QStringLiteral(" +\\d +\\d+ +0 +Q1W2 +%1").arg(QRegularExpression::escape(CTileImageName))))
        << qPrintable(out);
}

TEST_F(CliFiles, TextPrintsTheLayoutTextOfTheDocument)
{
    // text must print the document's SaveToText(false, false), split by TuStr::TextToLines and
    // joined with '\n', with a final newline.
    const TRun r = RunCli({"text", Sample});
    ASSERT_EQ(r.Exit, 0) << qPrintable(r.ErrLines.join('\n'));
    TDocView view;
    view.LoadFromFile(Sample);
    EXPECT_EQ(r.Out, TuStr::TextToLines(view.SaveToText(false, false)).join('\n') + '\n');
    EXPECT_TRUE(r.Out.startsWith("Version=KvLayout_v3\n"));
}

// info on the v2 file says it is read as v3. convert then writes a file that LoadFromFile reports
// as Opened, keeping the layers, the non-ASCII caption, the embedded file's name and its bytes.
TEST_F(CliFiles, ConvertWritesAV2FileAsV3WithItsImages)
{
    const QString v2 = Path("alt.KvLayout");
    const QString v3 = Path("neu.KvLayout");
    WriteFile(v2, V2File());
    const TRun info = RunCli({"info", v2});
    EXPECT_TRUE(HasLine(info.Out, "Version: KvLayout_v2 \\(read as KvLayout_v3\\)")) << qPrintable(info.Out);

    const TRun r = RunCli({"convert", v2, v3});
    ASSERT_EQ(r.Exit, 0) << qPrintable(r.ErrLines.join('\n'));
    EXPECT_TRUE(r.ErrLines.isEmpty());
    TDocView view;
    EXPECT_EQ(view.LoadFromFile(v3).Status, TDocLoadStatus::Opened) << "a v3 file";
    ASSERT_EQ(view.LayerCount(), 3);
    EXPECT_EQ(view.GetLayers(2)->Caption(), QStringLiteral("Foto ä"));
    ASSERT_EQ(view.FileContainer()->Count(), 1);
    EXPECT_EQ(view.FileContainer()->Items(0)->Filename, QStringLiteral("C:\\Bilder\\Schüler 1.jpg"));
    EXPECT_EQ(view.FileContainer()->Items(0)->Stream, Png(4, 3, Qt::red));

    // Converting a v3 file keeps its document.
    const QString copy = Path("kopie.KvLayout");
    // Converting a v3 file must give the same layout text as the original.
    ASSERT_EQ(RunCli({"convert", Sample, copy}).Exit, 0);
    TDocView a, b;
    a.LoadFromFile(Sample);
    b.LoadFromFile(copy);
    EXPECT_EQ(b.SaveToText(false, false), a.SaveToText(false, false));
}

// File errors exit with 1 and usage errors with 2. Either way nothing goes to stdout and exactly
// one line goes to stderr, and it names the file by its base name only.
TEST_F(CliFiles, FailuresAndUsageErrorsGiveOneLineOnStderr)
{
    // The length is given because the literal starts with binary bytes; none of them is a layout.
    WriteFile(Path("garbage.KvLayout"), QByteArray("\x89PNG\r\n\x1a\n not a layout", 21));
    QFile sample(Sample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // Dropping the last 100 bytes of a valid sample gives the "ends early" damage.
    WriteFile(Path("cut.KvLayout"), sample.readAll().chopped(100));
    const struct
    {
        QStringList Args;
        int Exit;
        const char *Start;
    } cases[] = {
        {{"info", Path("missing.KvLayout")}, 1,
         "kavora-render: missing.KvLayout cannot be opened: the file does not exist."},
        {{"info", Path("garbage.KvLayout")}, 1, "kavora-render: garbage.KvLayout is not a Kavora layout."},
        {{"text", Path("garbage.KvLayout")}, 1, "kavora-render: garbage.KvLayout is not a Kavora layout."},
        {{"text", Path("cut.KvLayout")}, 1, "kavora-render: cut.KvLayout is damaged: it ends early."},
        {{"convert", Path("cut.KvLayout"), Path("out.KvLayout")}, 1, "kavora-render: cut.KvLayout is damaged"},
        {{"convert", Sample, Path("no folder/out.KvLayout")}, 1,
         "kavora-render: out.KvLayout cannot be saved: no such file or directory."},
        {{"info"}, 2, "kavora-render: info: "},
        {{"info", Sample, Sample}, 2, "kavora-render: info: too many arguments"},
        {{"convert", Sample}, 2, "kavora-render: convert: "},
        {{"text", "--verbose", Sample}, 2, "kavora-render: text: unknown option '--verbose'"},
        {{"frobnicate"}, 2, "kavora-render: unknown command 'frobnicate'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.Args.join(' ')));
        const TRun r = RunCli(c.Args);
        EXPECT_EQ(r.Exit, c.Exit);
        EXPECT_TRUE(r.Out.isEmpty()) << qPrintable(r.Out);
        ASSERT_EQ(r.ErrLines.size(), 1) << qPrintable(r.ErrLines.join('\n'));
        EXPECT_TRUE(r.ErrLines.first().startsWith(QString::fromUtf8(c.Start))) << qPrintable(r.ErrLines.first());
    }
    // The convert of the cut file fails while loading, before any output is written.
    EXPECT_FALSE(QFile::exists(Path("out.KvLayout"))) << "a failed load writes nothing";

    // Without arguments the usage text goes to stderr with exit code 2, unlike --help.
    const TRun none = RunCli({});
    EXPECT_EQ(none.Exit, 2);
    EXPECT_TRUE(none.ErrLines.value(0).startsWith("Usage: kavora-render"));
}

// --help lists each command on an indented line. "convert --help" and "help text" print only that
// command's usage on stdout and exit with 0.
TEST(CliHelp, HelpGoesToStdoutWithExitZero)
{
    const TRun all = RunCli({"--help"});
    EXPECT_EQ(all.Exit, 0);
    for (const char *cmd : {"info", "text", "convert"})
        EXPECT_TRUE(HasLine(all.Out, QStringLiteral("  %1 +\\S.*").arg(cmd))) << cmd;
    const TRun convert = RunCli({"convert", "--help"});
    EXPECT_EQ(convert.Exit, 0);
    EXPECT_TRUE(convert.Out.startsWith("Usage: kavora-render convert IN.KvLayout OUT.KvLayout\n"));
    EXPECT_TRUE(convert.ErrLines.isEmpty());
    const TRun text = RunCli({"help", "text"});
    EXPECT_EQ(text.Exit, 0);
    EXPECT_TRUE(text.Out.startsWith("Usage: kavora-render text FILE.KvLayout\n"));
}
