// kavora-render render LAYOUT.KvLayout OUT.jpg|OUT.png [--set Name=Value ...] [--quality N]
#include "RenderCli.h"

#include "document/DocView.h"
#include "global/Str.h"
#include "render/DocRenderer.h"
#include "render/ImageExport.h"

#include <QImage>
#include <QTextStream>

namespace KvCli {

int CmdRender(const QStringList &AArgs)
{
    QStringList files;
    QStringList sets;
    int quality = TuImageExport::DefaultJpegQuality;
    bool options = true;
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && (a == QLatin1String("--set") || a == QLatin1String("--quality"))) {
            if (i + 1 >= AArgs.size())
                return UsageError("render", QStringLiteral("%1 needs a value").arg(a));
            const QString value = AArgs.at(++i);
            if (a == QLatin1String("--set")) {
                const qsizetype eq = value.indexOf(u'=');
                if (eq <= 0)
                    return UsageError("render", QStringLiteral("--set takes Name=Value, not '%1'").arg(value));
                sets.append(value);
            } else {
                bool ok = false;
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
    if (files.size() != 2)
        return UsageError("render", files.size() < 2 ? QStringLiteral("expected LAYOUT and OUT")
                                                     : QStringLiteral("too many arguments"));
    const QString &output = files.at(1);
    if (TuImageExport::FormatOf(output).isEmpty())
        return UsageError("render", QStringLiteral("OUT must end with .jpg, .jpeg, .png or .pdf, not '%1'").arg(output));

    TDocView view;
    if (!LoadLayout(view, files.at(0)))
        return ExitFailure;
    // The --set values are merged after the layout's own list, like a tile's values.
    QStringList additional = TuStr::TextToLines(view.Placeholders);
    additional.append(sets);
    TDocRenderer renderer;
    QImage page;
    renderer.RenderString(view.SaveToText(false, false), &page, view.FileContainer(), TuStr::LinesToText(additional),
                          view.FileContainerItemTagStr);
    if (page.isNull())
        return Fail(QStringLiteral("the page of \"%1\" has no area").arg(files.at(0)));
    TuImageExport::SaveToFile(page, output, quality, view.DPI());
    Out() << "Wrote " << output << " (" << page.width() << " x " << page.height() << " px)\n";
    return ExitOk;
}

} // namespace KvCli
