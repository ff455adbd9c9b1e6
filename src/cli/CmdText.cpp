// kavora-render text FILE.KvLayout
#include "RenderCli.h"

#include "document/DocView.h"
#include "global/Str.h"

#include <QTextStream>

namespace KvCli {

int CmdText(const QStringList &AArgs)
{
    QStringList files;
    if (!TakeArguments("text", AArgs, 1, files))
        return ExitUsage;
    TDocView view;
    if (!LoadLayout(view, files.at(0)))
        return ExitFailure;
    // The file's CR LF line ends become the terminal's.
    for (const QString &line : TuStr::TextToLines(view.SaveToText(false, false)))
        Out() << line << '\n';
    Out().flush();
    return ExitOk;
}

} // namespace KvCli
