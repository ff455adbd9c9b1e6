// kavora-render composite TEMPLATE.KvLayout PHOTO... | --photos DIR [--out OUT.jpg]
//                         [--set Name=Value ...] [--quality N] [--strict] [--auto-orient]
//                         [--face-align]
#include "RenderCli.h"

#include "composite/CompositePage.h"
#include "composite/Examples.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/PhotoFiles.h"
#include "render/ImageExport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

namespace KvCli {

namespace {

// The command name used in every usage message of this file.
const char *const CName = "composite";

} // namespace

// Parses the options in one pass. The four valued options take the next argument, "--" ends option
// parsing, and every other argument is a file: the first is the template and the rest are photos.
int CmdComposite(const QStringList &AArgs)
{
    QStringList files;
    QStringList photoDirs;
    QStringList sets;
    QString output;
    int quality = TuImageExport::DefaultJpegQuality;
    bool strict = false;
    bool autoOrient = false;
    bool faceAlign = false;
    bool options = true;
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--strict")) {
            strict = true;
        } else if (options && a == QLatin1String("--auto-orient")) {
            autoOrient = true;
        } else if (options && a == QLatin1String("--face-align")) {
            faceAlign = true;
        } else if (options && (a == QLatin1String("--set") || a == QLatin1String("--quality") ||
                               a == QLatin1String("--photos") || a == QLatin1String("--out"))) {
            // A valued option given as the last argument is a usage error, not read as a file.
            if (i + 1 >= AArgs.size())
                return UsageError(CName, QStringLiteral("%1 needs a value").arg(a));
            const QString value = AArgs.at(++i);
            if (a == QLatin1String("--set")) {
                // The "=" must be present and must not come first. "=x" and "Name" are refused,
                // while "Name=" with an empty value is accepted.
                if (value.indexOf(u'=') <= 0)
                    return UsageError(CName, QStringLiteral("--set takes Name=Value, not '%1'").arg(value));
                sets.append(value);
            } else if (a == QLatin1String("--quality")) {
                bool ok = false;
                quality = value.toInt(&ok);
                // toInt refuses text such as "90%", and numbers outside 0 to 100 are refused as
                // well.
                if (!ok || quality < 0 || quality > 100)
                    return UsageError(CName,
                                      QStringLiteral("--quality takes a number from 0 to 100, not '%1'").arg(value));
            } else if (a == QLatin1String("--photos")) {
                // --photos may be repeated. If --out is repeated, the last one is kept.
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
    // The first file is the template. Photo files may be left out when at least one --photos
    // folder is given.
    const QString templateName = files.takeFirst();
    if (files.isEmpty() && photoDirs.isEmpty())
        return UsageError(CName, QStringLiteral("expected PHOTO files or --photos DIR"));
    // Photo names are checked by extension before any file is opened.
    for (const QString &photo : std::as_const(files))
        if (!TuPhotoFiles::IsPhoto(photo))
            return UsageError(CName, QStringLiteral("photos are .jpg, .jpeg or .png files, not '%1'").arg(photo));
    if (output.isEmpty())
        output = QFileInfo(templateName).completeBaseName() + QStringLiteral(".jpg");
    // The format comes from the output's extension. An unknown extension is a usage error before
    // the template is read.
    if (TuImageExport::FormatOf(output).isEmpty())
        return UsageError(CName, QStringLiteral("OUT must end with .jpg, .jpeg, .png or .pdf, not '%1'").arg(output));

    QStringList photos;
    // Photo files keep their command-line order and are made absolute. Folder photos follow,
    // folder by folder, in the order InFolder returns them.
    for (const QString &photo : std::as_const(files)) {
        if (!QFileInfo(photo).isFile())
            return Fail(QStringLiteral("photo \"%1\" not found").arg(photo));
        photos.append(QFileInfo(photo).absoluteFilePath());
    }
    for (const QString &dirName : std::as_const(photoDirs)) {
        const QDir dir(dirName);
        if (!dir.exists())
            return Fail(QStringLiteral("photo folder \"%1\" not found").arg(dirName));
        const QStringList found = TuPhotoFiles::InFolder(dir.absolutePath());
        if (found.isEmpty())
            return Fail(QStringLiteral("no photos (.jpg, .jpeg, .png) in \"%1\"").arg(dirName));
        photos.append(found);
    }

    // Makes the bundled examples readable by their resource paths.
    (void)TuExamples::ClassCompositeTemplate();
    TDocView view;
    if (!LoadLayout(view, templateName))
        return ExitFailure;
    int composites = 0;
    // A template without any composite layer has nowhere to put the photos, so the command fails
    // before rendering.
    for (int i = 0; i < view.LayerCount(); ++i)
        composites += view.GetLayers(i)->LayerType() == TLayerType::Composite ? 1 : 0;
    if (composites == 0)
        return Fail(QStringLiteral("\"%1\" has no composite layer").arg(templateName));
    ApplyPortraitOptions(view, autoOrient, faceAlign);

    // The --set values are merged after the layout's own list.
    TuCompositePage::TPageInput input;
    // The input points at the local list, which must stay alive until rendering is done.
    input.Photos = &photos;
    // The --set values are joined with CRLF into one Name=Value list text.
    input.Sets = sets.join(QStringLiteral("\r\n"));
    TuCompositePage::TPageResult result;
    // WriteCompositePage has already printed any failure; its code is passed on.
    if (const int code = WriteCompositePage(view, input, templateName, output, quality, strict, result); code != ExitOk)
        return code;
    // The success line reads, e.g., "Wrote /x/class.jpg (2400 x 3000 px, 25 photos, 1
    // unreadable)".
    Out() << "Wrote " << QFileInfo(output).absoluteFilePath() << " (" << result.Page.width() << " x "
          << result.Page.height() << " px, " << photos.size() << " photos" << PhotoProblemSummary(result.Problems)
          << ")\n";
    return ExitOk;
}

} // namespace KvCli
