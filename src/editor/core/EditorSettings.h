#pragma once
// What the designer remembers between runs: the folder photos were last picked from,
// whether moving and resizing snap. The application keeps them in its options list and
// lends it; without one they last as long as the designer.
#include <QObject>
#include <QString>

#include "global/StringList.h"

class TEditorSettings : public QObject
{
    Q_OBJECT
public:
    // Option keys.
    static const QString CPhotoFolder;
    static const QString CSnapping;

    // AStore is borrowed (nullptr: the settings' own list).
    void SetStore(TStringList *AStore);
    // Keeps the settings where AOther keeps its own (a nested designer's, its host's).
    void ShareWith(TEditorSettings &AOther) { SetStore(AOther.FStore ? AOther.FStore : &AOther.FOwn); }

    QString PhotoFolder() const;
    void SetPhotoFolder(const QString &AFolder);
    // On unless switched off.
    bool Snapping() const;
    void SetSnapping(bool AValue);

signals:
    void Changed();

private:
    const TStringList &Store() const { return FStore ? *FStore : FOwn; }
    void SetValue(const QString &AName, const QString &AValue);

    TStringList *FStore = nullptr;
    TStringList FOwn;
};
