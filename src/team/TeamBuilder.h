#pragma once
// The team builder: cut-out person pictures, formation presets, the arrangement of
// the persons in rows (spacing, perspective, tilt, stacking order, automatic fitting)
// and letter formations. Positions are in page-height units; the team layer maps
// them to its pixels and draws the pictures.
#include "global/Types.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum class TPersonType { Default, Coach, Teacher };

class TkxTB;

// What the builder needs from the layer that owns it. The builder never owns it.
class TkxTBParentControl
{
public:
    virtual ~TkxTBParentControl() = default;
    // Raised while a recalculation runs; painting must draw no persons meanwhile.
    virtual void SetIsBusy(bool AValue) = 0;
    // Current size of the layer and of its page in page pixels (0 when not known yet).
    // The builder reads them before a recalculation, so a layer read from a layout
    // text is fitted to its real size.
    virtual QSizeF TeamLayerSize() const = 0;
    virtual QSizeF TeamDocumentSize() const = 0;
    // The arrangement changed; called once the busy flag is cleared again. Only
    // schedule a repaint here: a recalculation may have been started by painting.
    virtual void TeamRepaint() = 0;
    // Whether pictures are turned upright as their camera's orientation tag says.
    virtual bool TeamUprightByTag() const { return false; }
};

// Integer rectangle with exclusive right and bottom edges.
struct TkxTBRect
{
    int Left = 0;
    int Top = 0;
    int Right = 1;
    int Bottom = 1;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TkxTBRect &) const = default;
};

struct TkxTBPointF
{
    float x = 0;
    float y = 0;
};

class TkxTBRow
{
public:
    float RowHSpace = 0;      // gap between the cells of this row
    float maxpersonwidth = 0; // the row's cell width
};

// A person of the team and its pictures (TeamPerson.cpp).
class TkxTBPerson
{
public:
    explicit TkxTBPerson(TkxTB *AParent);

    TkxTB *fParent;
    QImage bmOriginal; // as loaded, premultiplied ARGB
    QImage bmLoRes;    // reduced copy 1000 pixels high
    TkxTBRect fCroppedRectOriginal;
    TkxTBRect fCroppedRectLoRes;
    float fTiltLeft = 0;
    float fTiltRight = 0;
    TkxTBPointF position; // bottom-left corner, page-height units, y upwards
    float Scale = 1;
    float NormalizedScale = 1;
    float LayerPaintScale = 1;
    float ResizedRatio = 1.0f;
    qint32 row = 0;
    qint32 Zorder = 0;
    TPersonType persontype = TPersonType::Default;
    qint32 textpersonindex = 0;
    qint32 orgbmheight = 0;
    qint32 orgbmwidth = 0;
    QString FileName; // the name the picture was loaded from (empty for text persons)

    // The picture and its drawn part at the builder's resolution (Hires or reduced).
    const QImage &bm() const;
    TkxTBRect CroppedRect() const;

    // PNG or JPEG by path, or an embedded picture for names of the form "PIC001".
    // False (and the person unchanged) when nothing could be read.
    bool LoadBitMap(const QString &fn);
    bool LoadPicFromStream(const QString &AResourceName);
    void PrepareBitmaps(int MaxHeight);

    static TkxTBRect CropSymmetrical(const QImage &bitmap, int AlphaThreshold, int ScanIncrement);
    static void BitmapAddRect(QImage &bitmap, const TkxTBRect &rect, TAlphaColor color);
};

class TkxTB
{
public:
    using TMyEvent = std::function<void(TkxTB *Sender)>;

    static constexpr int MaxLoadedPersons = 250;
    static constexpr int RowCapacity = 252;

    explicit TkxTB(TkxTBParentControl *AParentControl = nullptr);
    ~TkxTB();
    TkxTB(const TkxTB &) = delete;
    TkxTB &operator=(const TkxTB &) = delete;

    TkxTBParentControl *ParentControl = nullptr;

    // ---- persons ---------------------------------------------------------------
    TkxTBPerson *AddPerson(int paIndex);
    TkxTBPerson *AddPersonInternal(const QString &fn);
    TkxTBPerson *AddPerson(const QString &fn);
    void AddPersons(const QStringList &fnlist);
    void RemovePersonNumber(int num, int paIndex);
    void RemovePerson(int paIndex);
    void RemoveAllPersons();
    int GetPersonCount() const;
    int PersonCount() const { return GetPersonCount(); }
    // Persons of the list in use (TeamPAIndex); nullptr outside the range.
    TkxTBPerson *Person(int AIndex) const;
    // Persons of a given list (0 loaded, 1 text persons).
    int PersonListCount(int paIndex) const;
    TkxTBPerson *PersonOfList(int paIndex, int AIndex) const;
    // The picture to draw for a person of the list in use: its own in Normal mode,
    // the loaded person's it shows in Text mode; a null image when there is none.
    const QImage &PaintBitmap(const TkxTBPerson &P) const;

    int TeamPAIndex = 0;

    // ---- picture file list ---------------------------------------------------------
    const QStringList &FilenameList() const { return fFilenameList; }
    // Lines, each followed by CR LF (the layout text form).
    QString FilenameListText() const;
    // One change: the persons are brought in line with the new list, then ReCalc(true, true).
    void SetFilenameListText(const QString &AText);
    void SetFilenameList(const QStringList &AList);
    void AddFilename(const QString &fn);
    void ClearFilenameList();

    // ---- properties ------------------------------------------------------------------
    float TeamScale() const { return fTeamScale; }
    void SetTeamScale(float AValue);
    float TeamHSpace() const { return fTeamHSpace; }
    void SetTeamHSpace(float AValue);
    float TeamVSpace() const { return fTeamVSpace; }
    void SetTeamVSpace(float AValue);
    float TeamTilt() const { return fTeamTilt; }
    void SetTeamTilt(float AValue);
    TTeamHSpacing TeamHSpacing() const { return fTeamHSpacing; }
    void SetTeamHSpacing(TTeamHSpacing AValue);
    TTeamHAlignment TeamHAlignment() const { return fTeamHAlignment; }
    void SetTeamHAlignment(TTeamHAlignment AValue);
    TTeamZorder TeamZOrder() const { return fTeamZOrder; }
    void SetTeamZOrder(TTeamZorder AValue);
    float PerspectiveStrength() const { return fPerspectiveStrength; }
    void SetPerspectiveStrength(float AValue);
    float PerspectiveSpread() const { return fPerspectiveSpread; }
    void SetPerspectiveSpread(float AValue);
    bool AutoSpaceH() const { return fAutoSpaceH; }
    void SetAutoSpaceH(bool AValue);
    bool AutoSpaceV() const { return fAutoSpaceV; }
    void SetAutoSpaceV(bool AValue);
    bool AutoScale() const { return fAutoScale; }
    void SetAutoScale(bool AValue);
    bool PresetsAutoActive() const { return fPresetsAutoActive; }
    void SetPresetsAutoActive(bool AValue);
    int Preset_Active() const { return fPreset_Active; }
    void SetPreset_Active(int AValue);
    int Preset_N() const { return fPreset_N; }
    void SetPreset_N(int AValue);
    QString TextModeText() const { return fTextModeText; }
    void SetTextModeText(const QString &AValue);
    TTeamMode TeamMode() const { return fTeamMode; }
    void SetTeamMode(TTeamMode AValue);
    bool IsLoadingValues() const { return fIsLoadingValues; }
    void SetIsLoadingValues(bool AValue);
    // Plain stores.
    float DocumentWidth() const { return fDocumentWidth; }
    void SetDocumentWidth(float AValue) { fDocumentWidth = AValue; }
    float DocumentHeight() const { return fDocumentHeight; }
    void SetDocumentHeight(float AValue) { fDocumentHeight = AValue; }
    bool Hires() const { return fHiRes; }
    void SetHires(bool AValue) { fHiRes = AValue; }
    bool NormalizeSize() const { return fNormalizeSize; }
    void SetNormalizeSize(bool AValue) { fNormalizeSize = AValue; }
    float LayerWidth() const { return fLayerWidth; }
    void SetLayerWidth(float AValue) { fLayerWidth = AValue; }
    float LayerHeight() const { return fLayerHeight; }
    void SetLayerHeight(float AValue) { fLayerHeight = AValue; }

    const TMyEvent &OnRedraw() const { return fOnRedraw; }
    void SetOnRedraw(TMyEvent AValue) { fOnRedraw = std::move(AValue); }
    const TMyEvent &OnDebugMessage() const { return fOnDebugMessage; }
    void SetOnDebugMessage(TMyEvent AValue) { fOnDebugMessage = std::move(AValue); }

    // ---- formation presets (TeamPresets.cpp) ----------------------------------------
    QStringList Presets;
    QStringList PresetNames;
    QStringList PresetsAuto;
    void InitializePresets();
    void LoadPreset();
    void ParsePresets(const QString &pps);
    int CountPSRow(int rn) const;

    // ---- text formations (TeamTextFormation.cpp, font in TeamGlyphs) ----------------
    QString ParseTextPreset(const QString &teamtext);
    void MapPersonsForText(const QString &ps);

    // ---- arrangement (TeamArrangement.cpp) ------------------------------------------
    void ReCalc(bool DoCalcZOrder, bool ForceRecalc);
    void CalcLayout(bool DoCalcZOrder, bool ForceRecalc);
    void DoAutoScale(bool DoAS);
    void DoAutoSpace(bool DoH, bool DoV);
    // Iterations the last spacing search ran (0 when it did not run).
    int LastAutoSpaceIterations() const { return fAutoSpaceIterations; }

    // Drawing order: entry k (1 .. count) is the index of the person drawn k-th;
    // -1 (also entry 0) where nobody is drawn: persons the formation has no place for.
    std::vector<int> CalcZorder;
    std::vector<TkxTBRow> fRows;

    // ---- state (read freely; change through the properties above) -----------------
    TMyEvent fOnRedraw;
    TMyEvent fOnDebugMessage;
    QStringList fPresetRowData; // index 0 unused; each row one character per cell
    qint32 fPresetRowDataLeft = 0;
    qint32 fPresetRowDataRow = 0;
    bool fPresetParseError = false;
    bool fPresetsAutoActive = true;
    qint32 fPreset_Active = 0;
    qint32 fPreset_N = 7;
    float fDocumentWidth = 1;
    float fDocumentHeight = 1;
    TTeamMode fTeamMode = TTeamMode::Normal;
    QString fTextModeText = QStringLiteral("HAVE FUN");
    bool fTextModePersonPerLetter = false;
    qint32 fRCLastNumPersons = -1;
    qint32 fRCLastLoadedPreset = -1;
    float fRCLastDocumentWidth = -1.0f;
    float fRCLastDocumentHeight = -1.0f;
    bool fRCLastHiRes = false;
    TTeamMode fLastTeamMode = TTeamMode::Normal;
    bool fHiRes = false;
    float fTeamScale = 0.6f;
    float fTeamHSpace = -1.15f;
    float fTeamVSpace = 1.15f;
    float fTeamTilt = 0;
    TTeamHSpacing fTeamHSpacing = TTeamHSpacing::Equal;
    TTeamHAlignment fTeamHAlignment = TTeamHAlignment::Center;
    TTeamZorder fTeamZOrder = TTeamZorder::Alternating;
    float fPerspectiveStrength = 0.98f;
    float fPerspectiveSpread = 1.0f;
    bool fAutoSpaceH = true;
    bool fAutoSpaceV = true;
    bool fAutoScale = true;
    QStringList fFilenameList;
    QStringList fFileNameListOld;
    bool fIsLoadingValues = false;
    bool fNormalizeSize = true;
    float fLayerWidth = 0;
    float fLayerHeight = 0;

private:
    // Holds the busy flag raised for its lifetime; nested guards share one flag.
    class TBusyGuard
    {
    public:
        explicit TBusyGuard(TkxTB &AOwner)
            : FOwner(AOwner)
        {
            FOwner.BeginBusy();
        }
        ~TBusyGuard() { FOwner.EndBusy(); }
        TBusyGuard(const TBusyGuard &) = delete;
        TBusyGuard &operator=(const TBusyGuard &) = delete;

    private:
        TkxTB &FOwner;
    };

    void BeginBusy();
    void EndBusy();
    void FetchParentSizes();
    void FilenameListChanged();
    void RequestRepaint();
    // The elements of a preset (ParsePresets tells them apart).
    void ParsePresetCount(int ACount);
    void ParsePresetCells(const QString &AElement);
    void ParsePresetGroup(const QString &AElement);
    void ParsePresetRelative(const QString &AElement);
    void ParsePresetV(const QString &AElement);
    void ParsePresetLambda(const QString &AElement);
    void ParsePresetReversed(const QString &AElement);
    // Starts the next row; false (a parse error) when the row store is full.
    bool OpenRow();
    void IndexRowEnds();
    bool LayoutDomainValid() const;
    // The steps of CalcLayout. PlaceRows returns the cells of the longest row.
    bool LayoutInputsChanged() const;
    void PrepareLayout();
    int PlaceRows(int ARows);
    void AlignRows(int ARows, int ACellsMax);
    void TiltRows(int ARows);
    void CalcStackingOrder(int ARows);

    std::vector<std::unique_ptr<TkxTBPerson>> persons[2];
    int fBusyDepth = 0;
    int fAutoSpaceIterations = 0;
    int fParseDepth = 0;
    bool fRepaintPending = false;
    int fPlacedCount = 0;         // persons the last pass found a place for
    std::vector<int> fRowStart;   // per row: index of its first person
    std::vector<int> fRowCount;   // per row: its persons
    std::vector<int> fRowPersonEnd; // per row: cells up to and including its last person
};
