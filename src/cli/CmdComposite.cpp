// kavora-render composite TEMPLATE.KvLayout PHOTO... | --photos DIR [--out OUT.jpg]
//                         [--set Name=Value ...] [--quality N]
#include "RenderCli.h"
#include "TerminalBar.h"

#include "classdata/PhotoLocator.h"
#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "global/ProgressSink.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/Path.h"
#include "render/ImageExport.h"
#include "render/PageCompositor.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

namespace KvCli {

namespace {

const char *const CName = "composite";

// A bar on stderr while tiles render; nothing when stderr is not a terminal.
class TTerminalProgress final : public IProgressSink
{
public:
    void Start(const QString &ATitle, const QString &AMessage, int ATotal) override
    {
        FTitle = ATitle;
        FMessage = AMessage;
        FClock.Start(std::max(1, ATotal));
        Draw();
    }
    void Step(const QString &AText) override
    {
        FClock.Inc();
        FText = AText;
        Draw();
    }
    void SetMessage(const QString &AText) override { FMessage = AText; }
    bool Cancelled() override { return false; }
    void ProcessEvents() override {}
    QString RemainingTimeText() override { return FClock.RemainingText(); }
    void Finish() override { FBar.Clear(); }

private:
    void Draw()
    {
        FBar.Draw(FTitle, FClock.Value(), FClock.Max(),
                  QStringLiteral("%1/%2 %3").arg(FClock.Value()).arg(FClock.Max()).arg(FText));
    }

    TTerminalBar FBar;
    TProgressClock FClock;
    QString FTitle;
    QString FMessage;
    QString FText;
};

} // namespace

int CmdComposite(const QStringList &AArgs)
{
    QStringList files;
    QStringList photoDirs;
    QStringList sets;
    QString output;
    int quality = TuImageExport::DefaultJpegQuality;
    bool options = true;
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && (a == QLatin1String("--set") || a == QLatin1String("--quality") ||
                               a == QLatin1String("--photos") || a == QLatin1String("--out"))) {
            if (i + 1 >= AArgs.size())
                return UsageError(CName, QStringLiteral("%1 needs a value").arg(a));
            const QString value = AArgs.at(++i);
            if (a == QLatin1String("--set")) {
                if (value.indexOf(u'=') <= 0)
                    return UsageError(CName, QStringLiteral("--set takes Name=Value, not '%1'").arg(value));
                sets.append(value);
            } else if (a == QLatin1String("--quality")) {
                bool ok = false;
                quality = value.toInt(&ok);
                if (!ok || quality < 0 || quality > 100)
                    return UsageError(CName,
                                      QStringLiteral("--quality takes a number from 0 to 100, not '%1'").arg(value));
            } else if (a == QLatin1String("--photos")) {
                photoDirs.append(value);
            } else {
                output = value;
            }
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return UsageError(CName, QStringLiteral("unknown option '%1'").arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.isEmpty())
        return UsageError(CName, QStringLiteral("expected TEMPLATE and photos"));
    const QString templateName = files.takeFirst();
    if (files.isEmpty() && photoDirs.isEmpty())
        return UsageError(CName, QStringLiteral("expected PHOTO files or --photos DIR"));
    for (const QString &photo : std::as_const(files))
        if (!TPhotoLocator::IsPhotoName(photo))
            return UsageError(CName, QStringLiteral("photos are .jpg, .jpeg or .png files, not '%1'").arg(photo));
    if (output.isEmpty())
        output = QFileInfo(templateName).completeBaseName() + QStringLiteral(".jpg");
    if (TuImageExport::FormatOf(output).isEmpty())
        return UsageError(CName, QStringLiteral("OUT must end with .jpg, .jpeg, .png or .pdf, not '%1'").arg(output));

    QStringList photos;
    for (const QString &photo : std::as_const(files)) {
        if (!QFileInfo(photo).isFile())
            return Fail(QStringLiteral("photo \"%1\" not found").arg(photo));
        photos.append(QFileInfo(photo).absoluteFilePath());
    }
    for (const QString &dirName : std::as_const(photoDirs)) {
        const QDir dir(dirName);
        if (!dir.exists())
            return Fail(QStringLiteral("photo folder \"%1\" not found").arg(dirName));
        qsizetype found = 0;
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
            if (TPhotoLocator::IsPhotoName(info.fileName())) {
                photos.append(info.absoluteFilePath());
                ++found;
            }
        if (found == 0)
            return Fail(QStringLiteral("no photos (.jpg, .jpeg, .png) in \"%1\"").arg(dirName));
    }

    // Makes the bundled examples readable by their resource paths.
    (void)TuExamples::ClassCompositeTemplate();
    TDocView view;
    if (!LoadLayout(view, templateName))
        return ExitFailure;
    int composites = 0;
    for (int i = 0; i < view.LayerCount(); ++i) {
        TDocLayer *layer = view.GetLayers(i);
        if (layer->LayerType() == TLayerType::Composite) {
            layer->FilenameList = photos;
            ++composites;
        }
    }
    if (composites == 0)
        return Fail(QStringLiteral("\"%1\" has no composite layer").arg(templateName));

    TTerminalProgress progress;
    view.ProgressSink = &progress;
    TuCompositeTiles::UpdateCompositeTiles(view, true, false);
    view.ProgressSink = nullptr;

    // The --set values are merged after the layout's own list.
    view.SetReplacePlaceHolders(true);
    TDocHelper::MergePlaceHolders(&view, sets.join(QStringLiteral("\r\n")));
    QImage page;
    TPageCompositor::ScreenShot(view, page);
    if (page.isNull())
        return Fail(QStringLiteral("the page of \"%1\" has no area").arg(templateName));
    TuImageExport::SaveToFile(page, output, quality, view.DPI());
    Out() << "Wrote " << QFileInfo(output).absoluteFilePath() << " (" << page.width() << " x " << page.height()
          << " px, " << photos.size() << " photos)\n";
    return ExitOk;
}

} // namespace KvCli
