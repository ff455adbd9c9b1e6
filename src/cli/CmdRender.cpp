// kavora-render render LAYOUT.KvLayout OUT.jpg|OUT.png [--set Name=Value ...] [--quality N] [--strict]
//                      [--auto-orient]
#include "RenderCli.h"

#include "composite/Examples.h"
#include "document/DocView.h"
#include "render/ImageExport.h"

#include <QImage>
#include <QTextStream>

namespace KvCli {

// Takes exactly LAYOUT and OUT, and only the options --set, --quality, --strict and --auto-orient;
// no photos are given on the command line.
int CmdRender(const QStringList &AArgs)
{
    QStringList files;
    QStringList sets;
    int quality = TuImageExport::DefaultJpegQuality;
    bool strict = false;
    bool autoOrient = false;
    bool options = true;
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--strict")) {
            strict = true;
        } else if (options && a == QLatin1String("--auto-orient")) {
            autoOrient = true;
        } else if (options && (a == QLatin1String("--set") || a == QLatin1String("--quality"))) {
            if (i + 1 >= AArgs.size())
                return UsageError("render", QStringLiteral("%1 needs a value").arg(a));
            const QString value = AArgs.at(++i);
            if (a == QLatin1String("--set")) {
                // eq <= 0 refuses both a missing "=" (index -1) and an empty name such as "=x"
                // (index 0).
                const qsizetype eq = value.indexOf(u'=');
                if (eq <= 0)
                    return UsageError("render", QStringLiteral("--set takes Name=Value, not '%1'").arg(value));
                sets.append(value);
            } else {
                bool ok = false;
                // A failed conversion leaves quality at 0, but the usage error returns before that
                // value is used.
                quality = value.toInt(&ok);
                if (!ok || quality < 0 || quality > 100)
                    return UsageError("render", QStringLiteral("--quality takes a number from 0 to 100, not '%1'")
                                                    .arg(value));
            }
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return UsageError("render", QStringLiteral("unknown option '%1'").arg(a));
        } else {
            files.append(a);
        }
    }
    // Exactly two files are required. Fewer names what is expected; more says too many.
    if (files.size() != 2)
        return UsageError("render", files.size() < 2 ? QStringLiteral("expected LAYOUT and OUT")
                                                     : QStringLiteral("too many arguments"));
    const QString &output = files.at(1);
    // The extension is checked before loading, so a bad output name costs no work.
    if (TuImageExport::FormatOf(output).isEmpty())
        return UsageError("render", QStringLiteral("OUT must end with .jpg, .jpeg, .png or .pdf, not '%1'").arg(output));

    // Makes the bundled examples readable by their resource paths.
    (void)TuExamples::ClassCompositeTemplate();
    TDocView view;
    if (!LoadLayout(view, files.at(0)))
        return ExitFailure;
    // Face alignment is never switched on here; only --auto-orient is applied.
    ApplyPortraitOptions(view, autoOrient, false);
    // The --set values are merged after the layout's own list; the composites' tiles
    // are prepared from the photos the layout lists.
    TuCompositePage::TPageInput input;
    // input.Photos is left unset here, unlike in composite.
    input.Sets = sets.join(QStringLiteral("\r\n"));
    TuCompositePage::TPageResult result;
    if (const int code = WriteCompositePage(view, input, files.at(0), output, quality, strict, result); code != ExitOk)
        return code;
    // OUT is printed as given, not made absolute.
    Out() << "Wrote " << output << " (" << result.Page.width() << " x " << result.Page.height() << " px"
          << PhotoProblemSummary(result.Problems) << ")\n";
    return ExitOk;
}

} // namespace KvCli
