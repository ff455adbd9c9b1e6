// kavora-render composite: the photos, in order and each once with its name, measured
// on the written page; a bad photo costs its tile and is named; the progress bar stays
// off a pipe. kavora-render render of a saved composite shows its photos.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "PdfInfo.h"
#include "TestSupport.h"
#include "TilesTestSupport.h"
#include "grid/Composer.h"

namespace {

using namespace KvTilesTest;

using TRun = KvTest::TToolRun;

// ALocale (for example "sv_SE.UTF-8") becomes the tool's LC_ALL.
TRun RunTool(const QStringList &AArgs, const QString &ALocale = QString())
{
    // With no locale asked for, env stays a default-constructed QProcessEnvironment and is handed
    // to KvTest::RunTool as it is; only a named locale makes the tool's environment differ from
    // that default.
    QProcessEnvironment env;
    if (!ALocale.isEmpty()) {
        // The session's environment is copied first, so LC_ALL is the only variable that differs
        // from the test's own. LC_ALL overrides LANG and every LC_* category, so it alone decides
        // how the tool sorts and changes case.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), ALocale);
    }
    return KvTest::RunTool(QStringLiteral(KV_RENDER_EXE), AArgs, env);
}

// Where the bundled example puts its composite, and how a tile of its layout is divided.
const QRectF CCompositeRect(120, 370, 3507.874f - 240, 2480.315f - 370 - 90);

// The cells of the example's composite for ACount photos, on the page.
QList<QRectF> ExampleCells(int ACount)
{
    // The grid is laid out in the composite's own coordinates: 3267.874 wide (3507.874 - 240) and
    // 2020.315 high (2480.315 - 370 - 90). Tiles keep the tile layout's 600:800 aspect and are
    // centred both ways. Each cell is then moved by the rectangle's top-left (120, 370) onto the
    // page.
    TComposer grid;
    grid.UpdateItems(ACount, ACount, CCompositeRect.width(), CCompositeRect.height(), 600.0 / 800.0,
                     TComposerAlign::Center, TComposerAlign::Center);
    QList<QRectF> cells;
    // The loop runs to grid.Count() rather than ACount, so callers can assert how many cells the
    // composer really made.
    for (int i = 0; i < grid.Count(); ++i)
        cells.append(grid.Items(i).AsRectF().translated(CCompositeRect.topLeft()));
    return cells;
}

// Each test gets a fresh temporary directory, which QTemporaryDir removes with the fixture. File
// names therefore never collide between tests, and nothing is left behind.
class CompositeCommand : public ::testing::Test
{
protected:
    // A directory that could not be made stops the test here, before any path built from it is
    // used.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    QTemporaryDir FDir;
};

TEST_F(CompositeCommand, TheExampleShowsEveryPhotoOnceInOrderWithItsName)
{
    // The photos are written in the order Ox, Oberhausen, Bo. A page filled in file-name or write
    // order would fail, because the expected cell order is the last-name order.
    QDir photos(Path("class"));
    ASSERT_TRUE(photos.mkpath("."));
    // The example orders by last name: Bo, Oberhausen, Ox.
    const QString names[] = {"Zed_Ox.jpg", "Maximiliane_Oberhausen.JPEG", "Al_Bo.png"};
    // The extensions mix .jpg, .JPEG and .png, so file-name case and several formats are all
    // picked up as photos.
    for (int i = 0; i < 3; ++i)
        WritePhoto(photos, names[i], Palette(i), QSize(300, 400));
    // A non-photo in the folder must be passed over and not counted: the output below must still
    // say "3 photos".
    QFile notes(photos.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a photo");
    notes.close();

    const TRun run = RunTool({"composite", ":/examples/ClassComposite.KvLayout", "--photos", photos.path(), "--out",
                              Path("class.png"), "--set", "School=Hill Side"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // QProcess captures stderr through a pipe, not a terminal, so the progress bar must stay off
    // and nothing else may be printed there.
    EXPECT_TRUE(run.Err.isEmpty()) << "no bar when stderr is not a terminal: " << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("3 photos")) << run.Out.toStdString();
    const QImage page(Path("class.png"));
    // 3508 x 2480 px is A4 landscape at 300 DPI: 297 mm / 25.4 x 300 = 3507.87 and 210 mm gives
    // 2480.31. These are the fractions CCompositeRect is built from.
    ASSERT_EQ(page.size(), QSize(3508, 2480));

    const QList<QRectF> cells = ExampleCells(3);
    ASSERT_EQ(cells.size(), 3);
    // The cells hold Bo, Oberhausen and Ox in that order. They were written with palette indexes
    // 2, 1 and 0, so cell i must show Palette(colourOf[i]).
    const int colourOf[] = {2, 1, 0};
    int inkWidth[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QRectF cell = cells.at(i);
        // The tile layout is 600 units wide. u converts its units into page pixels for this cell:
        // the photo's centre sits at (300, 355) and the name band at (25, 695), 550 x 90.
        const double u = cell.width() / 600.0; // the tile layout drawn into the cell
        const QPointF photoCentre = cell.topLeft() + QPointF(300 * u, 355 * u);
        // A tolerance of 8 per channel leaves room for JPEG decoding and scaling of the flat
        // colour.
        EXPECT_TRUE(Near(At(page, int(photoCentre.x()), int(photoCentre.y())), Palette(colourOf[i]), 8)) << i;
        const QRect nameBand = QRectF(cell.left() + 25 * u, cell.top() + 695 * u, 550 * u, 90 * u).toAlignedRect();
        const QRect ink = InkBounds(page, nameBand);
        inkWidth[i] = ink.width();
        // Ink taller than 10 tile units shows that a name was drawn in the band, not just a stray
        // pixel.
        EXPECT_GT(ink.height(), 10 * u) << i;
    }
    // The width of the names' ink proves each tile got its own name. "Maximiliane Oberhausen" has
    // 22 characters against 5 in "Al Bo" and 6 in "Zed Ox". The factors 3 and 2 allow for
    // proportional letter widths.
    EXPECT_GT(inkWidth[0], 20);
    EXPECT_GT(inkWidth[1], 3 * inkWidth[0]) << "Maximiliane Oberhausen against Al Bo";
    EXPECT_GT(inkWidth[1], 2 * inkWidth[2]) << "Maximiliane Oberhausen against Zed Ox";

    // As PDF: A4 landscape (297 x 210 mm at 300 DPI) holding the whole page.
    const TRun pdf = RunTool({"composite", ":/examples/ClassComposite.KvLayout", "--photos", photos.path(), "--out",
                              Path("class.pdf")});
    ASSERT_EQ(pdf.ExitCode, 0) << pdf.Err.toStdString();
    const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(Path("class.pdf"));
    // A4 landscape in points: 297 mm x 72 / 25.4 = 841.9 becomes 842, and 210 mm gives 595.3,
    // which becomes 595.
    EXPECT_EQ(info.PageSizes, QList<QSizeF>({QSizeF(842, 595)}));
    // Exactly one embedded image, at the full 3508 x 2480 px, so the PDF page is the raster page
    // drawn whole.
    EXPECT_EQ(info.Images, QList<QSize>({QSize(3508, 2480)}));
}

// Photos sort and texts change case by the user's locale; numbers keep their point.
TEST_F(CompositeCommand, NamesFollowTheUsersLocaleNumbersKeepTheirPoint)
{
    QDir photos(Path("names"));
    ASSERT_TRUE(photos.mkpath("."));
    // The names hold letters that sort differently by locale: Å is a letter after Z in Swedish, É
    // counts as E, and Å counts as A in German. Palette(i) follows this list's order, so a sampled
    // colour names the photo.
    const QStringList names = {"Zoe", "Émile", "Eva", "Åsa", "Anna"};
    for (int i = 0; i < names.size(); ++i)
        WritePhoto(photos, names[i] + ".png", Palette(i));
    // A 500 x 200 px page at 96 DPI with a white background. The composite fills the top 100 px.
    // Sequential order is set, so the tile order on the page is checked against the locale's sort
    // of the names.
    TDocView layout;
    layout.InitDocument(500, 200, true, false);
    layout.SetDPI(96);
    layout.SetDocumentColor(0xFFFFFFFF);
    AddComposite(layout, {}, TileLayout(), QRectF(0, 0, 500, 100))->ImageOrder = TDocCompImageOrder::Sequential;
    // A text layer at x = 12.5: the fraction shows up again in the "text" command's output further
    // down. It spans y 110 to 190, below the composite.
    TDocLayer *upper = layout.LayerAdd(TLayerType::Text, 12.5f, 110, 100, 80);
    upper->Text = "i";
    // The letter "i" is upper-cased by the tool. Turkish gives the dotted İ, whose dot makes the
    // ink taller than a plain I.
    upper->TextCaseChange = TDocTextCaseChange::Upper;
    upper->FontName = "Arial";
    upper->FontSize = 30;
    upper->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
    ASSERT_TRUE(layout.SaveToFile(Path("names.KvLayout")));

    // This mirrors the composite's grid: 5 cells in 500 x 100, with no offset because the
    // composite starts at the page's origin.
    TComposer grid;
    grid.UpdateItems(5, 5, 500, 100, 600.0 / 800.0, TComposerAlign::Center, TComposerAlign::Center);
    ASSERT_EQ(grid.Count(), 5);
    // Which name each tile shows, and how tall the upper-cased letter's ink is.
    auto run = [&](const QString &ALocale, QStringList &AOrder, int &AInkHeight) {
        // Each locale writes its own file, named after the locale, so the runs do not overwrite
        // each other.
        const QString out = Path(ALocale + ".png");
        const TRun r = RunTool({"composite", Path("names.KvLayout"), "--photos", photos.path(), "--out", out}, ALocale);
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        const QImage page(out);
        ASSERT_EQ(page.size(), QSize(500, 200));
        for (int i = 0; i < 5; ++i) {
            const QRectF cell = grid.Items(i).AsRectF();
            const double u = cell.width() / 600.0;
            // The photo is sampled at (300, 350) tile units and compared with every palette
            // colour. "?" marks a cell matching none; if two colours matched, the later one would
            // win.
            const QPointF centre = cell.topLeft() + QPointF(300 * u, 350 * u);
            QString shown = "?";
            for (int k = 0; k < names.size(); ++k)
                if (Near(At(page, int(centre.x()), int(centre.y())), Palette(k), 8))
                    shown = names[k];
            AOrder.append(shown);
        }
        // The band x 0 to 200, y 105 to 200 holds the text layer and none of the composite, so its
        // ink height is the letter's height.
        AInkHeight = InkBounds(page, QRect(0, 105, 200, 95)).height();
    };
    QStringList swedish, german, turkish;
    int swedishHeight = 0, germanHeight = 0, turkishHeight = 0;
    run("sv_SE.UTF-8", swedish, swedishHeight);
    run("de_DE.UTF-8", german, germanHeight);
    run("tr_TR.UTF-8", turkish, turkishHeight);
    // Å after Z in Swedish, with A in German; É with E in both.
    EXPECT_EQ(swedish, QStringList({"Anna", "Émile", "Eva", "Zoe", "Åsa"}));
    EXPECT_EQ(german, QStringList({"Anna", "Åsa", "Émile", "Eva", "Zoe"}));
    // Turkish upper-cases i to the dotted İ, taller than I.
    EXPECT_GT(germanHeight, 10);
    // Swedish and German both upper-case i to I, so their ink must be equally tall.
    EXPECT_EQ(swedishHeight, germanHeight);
    // The dot on İ must add more than 3 px, which keeps anti-aliasing noise from passing as a dot.
    EXPECT_GT(turkishHeight, germanHeight + 3);

    // The German session uses a decimal comma, yet the "text" command must print 12.5 with a
    // point: numbers in the tool's output do not follow the locale.
    const TRun text = RunTool({"text", Path("names.KvLayout")}, "de_DE.UTF-8");
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    EXPECT_TRUE(text.Out.contains("PosX=12.5,")) << text.Out.toStdString();
}

TEST_F(CompositeCommand, BadPhotosCostTheirTilesAreNamedAndFailOnlyWhenStrict)
{
    QDir photos(Path("class"));
    ASSERT_TRUE(photos.mkpath("."));
    // The example orders by last name: Bo, Cut, Ox, Photo.
    WritePhoto(photos, "Al_Bo.jpg", Palette(0), QSize(300, 400));
    WritePhoto(photos, "Zed_Ox.jpg", Palette(1), QSize(300, 400));
    QFile bad(photos.filePath("Bad_Photo.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The bytes begin with the JPEG start-of-image marker and then hold text. The file looks like
    // a JPEG but cannot be decoded at all, which is the "cannot be read" case.
    bad.write("\xFF\xD8 truncated");
    bad.close();
    // A complete JPEG is written outside the photos folder, so the tool never sees it. Its bytes
    // minus the last 400 become Short_Cut.jpg: the header decodes but the data ends early, which
    // is the "is damaged" case.
    const QString whole = WritePhoto(QDir(FDir.path()), "whole.jpg", Palette(2), QSize(300, 400));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile cut(photos.filePath("Short_Cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(source.readAll().chopped(400));
    cut.close();

    const TRun run = RunTool({"composite", ":/examples/ClassComposite.KvLayout", "--photos", photos.path(), "--out",
                              Path("class.png")});
    // Without --strict, bad photos do not fail the run: exit 0, each is named on stderr, and the
    // summary counts both kinds.
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(bad.fileName() + "\" cannot be read")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(cut.fileName() + "\" is damaged")) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("1 unreadable, 1 damaged")) << run.Out.toStdString();
    const QImage page(Path("class.png"));
    ASSERT_EQ(page.size(), QSize(3508, 2480));
    const QList<QRectF> cells = ExampleCells(4);
    ASSERT_EQ(cells.size(), 4);
    // In last-name order the tiles are Bo, Cut, Ox, Photo. The damaged Cut still shows its source
    // colour, Palette(2). The fourth tile, whose photo cannot be read, is expected to hold the
    // fixed colour listed last.
    const QRgb expected[] = {Palette(0), Palette(2), Palette(1), 0xFFC8C8C8};
    for (int i = 0; i < 4; ++i) {
        const QRectF cell = cells.at(i);
        const double u = cell.width() / 600.0;
        // The sample point is near the photo's top, at 80 tile units. A baseline JPEG codes its
        // rows top to bottom, so the chopped tail costs the bottom rows of Short_Cut.jpg, not the
        // top.
        const QPointF top = cell.topLeft() + QPointF(300 * u, 80 * u);
        EXPECT_TRUE(Near(At(page, int(top.x()), int(top.y())), expected[i], 8)) << i;
        const QRect nameBand = QRectF(cell.left() + 25 * u, cell.top() + 695 * u, 550 * u, 90 * u).toAlignedRect();
        EXPECT_FALSE(InkBounds(page, nameBand).isEmpty()) << "every tile keeps its name " << i;
    }

    // The same folder with --strict must exit 1. The message must name the option and the bad
    // file, and the output file must not exist.
    const TRun strict = RunTool({"composite", ":/examples/ClassComposite.KvLayout", "--photos", photos.path(),
                                 "--out", Path("strict.png"), "--strict"});
    EXPECT_EQ(strict.ExitCode, 1);
    EXPECT_TRUE(strict.Err.contains("--strict")) << strict.Err.toStdString();
    EXPECT_TRUE(strict.Err.contains(bad.fileName())) << strict.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("strict.png")));
}

TEST_F(CompositeCommand, RenderOfASavedCompositeShowsItsPhotos)
{
    // The designer's work: a composite of 25 photos, saved; the tiles are not saved.
    QDir photos(Path("photos"));
    ASSERT_TRUE(photos.mkpath("."));
    QStringList files;
    // The two-digit, zero-padded number (Kid00 to Kid24) makes name order equal numeric order.
    // Photo i carries Palette(i).
    for (int i = 0; i < 25; ++i)
        files.append(WritePhoto(photos, QStringLiteral("Kid%1_Name.jpg").arg(i, 2, 10, QLatin1Char('0')), Palette(i)));
    TDocView layout;
    layout.InitDocument(1000, 800, true, false);
    layout.SetDPI(150);
    layout.SetDocumentColor(0xFFFFFFFF);
    // The composite is given the files directly, with a tile layout whose texts are the [Filename]
    // and [FilenamePart1] placeholders. The save writes no tile images, so the render must make
    // the tiles again from the photos.
    AddComposite(layout, files, TileLayout("[Filename]", "[FilenamePart1]"), QRectF(0, 0, 1000, 800));
    ASSERT_TRUE(layout.SaveToFile(Path("class.KvLayout")));

    const TRun run = RunTool({"render", Path("class.KvLayout"), Path("class.jpg"), "--quality", "95"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage page(Path("class.jpg"));
    ASSERT_EQ(page.size(), QSize(1000, 800));
    // The page's DPI travels in the JPEG: 150 DPI is 5905.5 dots per metre, and multiplying by
    // 0.0254 rounds back to 150.
    EXPECT_EQ(qRound(page.dotsPerMeterX() * 0.0254), 150);
    TComposer grid;
    grid.UpdateItems(25, 25, 1000, 800, 600.0 / 800.0, TComposerAlign::Center, TComposerAlign::Center);
    for (int i = 0; i < 25; ++i) {
        const QRectF cell = grid.Items(i).AsRectF();
        const QPointF centre = cell.topLeft() + QPointF(300, 350) * (cell.width() / 600.0);
        // A tolerance of 12 here, not 8, since the page itself is written as JPEG.
        EXPECT_TRUE(Near(At(page, int(centre.x()), int(centre.y())), Palette(i), 12)) << "photo " << i;
    }
}

TEST_F(CompositeCommand, UsageAndInputErrors)
{
    // One real photo, for the cases that need a valid photo argument.
    const QString photo = WritePhoto(QDir(FDir.path()), "A_B.jpg", Palette(0));
    struct TCase
    {
        QStringList Args;
        int ExitCode;
        QString Says;
    };
    // Exit 2 marks a usage error: no photos given, an argument that is no photo by its extension,
    // or an output format not offered. Exit 1 marks an input that cannot be found. notes.txt does
    // not exist either, yet it gets 2 because its extension already rules it out.
    const TCase cases[] = {
        {{"composite", ":/examples/ClassComposite.KvLayout"}, 2, "PHOTO"},
        {{"composite", ":/examples/ClassComposite.KvLayout", Path("notes.txt")}, 2, "notes.txt"},
        {{"composite", ":/examples/ClassComposite.KvLayout", Path("Gone_Away.jpg")}, 1, "Gone_Away.jpg"},
        {{"composite", ":/examples/ClassComposite.KvLayout", "--photos", Path("nowhere")}, 1, "nowhere"},
        {{"composite", ":/examples/ClassComposite.KvLayout", photo, "--out", Path("x.gif")}, 2, "x.gif"},
        {{"composite", Path("missing.KvLayout"), photo}, 1, "missing.KvLayout"},
    };
    for (const TCase &c : cases) {
        const TRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Args.join(' ').toStdString() << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
    }
    // A layout without a composite layer has nowhere to put photos.
    TDocView plain;
    plain.InitDocument(100, 100, true, false);
    ASSERT_TRUE(plain.SaveToFile(Path("plain.KvLayout")));
    const TRun run = RunTool({"composite", Path("plain.KvLayout"), photo, "--out", Path("p.jpg")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("no composite layer")) << run.Err.toStdString();
}

} // namespace
