#pragma once
// Photos, tile layouts, a recording progress sink and pixel measurements for the
// composite tile tests.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <random>

#include "global/ProgressSink.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

namespace KvTilesTest {

// A photo file of one flat colour (JPEG or PNG by the extension).
inline QString WritePhoto(const QDir &ADir, const QString &AName, QRgb AColor, QSize ASize = QSize(60, 90))
{
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(AColor);
    const QString path = ADir.filePath(AName);
    QImageWriter writer(path);
    writer.setQuality(95);
    if (!writer.write(image))
        return QString();
    return path;
}

// A JPEG with fine noise and a structure, so that a reduced decode differs from a
// full one and thread timing could show.
inline QString WriteNoisyPhoto(const QDir &ADir, const QString &AName, QSize ASize, unsigned ASeed)
{
    QImage image(ASize, QImage::Format_RGB32);
    std::mt19937 random(ASeed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random() % 60);
            line[x] = qRgb((x * 255 / image.width() + n) % 256, (y * 255 / image.height() + n) % 256, (n * 4) % 256);
        }
    }
    const QString path = ADir.filePath(AName);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image) ? path : QString();
}

// A tile layout of 600 x 800: an image layer "[Filename]" at (25, 25) of 550 x 650
// and, when ANameText is given, a text layer with it at (25, 690) of 550 x 90.
inline QString TileLayout(const QString &AImageName = QStringLiteral("[Filename]"),
                          const QString &ANameText = QString(), float AFontSize = 10)
{
    TDocView tile;
    tile.InitDocument(600, 800, true, false);
    tile.AutoOrient = false; // the page decides, as for tile layouts from older files
    tile.SetDocumentColor(0xFFFFFFFF);
    TDocLayer *image = tile.LayerAdd(TLayerType::Image, 25, 25, 550, 650);
    image->SetFileName(AImageName);
    image->Hash = QStringLiteral("img");
    if (!ANameText.isEmpty()) {
        TDocLayer *text = tile.LayerAdd(TLayerType::Text, 25, 690, 550, 90);
        text->Text = ANameText;
        text->FontName = QStringLiteral("Arial");
        text->FontSize = AFontSize;
        text->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
        text->Hash = QStringLiteral("txt");
    }
    return tile.SaveToText(false, false);
}

// A view with one composite layer of the given size holding APhotos.
inline TDocLayer *AddComposite(TDocView &AView, const QStringList &APhotos, const QString &ATile,
                               QRectF ARect = QRectF(0, 0, 1200, 800))
{
    TDocLayer *layer = AView.LayerAdd(TLayerType::Composite, float(ARect.x()), float(ARect.y()),
                                      float(ARect.width()), float(ARect.height()));
    layer->FilenameList = APhotos;
    layer->CompositeTile = ATile;
    layer->RotationRnd = 0;
    layer->SizeRnd = 0;
    return layer;
}

// Remembers what the preparation reported and cancels after ACancelAfter steps.
class TRecordingSink final : public IProgressSink
{
public:
    int CancelAfter = -1;
    QString Title, FirstMessage;
    int Total = -1, Steps = 0, Starts = 0, Finishes = 0, EventRuns = 0;
    QStringList Messages, StepTexts;

    void Start(const QString &ATitle, const QString &AMessage, int ATotal) override
    {
        ++Starts;
        Title = ATitle;
        FirstMessage = AMessage;
        Total = ATotal;
    }
    void Step(const QString &AText) override
    {
        ++Steps;
        StepTexts.append(AText);
    }
    void SetMessage(const QString &AText) override { Messages.append(AText); }
    bool Cancelled() override { return CancelAfter >= 0 && Steps >= CancelAfter; }
    void ProcessEvents() override { ++EventRuns; }
    QString RemainingTimeText() override { return Steps == 0 ? QStringLiteral("...") : QStringLiteral("00:00:01"); }
    void Finish() override { ++Finishes; }
};

// The colour at (x, y), not premultiplied.
inline QColor At(const QImage &AImage, int AX, int AY)
{
    const QRgb p = AImage.pixel(AX, AY);
    return QColor::fromRgba(AImage.format() == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(p) : p);
}

inline bool Near(const QColor &A, QRgb AExpected, int ATolerance = 6)
{
    const QColor e = QColor::fromRgba(AExpected);
    return std::abs(A.red() - e.red()) <= ATolerance && std::abs(A.green() - e.green()) <= ATolerance &&
           std::abs(A.blue() - e.blue()) <= ATolerance && std::abs(A.alpha() - e.alpha()) <= ATolerance;
}

// Bounds of the dark (ink) pixels inside AArea.
inline QRect InkBounds(const QImage &AImage, const QRect &AArea, int AThreshold = 110)
{
    QRect bounds;
    const QRect area = AArea.intersected(AImage.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = At(AImage, x, y);
            if (c.alpha() > 128 && qGray(c.rgb()) < AThreshold)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// Distinct flat colours that survive JPEG.
inline QRgb Palette(int AIndex)
{
    static const QRgb colours[] = {0xFFE02020, 0xFF20A020, 0xFF2040E0, 0xFFE0C020, 0xFF20C0C0, 0xFFC020C0,
                                   0xFF806040, 0xFFF08020, 0xFF408080, 0xFF8040C0, 0xFF90E060, 0xFFE06090};
    return colours[AIndex % int(std::size(colours))];
}

} // namespace KvTilesTest
