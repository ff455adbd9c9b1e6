#include "composite/Examples.h"

// The resource lives in a static library: registering it here keeps the linker from
// dropping it. Must be called outside any namespace.
static void InitExampleResources()
{
    Q_INIT_RESOURCE(examples);
}

namespace TuExamples {

QString ClassCompositeTemplate()
{
    static const bool registered = [] {
        InitExampleResources();
        return true;
    }();
    (void)registered;
    return QStringLiteral(":/examples/ClassComposite.KvLayout");
}

} // namespace TuExamples
