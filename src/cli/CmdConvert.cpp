// kavora-render convert IN.KvLayout OUT.KvLayout
#include "RenderCli.h"

#include "document/DocView.h"

namespace KvCli {

// Loads the layout and saves it back, so the output is written in the format SaveToFile writes. A
// failed load writes nothing.
int CmdConvert(const QStringList &AArgs)
{
    QStringList files;
    if (!TakeArguments("convert", AArgs, 2, files))
        return ExitUsage;
    TDocView view;
    if (!LoadLayout(view, files.at(0)))
        return ExitFailure;
    return SaveLayout(view, files.at(1)) ? ExitOk : ExitFailure;
}

} // namespace KvCli
