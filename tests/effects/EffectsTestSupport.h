#pragma once
// Effect lists and pixel measurements shared by the effect tests.
#include <QImage>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <initializer_list>

namespace KvEffectsTest {

// The list a new layer starts with.
inline QStringList DefaultList()
{
    return {"ShadowEnabled=False", "ShadowDirection=45", "ShadowDistance=6", "ShadowOpacity=1",
            "ShadowColor=#FF000000", "ShadowSoftness=0.6", "MonochromeEnabled=False",
            "ContrastEnabled=False", "ContrastContrast=1", "ContrastBrightness=0",
            "ReflectionEnabled=False", "ReflectionLength=0.8", "ReflectionOffset=0",
            "ReflectionOpacity=1", "BevelEnabled=False", "BevelDirection=45", "BevelSize=10",
            "GaussianBlurEnabled=False", "GaussianBlurAmount=1"};
}

// AList with the given values set (the entry of that name replaced, else appended).
inline QStringList With(QStringList AList, std::initializer_list<QPair<QString, QString>> AValues)
{
    for (const auto &[name, value] : AValues) {
        bool found = false;
        for (QString &line : AList)
            if (line.section('=', 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                line = name + '=' + value;
                found = true;
                break;
            }
        if (!found)
            AList << name + '=' + value;
    }
    return AList;
}

inline QImage Filled(int AW, int AH, QRgb AColor)
{
    QImage img(AW, AH, QImage::Format_ARGB32_Premultiplied);
    img.fill(qPremultiply(AColor));
    return img;
}

// Bounds of the pixels whose alpha exceeds AThreshold.
inline QRect InkBounds(const QImage &AImage, int AThreshold = 0)
{
    QRect r;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qAlpha(AImage.pixel(x, y)) > AThreshold)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

inline double AlphaSum(const QImage &AImage)
{
    double s = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            s += qAlpha(AImage.pixel(x, y));
    return s;
}

// Straight (not premultiplied) lightness of a pixel, 0..255.
inline int Grey(QRgb APremultiplied)
{
    const QRgb s = qUnpremultiply(APremultiplied);
    return (qRed(s) + qGreen(s) + qBlue(s)) / 3;
}

} // namespace KvEffectsTest
