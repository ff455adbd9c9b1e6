/*
 * Keeps the designer's remembered options as name and value strings, either in a borrowed list or
 * in its own, and emits Changed after every real change.
 */
#include "editor/core/EditorSettings.h"

#include "global/Str.h"

const QString TEditorSettings::CPhotoFolder = QStringLiteral("PhotoFolder");
const QString TEditorSettings::CSnapping = QStringLiteral("Snapping");

void TEditorSettings::SetStore(TStringList *AStore)
{
    FStore = AStore;
    emit Changed();
}

void TEditorSettings::SetValue(const QString &AName, const QString &AValue)
{
    // An unchanged value returns before writing, so listeners see Changed only when something
    // differs.
    if (Store().Value(AName) == AValue)
        return;
    (FStore ? *FStore : FOwn).SetValue(AName, AValue);
    emit Changed();
}

QString TEditorSettings::PhotoFolder() const
{
    return Store().Value(CPhotoFolder);
}

void TEditorSettings::SetPhotoFolder(const QString &AFolder)
{
    SetValue(CPhotoFolder, AFolder);
}

bool TEditorSettings::Snapping() const
{
    // The second argument is what an absent or unreadable value gives, so snapping stays on until
    // it is stored as off.
    return TuStr::StrToBool(Store().Value(CSnapping), true);
}

void TEditorSettings::SetSnapping(bool AValue)
{
    SetValue(CSnapping, TuStr::BoolToStr(AValue));
}
