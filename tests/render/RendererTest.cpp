// Off-screen rendering of layout texts, screen shots and page image files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "PdfInfo.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "document/DocHelper.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "global/Errors.h"
#include "render/DocRenderer.h"
#include "render/ImageExport.h"
#include "render/PageCompositor.h"
#include "render/PdfExport.h"

using namespace KvRenderTest;

namespace {

// Writes an opaque picture of ASize (60 x 80 unless given) filled with AColor into the temporary
// directory and returns its path. A failed save is only an expectation, so the test goes on with a
// path that may not exist.
QString WritePicture(const QTemporaryDir &ADir, const QString &AName, QRgb AColor, QSize ASize = {60, 80})
{
    QImage img(ASize, QImage::Format_RGB32);
    img.fill(AColor);
    const QString path = ADir.filePath(AName);
    EXPECT_TRUE(img.save(path));
    return path;
}

} // namespace

TEST(DocRenderer, TileLayoutRendersAtItsOwnSizeWithTheTileValues)
{
    QTemporaryDir dir;
    const QString photo = WritePicture(dir, "Anna_Zorn.png", 0xFF2040C0);
    TFileContainer container;
    TDocRenderer renderer;
    QImage tile;
    // The fourth argument is a list of placeholder values, one "Name=value" per line separated by
    // CR LF. Filename points the tile's image layer at the photo. The last argument is the tag
    // that items stored in the container get, as BorrowsTheContainerAndItsTag checks.
    renderer.RenderString(TuLayoutText::DefaultCompositeTile(), &tile, &container,
                          QStringLiteral("Filename=%1\r\nTileNumber=0\r\n").arg(photo), "HASH1");
    // The tile keeps the size its own layout text sets, not the size of the default page that the
    // empty render below gives.
    EXPECT_EQ(tile.size(), QSize(600, 800));
    EXPECT_TRUE(Near(At(tile, 300, 400), 0xFF2040C0)); // the photo in the image layer
    EXPECT_EQ(qAlpha(tile.pixel(5, 400)), 0);          // the tile has no page fill
    EXPECT_EQ(container.Count(), 0);                   // a placeholder name is never embedded

    // The next render starts afresh: an empty text gives the empty white page.
    QImage empty;
    // An empty text with empty values and tag must not leave the tile's layers or size in the
    // renderer's view.
    renderer.RenderString(QString(), &empty, &container, QString(), QString());
    // 2400 x 1800 is the default page an empty text yields. It has a white fill and no layers.
    EXPECT_EQ(empty.size(), QSize(2400, 1800));
    EXPECT_TRUE(Near(At(empty, 1200, 900), 0xFFFFFFFF));
    EXPECT_EQ(renderer.DocView()->LayerCount(), 0);
}

TEST(DocRenderer, AdditionalPlaceholdersOverrideAndRemove)
{
    auto source = MakeView(400, 100);
    // FilenamePart1 is listed without a value, so its tag stays in the text unless another entry
    // supplies one.
    source->Placeholders = "School=Lincoln\r\nFilenamePart2=Zorn\r\nFilenamePart1\r\n";
    TDocLayer *text = source->LayerAdd(TLayerType::Text, 0, 0, 400, 100);
    text->Text = "[School] [FilenamePart1] [FilenamePart2]";

    TDocRenderer renderer;
    QImage page;
    // The additional list overrides School, gives FilenamePart2 an empty value and appends a value
    // for FilenamePart1.
    renderer.RenderString(source->SaveToText(false, false), &page, source->FileContainer(),
                          "School=Park\r\nFilenamePart2=\r\nFilenamePart1=Anna\r\n", QString());
    const TDocView &used = *renderer.DocView();
    EXPECT_TRUE(used.ReplacePlaceHolders());
    // An entry with an empty value removes that name from the list. A valued entry for a name that
    // is already listed without a value is appended after it, not merged into it.
    EXPECT_EQ(used.Placeholders, "School=Park\r\nFilenamePart1\r\nFilenamePart1=Anna\r\n");
    // The lookup reaches the later "FilenamePart1=Anna" past the valueless line. FilenamePart2 is
    // gone, so its tag stays as written.
    EXPECT_EQ(used.GetLayers(0)->TextReplaced(), "Park Anna [FilenamePart2]");
    EXPECT_EQ(page.size(), QSize(400, 100));

    // Rendering a whole view passes its own list; the text shows in the picture.
    source->SetReplacePlaceHolders(false);
    // With no additional list, the source's own placeholder list is used unchanged. Replacement
    // still happens even though the source has it switched off.
    renderer.RenderDocView(*source, &page);
    EXPECT_EQ(renderer.DocView()->GetLayers(0)->TextReplaced(), "Lincoln [FilenamePart1] Zorn");
    // IsDark needs alpha above 128 and every channel below 90. The count shows that the replaced
    // text is drawn in ink on the white page, not merely held in the layer.
    EXPECT_GT(Count(page, IsDark), 200);
}

TEST(DocRenderer, BorrowsTheContainerAndItsTag)
{
    QTemporaryDir dir;
    const QString photo = WritePicture(dir, "logo.png", 0xFF008000);
    TFileContainer container;
    {
        auto tileView = MakeView(100, 100);
        TDocLayer *image = tileView->LayerAdd(TLayerType::Image, 0, 0, 100, 100);
        image->ImagePaintMode = TBmpPaintMode::Stretch;
        image->SetFileName(photo);
        const QString text = tileView->SaveToText(false, false);
        TDocRenderer renderer;
        QImage tile;
        // Loading the image layer from disk stores the file's bytes in the borrowed container
        // under the tag "HASH2".
        renderer.RenderString(text, &tile, &container, QString(), "HASH2");
        EXPECT_TRUE(Near(At(tile, 50, 50), 0xFF008000));
        ASSERT_EQ(container.Count(), 1);
        EXPECT_EQ(container.Items(0)->TagStr, "HASH2");
        // Removing the file leaves the stored copy as the only source for the second render.
        QFile::remove(photo);
        // Rendered again from the container alone.
        renderer.RenderString(text, &tile, &container, QString(), "HASH2");
        EXPECT_TRUE(Near(At(tile, 50, 50), 0xFF008000));
    }
    // The renderer is gone; the lent container and its item are not.
    EXPECT_EQ(container.Count(), 1);
    EXPECT_FALSE(container.Items(0)->Stream.isEmpty());
}

TEST(ScreenShot, LargePagesAreScaledToTheLargestBitmap)
{
    // 40000 page units wide is beyond MaxBitmapSize. A page colour of 0 removes the fill, so only
    // the black rectangle is opaque.
    auto view = MakeView(40000, 200, 0);
    AddRect(*view, 20000, 0, 20000, 200, 0xFF000000);
    QImage page;
    TPageCompositor::ScreenShot(*view, page);
    // The width is clamped to MaxBitmapSize and the height keeps the page's 200 : 40000 ratio; 82
    // is that ratio applied to MaxBitmapSize.
    EXPECT_EQ(page.size(), QSize(TPageCompositor::MaxBitmapSize, 82));
    // The rectangle starts at page x 20000, half the page, so in the bitmap it starts at half of
    // MaxBitmapSize. Column 8000 lies left of that edge and column 8400 right of it.
    EXPECT_EQ(qAlpha(page.pixel(8000, 40)), 0);
    EXPECT_EQ(qAlpha(page.pixel(8400, 40)), 255);
}

TEST(ImageExport, FormatByExtensionWithQualityAndTransparency)
{
    QTemporaryDir dir;
    auto view = MakeView(300, 200, 0);
    TDocLayer *ellipse = view->LayerAdd(TLayerType::Ellipse, 0, 0, 300, 200);
    ellipse->Fill.Kind = TBrushKind::Gradient;
    // The upper-case ".PNG" extension is accepted. Without a quality argument, ExportPage uses its
    // default.
    TuImageExport::ExportPage(*view, dir.filePath("page.PNG"));
    TuImageExport::ExportPage(*view, dir.filePath("low.jpg"), 10);
    TuImageExport::ExportPage(*view, dir.filePath("high.jpeg"), 95);

    QImageReader png(dir.filePath("page.PNG"));
    EXPECT_EQ(png.format(), "png");
    const QImage pngImage = png.read();
    EXPECT_EQ(pngImage.size(), QSize(300, 200));
    // The gradient ellipse leaves the corner at (3, 3) outside its shape, and the page has no
    // fill.
    EXPECT_EQ(qAlpha(pngImage.pixel(3, 3)), 0); // transparency kept
    QImageReader jpg(dir.filePath("low.jpg"));
    EXPECT_EQ(jpg.format(), "jpeg");
    const QImage jpgImage = jpg.read();
    // JPEG stores no alpha, so the transparent corner comes out white. The tolerance of 6 allows
    // for compression error.
    EXPECT_TRUE(Near(At(jpgImage, 3, 3), 0xFFFFFFFF, 6)); // no transparency: white
    // Quality 10 must give a file less than half the size of quality 95, which shows that the
    // quality argument reaches the encoder.
    EXPECT_LT(QFile(dir.filePath("low.jpg")).size() * 2, QFile(dir.filePath("high.jpeg")).size());

    // Other extensions are refused, and the file that is there stays as it was.
    const QString other = dir.filePath("page.bmp");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The extension is checked before anything is written, so the refusal leaves the earlier "old"
    // contents in the file.
    EXPECT_THROW(TuImageExport::ExportPage(*view, other), EKvError);
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    // A save into a directory that does not exist throws instead of returning a failure flag.
    EXPECT_THROW(TuImageExport::SaveToFile(QImage(4, 4, QImage::Format_RGB32), dir.filePath("no/such/dir/a.png")),
                 EKvError);
}

TEST(ImageExport, JpegAndPngCarryThePagesDpi)
{
    QTemporaryDir dir;
    auto view = MakeView(300, 200);
    AddRect(*view, 0, 0, 150, 200, 0xFF204080);
    view->SetDPI(300);
    TuImageExport::ExportPage(*view, dir.filePath("page.jpg"));
    TuImageExport::ExportPage(*view, dir.filePath("page.png"));
    QFile jpg(dir.filePath("page.jpg"));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    // Twenty bytes cover the JFIF header: SOI at 0-1, APP0 at 2-3, its length at 4-5, the
    // identifier at 6-10, the version at 11-12, units at 13 and the two 16-bit densities at 14-17.
    const QByteArray jfif = jpg.read(20);
    // SOI, APP0 with its length, "JFIF\0", version, then units 1 (dots per inch) and the
    // densities, big-endian.
    ASSERT_EQ(jfif.left(4), QByteArray("\xFF\xD8\xFF\xE0", 4));
    ASSERT_EQ(jfif.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(jfif.at(13), 1);
    EXPECT_EQ((uchar(jfif.at(14)) << 8) | uchar(jfif.at(15)), 300);
    EXPECT_EQ((uchar(jfif.at(16)) << 8) | uchar(jfif.at(17)), 300);
    QFile png(dir.filePath("page.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    // indexOf finds the chunk type. The 4-byte X and Y densities and the 1-byte unit follow it at
    // offsets 4, 8 and 12.
    const qsizetype phys = bytes.indexOf("pHYs");
    ASSERT_GT(phys, 0);
    auto be32 = [&bytes](qsizetype AAt) {
        return (quint32(uchar(bytes.at(AAt))) << 24) | (quint32(uchar(bytes.at(AAt + 1))) << 16) |
               (quint32(uchar(bytes.at(AAt + 2))) << 8) | quint32(uchar(bytes.at(AAt + 3)));
    };
    // 300 / 0.0254 m is 11811.02, stored as 11811.
    EXPECT_EQ(be32(phys + 4), 11811u) << "pixels per metre at 300 DPI";
    EXPECT_EQ(be32(phys + 8), 11811u);
    EXPECT_EQ(bytes.at(phys + 12), 1) << "unit: metre";
    // Read back as a program would.
    for (const char *name : {"page.jpg", "page.png"}) {
        const QImage back(dir.filePath(name));
        // Reading back converts pixels per metre to DPI: 11811 x 0.0254 is 299.9994, which rounds
        // to 300.
        EXPECT_EQ(qRound(back.dotsPerMeterX() * 0.0254), 300) << name;
        EXPECT_EQ(qRound(back.dotsPerMeterY() * 0.0254), 300) << name;
    }
    view->SetDPI(72);
    TuImageExport::ExportPage(*view, dir.filePath("72.png"));
    // 72 DPI is stored as 2835 per metre, which gives 72.009 and rounds to 72. Lower values are
    // converted as well.
    EXPECT_EQ(qRound(QImage(dir.filePath("72.png")).dotsPerMeterX() * 0.0254), 72);
}

TEST(ImageExport, TheWrittenPageReplacesItsPlaceholdersWhateverTheViewShows)
{
    QTemporaryDir dir;
    auto view = MakeView(800, 100);
    view->Placeholders = "School=Maximilian Oberhausen Elementary\r\nClass\r\n";
    TDocLayer *title = view->LayerAdd(TLayerType::Text, 0, 0, 800, 100);
    title->Text = "[School][Class]";
    title->FontName = "Arial";
    title->FontSize = 10;
    title->TextAlignH = TTextAlign::Leading;
    title->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
    const auto inkWidth = [](const QImage &APage) {
        // qGray below 100 counts dark glyph pixels. The width of their bounds measures how long
        // the drawn text is.
        return Bounds(APage, [](QRgb AColor) { return qGray(AColor) < 100; }).width();
    };
    // The view starts with replacement off, so the screen shot shows the raw tags.
    ASSERT_FALSE(view->ReplacePlaceHolders());
    QImage shown;
    TPageCompositor::ScreenShot(*view, shown);
    TuImageExport::ExportPage(*view, dir.filePath("page.png"));
    const QImage written(dir.filePath("page.png"));
    // "[School][Class]" on the canvas; the school's name and "[Class]", which has no
    // value, on the page.
    EXPECT_GT(inkWidth(written), inkWidth(shown) + 150);
    EXPECT_FALSE(view->ReplacePlaceHolders()) << "the view shows what it showed";
    view->SetReplacePlaceHolders(true);
    QImage replaced;
    TPageCompositor::ScreenShot(*view, replaced);
    // With replacement switched on, the screen draws the same text as the exported file.
    EXPECT_EQ(inkWidth(replaced), inkWidth(written));
}

TEST(PdfExport, PagesHaveTheirPhysicalSizeAndTheWholePicture)
{
    QTemporaryDir dir;
    // 2 x 1 inches at 300 DPI, its right half transparent; then 8 x 6 inches at 150.
    QImage first(600, 300, QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::transparent);
    {
        QPainter p(&first);
        p.fillRect(0, 0, 300, 300, QColor(0xFFE02020));
    }
    QImage second(1200, 900, QImage::Format_RGB32);
    second.fill(0xFF2040E0);
    const QString file = dir.filePath("pages.pdf");
    {
        TPdfExport pdf(file);
        pdf.AddPage(first, 300);
        pdf.AddPage(second, 150);
        // A DPI of 0 is refused with EKvError and adds no page, as the count of two pages below
        // confirms.
        EXPECT_THROW(pdf.AddPage(second, 0), EKvError);
        // Close writes the file. The block's end then destroys the exporter.
        pdf.Close();
    }
    const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(file);
    ASSERT_TRUE(info.Valid) << "pdfinfo and pdfimages (poppler-utils) read the file";
    EXPECT_EQ(info.PageSizes, QList<QSizeF>({QSizeF(144, 72), QSizeF(576, 432)}));
    EXPECT_EQ(info.Images, QList<QSize>({QSize(600, 300), QSize(1200, 900)}));
    EXPECT_EQ(info.ImagePpi, QList<int>({300, 150}));
    // What a reader draws: red, and white where the page was transparent.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", file, dir.filePath("p")}), 0);
    const QImage drawn(dir.filePath("p-1.png"));
    ASSERT_EQ(drawn.size(), QSize(600, 300));
    EXPECT_TRUE(Near(At(drawn, 150, 150), 0xFFE02020, 10));
    // The transparent right half shows as white in the reader, not as black.
    EXPECT_TRUE(Near(At(drawn, 450, 150), 0xFFFFFFFF, 10));

    // Without Close nothing replaces the file that is there.
    {
        // Destroying an exporter that was never closed leaves the two-page file from before
        // untouched.
        TPdfExport unfinished(file);
        unfinished.AddPage(second, 150);
    }
    EXPECT_EQ(KvTest::ReadPdfInfo(file).PageSizes.size(), 2);
}

namespace {

// Result of one command-line run: the exit code, and the standard error text for messages.
struct TRun
{
    int Exit = -1;
    QString Err;
};

// Starts the executable named by KV_RENDER_EXE and waits up to 60 seconds. The exit code counts
// only when Qt reports a normal exit; otherwise Exit is -1.
TRun RunCli(const QStringList &AArgs)
{
    QProcess p;
    p.start(QStringLiteral(KV_RENDER_EXE), AArgs);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(RenderCommand, RendersTheLayoutWithSetValues)
{
    QTemporaryDir dir;
    const QString photo = WritePicture(dir, "photo.png", 0xFF0000FF, {100, 100});
    const QString layout = dir.filePath("page.KvLayout");
    {
        auto view = MakeView(640, 480);
        view->Placeholders = "Colour=red\r\n";
        TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 320, 480);
        image->ImagePaintMode = TBmpPaintMode::Stretch;
        image->SetFileName(photo);
        TDocLayer *code = view->LayerAdd(TLayerType::Code, 320, 0, 320, 320);
        code->CodeText = "[Colour]";
        // The code layer encodes the placeholder "[Colour]", so the symbol depends on the value in
        // force.
        ASSERT_TRUE(view->SaveToFile(layout));
    }
    QFile::remove(photo); // the picture travels inside the layout
    const QString out = dir.filePath("out.png");
    // --set overrides the layout's "Colour=red", and --quality is accepted for a PNG output too.
    const TRun ok = RunCli({"render", layout, out, "--set", "Colour=a much longer text than red", "--quality", "70"});
    ASSERT_EQ(ok.Exit, 0) << ok.Err.toStdString();
    QImage image(out);
    EXPECT_EQ(image.size(), QSize(640, 480));
    // The stretched image layer fills the left half with the deleted photo's blue.
    EXPECT_TRUE(Near(At(image, 160, 240), 0xFF0000FF));
    // The longer value needs a larger symbol: finer modules than for "red".
    const TRun plain = RunCli({"render", layout, dir.filePath("plain.png")});
    ASSERT_EQ(plain.Exit, 0) << plain.Err.toStdString();
    // The right half, where the code layer lies, must differ between the overridden value and the
    // layout's own "red".
    EXPECT_NE(MaxDifference(QImage(dir.filePath("plain.png")).copy(320, 0, 320, 320), image.copy(320, 0, 320, 320)),
              0);
    // A .pdf holds the page at the layout's DPI (300 unless set).
    const TRun pdf = RunCli({"render", layout, dir.filePath("page.pdf")});
    ASSERT_EQ(pdf.Exit, 0) << pdf.Err.toStdString();
    const KvTest::TPdfInfo info = KvTest::ReadPdfInfo(dir.filePath("page.pdf"));
    // 640 / 300 x 72 is 153.6, which rounds to 154; 480 / 300 x 72 is 115.2, which rounds to 115.
    EXPECT_EQ(info.PageSizes, QList<QSizeF>({QSizeF(154, 115)})) << "640 x 480 px at 300 DPI, in whole points";
    EXPECT_EQ(info.Images, QList<QSize>({QSize(640, 480)}));
}

TEST(RenderCommand, ClearErrorsAndExitCodes)
{
    QTemporaryDir dir;
    const TRun missing = RunCli({"render", dir.filePath("none.KvLayout"), dir.filePath("o.png")});
    // A missing layout is a runtime failure, exit code 1, and the message names the file.
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_TRUE(missing.Err.contains("none.KvLayout")) << missing.Err.toStdString();

    const QString layout = dir.filePath("bad.KvLayout");
    const QString broken = dir.filePath("broken.png");
    {
        auto view = MakeView(100, 100);
        // The image layer's file name is the tag "[Photo]", which the layout's list resolves to
        // broken.png.
        view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(broken);
        view->LayerAdd(TLayerType::Image, 0, 0, 100, 100)->SetFileName("[Photo]");
        ASSERT_TRUE(view->SaveToFile(layout));
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A PNG signature followed by junk makes the file look like a picture but fail to decode.
        f.write("\x89PNG\r\n\x1a\n but broken");
    }
    const TRun undecodable = RunCli({"render", layout, dir.filePath("o.png")});
    EXPECT_EQ(undecodable.Exit, 1);
    EXPECT_TRUE(undecodable.Err.contains("broken.png")) << undecodable.Err.toStdString();
    // A failed render leaves no partial output file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("o.png")));

    // Usage errors exit with 2: a missing output path, an unsupported .gif extension, a --set
    // without "=", and a quality above 100.
    for (const QStringList &args : {QStringList{"render", layout}, QStringList{"render", layout, "out.gif"},
                                    QStringList{"render", layout, "o.png", "--set", "NoValue"},
                                    QStringList{"render", layout, "o.jpg", "--quality", "101"}})
        EXPECT_EQ(RunCli(args).Exit, 2) << args.join(' ').toStdString();
}
