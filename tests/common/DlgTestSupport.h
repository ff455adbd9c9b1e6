#pragma once
// Helpers for the dialog builder tests: a host window, acting on a dialog once it is
// up, and pixels of a grabbed widget.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "QtPrinters.h"
#include "editor/dialogs/Dlg.h"

inline void PrintTo(const QSize &AValue, std::ostream *AOut)
{
    *AOut << AValue.width() << " x " << AValue.height();
}

inline void PrintTo(const QRect &AValue, std::ostream *AOut)
{
    *AOut << '(' << AValue.x() << ", " << AValue.y() << ", " << AValue.width() << " x " << AValue.height() << ')';
}

inline void PrintTo(const QPoint &AValue, std::ostream *AOut)
{
    *AOut << '(' << AValue.x() << ", " << AValue.y() << ')';
}

namespace KvDlgTest {

// Every test leaves the builder's static seams as it found them.
class DlgFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TuDlgEx::SetShownHook({});
        TuDlgEx::SetPickerOverride({});
        TuDlgEx::SetAppMainForm(nullptr);
    }

    // A shown window with a black client area, so that the veil's white shows.
    static std::unique_ptr<QWidget> MakeHost(QSize ASize = QSize(900, 700))
    {
        auto host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("TestHost"));
        QPalette pal = host->palette();
        pal.setColor(QPalette::Window, Qt::black);
        host->setPalette(pal);
        host->setAutoFillBackground(true);
        host->resize(ASize);
        host->show();
        QApplication::processEvents();
        return host;
    }

    // Shows ADlg and runs AAct once it is up (AAct must end the dialog or arrange for it).
    static int ShowWith(TuDlgEx &ADlg, const std::function<void(TuDlgEx &)> &AAct)
    {
        TuDlgEx::SetShownHook([&ADlg, AAct](TuDlgEx &AShown) {
            if (&AShown == &ADlg)
                AAct(AShown);
        });
        const int result = ADlg.ShowMr();
        TuDlgEx::SetShownHook({});
        return result;
    }
};

template <typename T = QWidget>
T *Find(const TuDlgEx &ADlg, const char *AName)
{
    return ADlg.Content() ? ADlg.Content()->findChild<T *>(QLatin1String(AName)) : nullptr;
}

inline QColor PixelAt(QWidget *AWidget, QPoint APos)
{
    return AWidget->grab().toImage().pixelColor(APos);
}

inline bool Near(const QColor &A, QRgb AExpected, int ATolerance = 3)
{
    const QColor e = QColor::fromRgba(AExpected);
    return std::abs(A.red() - e.red()) <= ATolerance && std::abs(A.green() - e.green()) <= ATolerance &&
           std::abs(A.blue() - e.blue()) <= ATolerance;
}

} // namespace KvDlgTest
