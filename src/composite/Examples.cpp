#include "composite/Examples.h"

// The resource lives in a static library: registering it here keeps the linker from
// dropping it. Must be called outside any namespace.
static void InitExampleResources()
{
    Q_INIT_RESOURCE(examples);
}

namespace TuExamples {

namespace {

void Register()
{
    static const bool registered = [] {
        InitExampleResources();
        return true;
    }();
    (void)registered;
}

} // namespace

QString ClassCompositeTemplate()
{
    Register();
    return QStringLiteral(":/examples/ClassComposite.KvLayout");
}

QString SchoolCompositeTemplate()
{
    Register();
    return QStringLiteral(":/examples/SchoolComposite.KvLayout");
}

} // namespace TuExamples
