/*
 * Builds documents and raw layout bytes for the file-format tests and moves them through memory
 * buffers rather than files. BuildSample fills a TDocView whose container items and layers point
 * to each other by name and hash. SaveToBytes and LoadFromBytes take a view through a QBuffer and
 * back. V2Text and V2File assemble a KvLayout_v2 file by hand: comma-joined settings lines, a NUL,
 * then length-prefixed payloads built by Len and Payload.
 */
#pragma once
// Documents and layout files built in the tests: a sample with every layer kind and
// non-ASCII names, and a KvLayout_v2 file written from the older format's rules.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QtEndian>
#include <ostream>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"

// Quotes the text and writes it as UTF-8, so failed comparisons show the non-ASCII names readably.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

namespace KvDocFileTest {

// Encodes a filled ARGB32 image as PNG bytes in memory. Each sample item gets its own size and
// colour, so tests can tell the items apart after a round trip.
inline QByteArray Png(int AWidth, int AHeight, QColor AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Four bytes, least significant first: 12 gives 0C 00 00 00.
inline QByteArray Len(qint32 ALength)
{
    char b[4];
    qToLittleEndian<qint32>(ALength, b);
    return QByteArray(b, 4);
}

// A length-prefixed block: "page image 1" has 12 bytes, so its payload is 16 bytes; an empty array
// gives just four zero bytes.
inline QByteArray Payload(const QByteArray &AData)
{
    return Len(qint32(AData.size())) + AData;
}

// Saves the whole view into an in-memory buffer and returns what was written; the name given to
// SaveToStream is empty.
inline QByteArray SaveToBytes(TDocView &AView)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AView.SaveToStream(buffer, QString());
    return bytes;
}

// The name, by default a .KvLayout file name, is passed to LoadFromStream together with the
// read-only buffer.
inline TDocLoadResult LoadFromBytes(TDocView &AView, const QByteArray &ABytes,
                                    const QString &AName = QStringLiteral("page.KvLayout"))
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    return AView.LoadFromStream(buffer, AName);
}

// Names used by the sample.
inline const QString CImageName = QStringLiteral("/bilder/Fotos é/kind 1 – ü.png");
// One hash links three things: the composite layer's Hash, the preview item named
// composite_Q1W2.png and the tile item's TagStr.
inline const QString CCompositeHash = QStringLiteral("Q1W2");
inline const QString CTileImageName = QStringLiteral("/bilder/kachel ß.png");
inline const QString CUnusedName = QStringLiteral("/alt/unbenutzt.png");

// A page with one layer of every kind, non-ASCII captions, font and file names,
// and a container holding: the image layer's picture, the composite preview, a tile
// image of the composite (its own tag) and an item that no layer uses.
inline void BuildSample(TDocView &AView)
{
    AView.InitDocument(1200, 900, true, false);
    AView.SetUnits(TuUnits::MM);
    AView.SetDPI(254);
    AView.Notes = QStringLiteral("Notiz: Größe\r\nzweite Zeile");
    AView.Placeholders = QStringLiteral("Name=Jürgen\r\nKlasse=4b\r\n");
    AView.OutputFormat = QStringLiteral(".png");
    TFileContainer &c = *AView.FileContainer();
    auto addItem = [&](const QString &AName, const QString &ATagStr, const QByteArray &ABytes) {
        TFileItem *item = c.Add();
        item->Filename = AName;
        item->TagStr = ATagStr;
        item->Stream = ABytes;
    };
    addItem(CImageName, QString(), Png(5, 4, Qt::red));
    addItem(QStringLiteral("composite_%1.png").arg(CCompositeHash), QString(), Png(3, 2, Qt::blue));
    // Only this item carries a tag, the composite's hash, which marks it as a tile image of that
    // composite.
    addItem(CTileImageName, CCompositeHash, Png(2, 2, Qt::green));
    // No layer names this file, so it is the item that no layer uses.
    addItem(CUnusedName, QString(), Png(1, 1, Qt::black));

    TDocLayer *rect = AView.LayerAdd(TLayerType::Rectangle, 10, 20, 300, 200);
    rect->SetCaption(QStringLiteral("Rechteck – ö"));
    rect->Fill.Color = 0xFF336699;
    // The fractional position values 40.5 and 60.25 can be stored exactly as floats.
    AView.LayerAdd(TLayerType::Ellipse, 40.5f, 60.25f, 100, 80)->SetCaption(QStringLiteral("Ellipse"));
    TDocLayer *text = AView.LayerAdd(TLayerType::Text, 400, 50, 500, 120);
    text->SetCaption(QStringLiteral("Text 日本"));
    text->Text = QStringLiteral("Grüße, \"Freunde\"\r\n<b>[Name]</b>");
    text->FontName = QStringLiteral("Schrift Ü");
    text->FontSize = 24;
    TDocLayer *code = AView.LayerAdd(TLayerType::Code, 950, 700, 200, 200);
    code->SetCaption(QStringLiteral("QR"));
    code->CodeText = QStringLiteral("https://example.org/ä?x=1,2");
    TDocLayer *image = AView.LayerAdd(TLayerType::Image, 600, 300, 250, 200);
    image->SetCaption(QStringLiteral("Foto ñ"));
    image->SetFileName(CImageName);
    TDocLayer *composite = AView.LayerAdd(TLayerType::Composite, 0, 400, 600, 500);
    composite->SetCaption(QStringLiteral("Klasse"));
    composite->Hash = CCompositeHash;
    composite->CompositeTile = TuLayoutText::DefaultCompositeTile();
    TDocLayer *placeholder = AView.LayerAdd(TLayerType::Image, 700, 600, 100, 100);
    placeholder->SetCaption(QStringLiteral("Platzhalter"));
    // The file name is itself a placeholder, so it names no container item.
    placeholder->SetFileName(QStringLiteral("[Filename]"));
    AView.LayerAdd(TLayerType::Team, 100, 100, 400, 300)->SetCaption(QStringLiteral("Mannschaft"));
}

// The text of a KvLayout_v2 file: Version, Placeholder, the settings line, then one
// line per layer from the top-most down: an image with a plain file name, a text, and
// an image whose name holds a placeholder.
inline QByteArray V2Text()
{
    // Joins items in TStringList comma form. Settings nest by passing an already joined string as
    // one item, as fill and stroke are.
    auto comma = [](const QStringList &AItems) { return TStringList(AItems).CommaText(); };
    const QString fill = QStringLiteral("Kind=Solid,GradientStyle=Linear,Color1=White,Color2=White,Angle=-90");
    const QString stroke = QStringLiteral("Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,"
                                          "Thickness=1,Dash=Solid,Cap=Flat");
    const QStringList common{"IsVisible=True", "IsLocked=False", "RotationAngle=0", "Opacity=1", "Fill=" + fill,
                             "Stroke=" + stroke};
    const QString imageSettings = comma({"PaintMode=Fit", "CropMode=None", "AutoRotateMode=None", "AlignH=Center",
                                         "AlignV=Center", "DeltaX=0", "DeltaY=0", "Scale=1"});
    // Order matters: the two header lines, the page settings line, then the layer lines, whose
    // order matches the payloads that V2File appends.
    const QStringList lines{
        "Version=KvLayout_v2",
        "Placeholder=" + comma({"Name", "Klasse"}),
        comma({"Text=Alte Notiz", "DPI=300", "Units=Inch", "Fill=" + fill, "Stroke=" + stroke, "SizeX=1000",
               "SizeY=800", "MiscSettings=" + comma({"OutputFormat=.png"})}),
        comma(QStringList{"Kind=Image", "Caption=Foto ä", "PosX=10", "PosY=20", "SizeX=300", "SizeY=200",
                          "FileName=C:\\Bilder\\Schüler 1.jpg", "ImageSettings=" + imageSettings,
                          "MiscSettings=" + comma({"ShadowEnabled=True"})}
              + common),
        comma(QStringList{"Kind=Text", "Caption=Titel", "PosX=0", "PosY=700", "SizeX=1000", "SizeY=100",
                          "Text=Erste Zeile|Zweite Zeile",
                          "TextSettings=" + comma({"Name=Arial", "Size=30", "Style=Bold", "CaseChange=None",
                                                   "HorzAlign=Center", "VertAlign=Center", "WordWrap=True"})}
              + common),
        comma(QStringList{"Kind=Image", "Caption=Platzhalter", "PosX=500", "PosY=20", "SizeX=300", "SizeY=200",
                          "FileName=[Filename]", "ImageSettings=" + imageSettings}
              + common),
    };
    // The lines are joined as one TStringList text and encoded as UTF-8, so the non-ASCII file
    // name is stored in that encoding.
    return TStringList(lines).Text().toUtf8();
}

// The v2 text, its terminator, two page images, then one payload per layer line.
inline QByteArray V2File(const QByteArray &AImagePayload = Png(4, 3, Qt::red))
{
    // The NUL ends the text. After the two page-image payloads, the layer payloads follow the
    // three layer lines in order: the picture, an empty one for the text layer, and filler for the
    // placeholder image.
    return V2Text() + '\0' + Payload("page image 1") + Payload("page image 2") + Payload(AImagePayload)
           + Payload(QByteArray()) + Payload("never decoded: the name holds a placeholder");
}

} // namespace KvDocFileTest
