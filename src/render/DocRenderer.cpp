#include "render/DocRenderer.h"

#include <QCoreApplication>
#include <QThread>

#include "document/DocHelper.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "render/PageCompositor.h"

namespace {

// Lets pending work of the event loop run, as a render does twice; a headless caller
// without an application object has none, and a render on another thread leaves the
// interface's events to the interface thread.
void ProcessPendingWork()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

} // namespace

TDocRenderer::TDocRenderer()
{
    ResetView();
}

TDocRenderer::~TDocRenderer()
{
    if (FDocView)
        FDocView->SetBorrowedFileContainer(nullptr);
}

void TDocRenderer::ResetView()
{
    // A fresh view each time: nothing of one layout reaches the next but the lent
    // container.
    if (FDocView)
        FDocView->SetBorrowedFileContainer(nullptr);
    FDocView = std::make_unique<TDocView>();
    FDocView->SetDocumentColor(0xFFFFFFFF);
    FDocView->InitDocument(2400, 1800, true, false);
}

void TDocRenderer::RenderString(const QString &AString, QImage *ABitmap, TFileContainer *AFileContainer,
                                const QString &AAdditionalPlaceHolders, const QString &AFileContainerItemTagStr)
{
    ResetView();
    TDocView &view = *FDocView;
    if (!AString.isEmpty()) {
        if (AFileContainer)
            view.SetBorrowedFileContainer(AFileContainer);
        view.FileContainerItemTagStr = AFileContainerItemTagStr;
        TStringList sl;
        sl.SetText(AString);
        if (TuLayoutText::IsV2(sl))
            TuLayoutText::ConvertV2(sl);
        view.LoadFromSL(sl);
        view.SetReplacePlaceHolders(true);
        TDocHelper::MergePlaceHolders(&view, AAdditionalPlaceHolders);
        ProcessPendingWork();
    }
    if (ABitmap) {
        TPageRenderOptions options;
        options.DrawUnavailablePhotos = DrawUnavailablePhotos;
        const double own = TPageCompositor::CaptureScale(view.Document()->Width(), view.Document()->Height());
        if (Scale > 0 && Scale < own) {
            options.Scale = Scale;
            *ABitmap = TPageCompositor::Render(view, options);
        } else {
            TPageCompositor::ScreenShot(view, *ABitmap, options);
        }
    }
    ProcessPendingWork();
}

void TDocRenderer::RenderDocView(const TDocView &ADocView, QImage *ABitmap)
{
    RenderString(ADocView.SaveToText(false, false), ABitmap, ADocView.FileContainer(), ADocView.Placeholders,
                 ADocView.FileContainerItemTagStr);
}
