#include "team/TeamBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// 5 x 7 dot-matrix glyphs for the codes 32 to 126; rows top to bottom, bit 4 is
// the leftmost column.
const quint8 CGlyphs[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // 32
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}, // 33
    {0x09, 0x09, 0x12, 0x00, 0x00, 0x00, 0x00}, // 34
    {0x0a, 0x0a, 0x1f, 0x0a, 0x1f, 0x0a, 0x0a}, // 35
    {0x04, 0x0f, 0x14, 0x0e, 0x05, 0x1e, 0x04}, // 36
    {0x19, 0x19, 0x02, 0x04, 0x08, 0x13, 0x13}, // 37
    {0x04, 0x0a, 0x0a, 0x0a, 0x15, 0x12, 0x0d}, // 38
    {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}, // 39
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, // 40
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}, // 41
    {0x04, 0x15, 0x0e, 0x1f, 0x0e, 0x15, 0x04}, // 42
    {0x00, 0x04, 0x04, 0x1f, 0x04, 0x04, 0x00}, // 43
    {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08}, // 44
    {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}, // 45
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}, // 46
    {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}, // 47
    {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}, // 48
    {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}, // 49
    {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}, // 50
    {0x0e, 0x11, 0x01, 0x06, 0x01, 0x11, 0x0e}, // 51
    {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}, // 52
    {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}, // 53
    {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}, // 54
    {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 55
    {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}, // 56
    {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}, // 57
    {0x00, 0x0c, 0x0c, 0x00, 0x0c, 0x0c, 0x00}, // 58
    {0x00, 0x0c, 0x0c, 0x00, 0x0c, 0x04, 0x08}, // 59
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, // 60
    {0x00, 0x00, 0x1f, 0x00, 0x1f, 0x00, 0x00}, // 61
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, // 62
    {0x0e, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}, // 63
    {0x0e, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0f}, // 64
    {0x04, 0x0a, 0x11, 0x11, 0x1f, 0x11, 0x11}, // 65
    {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}, // 66
    {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}, // 67
    {0x1e, 0x09, 0x09, 0x09, 0x09, 0x09, 0x1e}, // 68
    {0x1f, 0x10, 0x10, 0x1c, 0x10, 0x10, 0x1f}, // 69
    {0x1f, 0x10, 0x10, 0x1f, 0x10, 0x10, 0x10}, // 70
    {0x0e, 0x11, 0x10, 0x10, 0x13, 0x11, 0x0f}, // 71
    {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}, // 72
    {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}, // 73
    {0x1f, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}, // 74
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // 75
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}, // 76
    {0x11, 0x1b, 0x15, 0x11, 0x11, 0x11, 0x11}, // 77
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // 78
    {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}, // 79
    {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}, // 80
    {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}, // 81
    {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}, // 82
    {0x0e, 0x11, 0x10, 0x0e, 0x01, 0x11, 0x0e}, // 83
    {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // 84
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}, // 85
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}, // 86
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x1b, 0x11}, // 87
    {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}, // 88
    {0x11, 0x11, 0x0a, 0x04, 0x04, 0x04, 0x04}, // 89
    {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}, // 90
    {0x0e, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0e}, // 91
    {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}, // 92
    {0x0e, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0e}, // 93
    {0x04, 0x0a, 0x11, 0x00, 0x00, 0x00, 0x00}, // 94
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1f}, // 95
    {0x04, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00}, // 96
    {0x00, 0x0e, 0x01, 0x0d, 0x13, 0x13, 0x0d}, // 97
    {0x10, 0x10, 0x10, 0x1c, 0x12, 0x12, 0x1c}, // 98
    {0x00, 0x00, 0x00, 0x0e, 0x10, 0x10, 0x0e}, // 99
    {0x01, 0x01, 0x01, 0x07, 0x09, 0x09, 0x07}, // 100
    {0x00, 0x00, 0x0e, 0x11, 0x1f, 0x10, 0x0f}, // 101
    {0x06, 0x09, 0x08, 0x1c, 0x08, 0x08, 0x08}, // 102
    {0x0e, 0x11, 0x13, 0x0d, 0x01, 0x01, 0x0e}, // 103
    {0x10, 0x10, 0x10, 0x16, 0x19, 0x11, 0x11}, // 104
    {0x00, 0x04, 0x00, 0x0c, 0x04, 0x04, 0x0e}, // 105
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0c}, // 106
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}, // 107
    {0x0c, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // 108
    {0x00, 0x00, 0x0a, 0x15, 0x15, 0x11, 0x11}, // 109
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}, // 110
    {0x00, 0x00, 0x0e, 0x11, 0x11, 0x11, 0x0e}, // 111
    {0x00, 0x1c, 0x12, 0x12, 0x1c, 0x10, 0x10}, // 112
    {0x00, 0x07, 0x09, 0x09, 0x07, 0x01, 0x01}, // 113
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}, // 114
    {0x00, 0x00, 0x0f, 0x10, 0x0e, 0x01, 0x1e}, // 115
    {0x08, 0x08, 0x1c, 0x08, 0x08, 0x09, 0x06}, // 116
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0d}, // 117
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0a, 0x04}, // 118
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0a}, // 119
    {0x00, 0x00, 0x11, 0x0a, 0x04, 0x0a, 0x11}, // 120
    {0x00, 0x11, 0x11, 0x0f, 0x01, 0x11, 0x0e}, // 121
    {0x00, 0x00, 0x1f, 0x02, 0x04, 0x08, 0x1f}, // 122
    {0x06, 0x08, 0x08, 0x10, 0x08, 0x08, 0x06}, // 123
    {0x04, 0x04, 0x04, 0x00, 0x04, 0x04, 0x04}, // 124
    {0x0c, 0x02, 0x02, 0x01, 0x02, 0x02, 0x0c}, // 125
    {0x08, 0x15, 0x02, 0x00, 0x00, 0x00, 0x00}, // 126
};

const QString CLetterMarks = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// A reduced copy wider than this means a banner, not a person; refusing it keeps a
// thin picture from asking for gigabytes once it is scaled to 1000 pixels high.
constexpr double CMaxReducedWidth = 16384;

// Trims what the layout texts count as blanks: spaces and control characters.
QString TrimBlanks(const QString &S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S.at(b).unicode() <= ' ')
        ++b;
    while (e > b && S.at(e - 1).unicode() <= ' ')
        --e;
    return S.mid(b, e - b);
}

// A line ends at CR, LF or CR LF; a NUL ends the text; a final break adds no line.
QStringList SplitLines(const QString &AText)
{
    QStringList lines;
    QString cur;
    bool pending = false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c.unicode() == 0)
            break;
        if (c == u'\r' || c == u'\n') {
            lines.append(cur);
            cur.clear();
            pending = false;
            if (c == u'\r' && i + 1 < AText.size() && AText.at(i + 1) == u'\n')
                ++i;
            continue;
        }
        cur.append(c);
        pending = true;
    }
    if (pending)
        lines.append(cur);
    return lines;
}

QImage ReadPicture(QIODevice *ADevice, const QString &AFileName)
{
    // Person pictures are photos and may well be larger than the default limit.
    if (QImageReader::allocationLimit() < 1024)
        QImageReader::setAllocationLimit(1024);
    QImageReader reader;
    if (ADevice)
        reader.setDevice(ADevice);
    else
        reader.setFileName(AFileName);
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return QImage();
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int RoundHalfEven(double AValue)
{
    return int(std::nearbyint(AValue));
}

bool Finite(float AValue)
{
    return std::isfinite(AValue);
}

} // namespace

// ============================================================================
// TkxTBPerson
// ============================================================================

TkxTBPerson::TkxTBPerson(TkxTB *AParent)
    : fParent(AParent)
{
}

const QImage &TkxTBPerson::bm() const
{
    return fParent && fParent->Hires() ? bmOriginal : bmLoRes;
}

TkxTBRect TkxTBPerson::CroppedRect() const
{
    return fParent && fParent->Hires() ? fCroppedRectOriginal : fCroppedRectLoRes;
}

bool TkxTBPerson::LoadBitMap(const QString &fn)
{
    const QImage oldOriginal = bmOriginal;
    if (fn.startsWith(QLatin1String("PIC")) && !fn.contains(u'.')) {
        if (!LoadPicFromStream(fn))
            return false;
    } else {
        QString path = fn;
        if (path.isEmpty())
            return false;
        // Names dropped in the editor are stored relative to the program's folder.
        if (QFileInfo(path).isRelative() && !QFileInfo::exists(path) && QCoreApplication::instance())
            path = QDir(QCoreApplication::applicationDirPath()).filePath(fn);
        const QImage img = ReadPicture(nullptr, path);
        if (img.isNull())
            return false;
        bmOriginal = img;
    }
    if (double(bmOriginal.width()) * 1000.0 / bmOriginal.height() > CMaxReducedWidth) {
        bmOriginal = oldOriginal;
        return false;
    }
    PrepareBitmaps(1000);
    return true;
}

bool TkxTBPerson::LoadPicFromStream(const QString &AResourceName)
{
    QFile f(QStringLiteral(":/team/") + AResourceName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QImage img = ReadPicture(&f, QString());
    if (img.isNull())
        return false;
    bmOriginal = img;
    return true;
}

void TkxTBPerson::PrepareBitmaps(int MaxHeight)
{
    const int H = bmOriginal.height();
    const int W = bmOriginal.width();
    orgbmheight = H;
    orgbmwidth = W;
    if (H <= 0 || W <= 0 || MaxHeight <= 0) {
        bmLoRes = QImage();
        ResizedRatio = 1.0f;
        fCroppedRectOriginal = fCroppedRectLoRes = TkxTBRect{0, 0, W, H};
        return;
    }
    const double r = double(MaxHeight) / double(H);
    const int nw = std::max(1, RoundHalfEven(W * r));
    const int nh = std::max(1, RoundHalfEven(H * r));
    bmLoRes = bmOriginal.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ResizedRatio = float(r);
    fCroppedRectOriginal = CropSymmetrical(bmOriginal, 5, 2);
    fCroppedRectLoRes = CropSymmetrical(bmLoRes, 5, 2);
}

TkxTBRect TkxTBPerson::CropSymmetrical(const QImage &bitmap, int AlphaThreshold, int ScanIncrement)
{
    const int W = bitmap.width();
    const int H = bitmap.height();
    const TkxTBRect full{0, 0, W, H};
    if (bitmap.isNull())
        return full;
    QImage img = bitmap;
    if (img.format() != QImage::Format_ARGB32 && img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return full;
    const int inc = std::max(1, ScanIncrement);
    auto solid = [&](int x) {
        for (int y = 0; y < H; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            if (qAlpha(line[x]) > AlphaThreshold)
                return true;
        }
        return false;
    };
    int L = 0;
    for (int x = 0; x < W; x += inc) {
        if (solid(x)) {
            L = x;
            break;
        }
    }
    int R = W;
    for (int x = W - 1; x > L; x -= inc) {
        if (solid(x)) {
            R = x;
            break;
        }
    }
    const int m = std::min(L, W - R);
    return TkxTBRect{m, 0, W - m, H};
}

void TkxTBPerson::BitmapAddRect(QImage &bitmap, const TkxTBRect &rect, TAlphaColor color)
{
    if (bitmap.isNull())
        return;
    QPainter p(&bitmap);
    p.setOpacity(0.25);
    p.setPen(QPen(QColor::fromRgba(color), 10));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

// ============================================================================
// TkxTB: creation, busy flag, persons
// ============================================================================

class TkxTB::TBusyGuard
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

TkxTB::TkxTB(TkxTBParentControl *AParentControl)
    : ParentControl(AParentControl)
    , fRows(RowCapacity)
{
    // The defaults live in the member initialisers; the setters would only start
    // recalculations that find no persons, and the owner may still be under
    // construction here.
    fPresetRowData.append(QString()); // row 0 is never used
    InitializePresets();
}

TkxTB::~TkxTB() = default;

void TkxTB::BeginBusy()
{
    if (fBusyDepth++ == 0 && ParentControl)
        ParentControl->SetIsBusy(true);
}

void TkxTB::EndBusy()
{
    if (--fBusyDepth != 0 || !ParentControl)
        return;
    ParentControl->SetIsBusy(false);
    if (fRepaintPending) {
        fRepaintPending = false;
        ParentControl->TeamRepaint();
    }
}

void TkxTB::FetchParentSizes()
{
    if (!ParentControl)
        return;
    const QSizeF l = ParentControl->TeamLayerSize();
    if (l.width() > 0 && l.height() > 0 && std::isfinite(l.width()) && std::isfinite(l.height())) {
        fLayerWidth = float(l.width());
        fLayerHeight = float(l.height());
    }
    const QSizeF d = ParentControl->TeamDocumentSize();
    if (d.width() > 0 && d.height() > 0 && std::isfinite(d.width()) && std::isfinite(d.height())) {
        fDocumentWidth = float(d.width());
        fDocumentHeight = float(d.height());
    }
}

void TkxTB::RequestRepaint()
{
    // A paint that arrives while busy would draw nothing; ask once the work is done.
    if (fBusyDepth > 0)
        fRepaintPending = true;
    else if (ParentControl)
        ParentControl->TeamRepaint();
}

TkxTBPerson *TkxTB::AddPerson(int paIndex)
{
    if (paIndex < 0 || paIndex > 1)
        return nullptr;
    if (paIndex == 0 && persons[0].size() >= size_t(MaxLoadedPersons))
        return nullptr;
    persons[paIndex].push_back(std::make_unique<TkxTBPerson>(this));
    return persons[paIndex].back().get();
}

TkxTBPerson *TkxTB::AddPersonInternal(const QString &fn)
{
    if (persons[0].size() >= size_t(MaxLoadedPersons))
        return nullptr;
    auto P = std::make_unique<TkxTBPerson>(this);
    if (!P->LoadBitMap(fn))
        return nullptr;
    P->FileName = fn;
    persons[0].push_back(std::move(P));
    return persons[0].back().get();
}

TkxTBPerson *TkxTB::AddPerson(const QString &fn)
{
    TBusyGuard busy(*this);
    TkxTBPerson *P = AddPersonInternal(fn);
    if (P)
        ReCalc(true, false);
    return P;
}

void TkxTB::AddPersons(const QStringList &fnlist)
{
    TBusyGuard busy(*this);
    for (const QString &fn : fnlist)
        AddPersonInternal(fn);
    ReCalc(true, false);
}

void TkxTB::RemovePersonNumber(int num, int paIndex)
{
    if (TeamPAIndex == 1 || paIndex < 0 || paIndex > 1)
        return;
    auto &list = persons[paIndex];
    if (list.empty() || num < 0 || size_t(num) >= list.size())
        return;
    list.erase(list.begin() + num);
}

void TkxTB::RemovePerson(int paIndex)
{
    if (paIndex < 0 || paIndex > 1)
        return;
    RemovePersonNumber(int(persons[paIndex].size()) - 1, paIndex);
}

void TkxTB::RemoveAllPersons()
{
    if (TeamPAIndex == 1)
        return;
    while (!persons[0].empty())
        RemovePerson(0);
}

int TkxTB::GetPersonCount() const
{
    return int(persons[TeamPAIndex == 1 ? 1 : 0].size());
}

TkxTBPerson *TkxTB::Person(int AIndex) const
{
    return PersonOfList(TeamPAIndex, AIndex);
}

int TkxTB::PersonListCount(int paIndex) const
{
    if (paIndex < 0 || paIndex > 1)
        return 0;
    return int(persons[paIndex].size());
}

TkxTBPerson *TkxTB::PersonOfList(int paIndex, int AIndex) const
{
    if (paIndex < 0 || paIndex > 1 || AIndex < 0 || size_t(AIndex) >= persons[paIndex].size())
        return nullptr;
    return persons[paIndex][size_t(AIndex)].get();
}

const QImage &TkxTB::PaintBitmap(const TkxTBPerson &P) const
{
    static const QImage none;
    if (TeamPAIndex != 1)
        return P.bm();
    const TkxTBPerson *src = PersonOfList(0, P.textpersonindex);
    return src ? src->bm() : none;
}

// ============================================================================
// File list
// ============================================================================

QString TkxTB::FilenameListText() const
{
    QString s;
    for (const QString &line : fFilenameList)
        s += line + QStringLiteral("\r\n");
    return s;
}

void TkxTB::SetFilenameListText(const QString &AText)
{
    SetFilenameList(SplitLines(AText));
}

void TkxTB::SetFilenameList(const QStringList &AList)
{
    fFileNameListOld = fFilenameList;
    fFilenameList = AList;
    FilenameListChanged();
}

void TkxTB::AddFilename(const QString &fn)
{
    QStringList l = fFilenameList;
    l.append(fn);
    SetFilenameList(l);
}

void TkxTB::ClearFilenameList()
{
    SetFilenameList(QStringList());
}

void TkxTB::FilenameListChanged()
{
    TBusyGuard busy(*this);
    // The loaded persons follow the list line by line. A person already loaded
    // from the same name is kept instead of being read again, so appending names
    // adds only the new persons and removing a line removes its person.
    std::vector<std::unique_ptr<TkxTBPerson>> old = std::move(persons[0]);
    persons[0].clear();
    for (const QString &fn : fFilenameList) {
        if (persons[0].size() >= size_t(MaxLoadedPersons))
            break;
        auto it = std::find_if(old.begin(), old.end(),
                               [&](const std::unique_ptr<TkxTBPerson> &P) { return P && P->FileName == fn; });
        if (it != old.end())
            persons[0].push_back(std::move(*it));
        else
            AddPersonInternal(fn);
    }
    // Text persons point into the loaded list by index; they are rebuilt below.
    persons[1].clear();
    CalcZorder.clear();
    ReCalc(true, true);
}

// ============================================================================
// Properties
// ============================================================================

void TkxTB::SetTeamScale(float AValue)
{
    fTeamScale = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamHSpace(float AValue)
{
    fTeamHSpace = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamVSpace(float AValue)
{
    fTeamVSpace = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamTilt(float AValue)
{
    fTeamTilt = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamHSpacing(TTeamHSpacing AValue)
{
    fTeamHSpacing = AValue;
    ReCalc(true, false);
}

void TkxTB::SetTeamHAlignment(TTeamHAlignment AValue)
{
    fTeamHAlignment = AValue;
    ReCalc(true, true);
}

void TkxTB::SetTeamZOrder(TTeamZorder AValue)
{
    fTeamZOrder = AValue;
    ReCalc(true, true);
}

void TkxTB::SetPerspectiveStrength(float AValue)
{
    fPerspectiveStrength = AValue;
    ReCalc(true, false);
}

void TkxTB::SetPerspectiveSpread(float AValue)
{
    fPerspectiveSpread = AValue;
    ReCalc(true, false);
}

void TkxTB::SetAutoSpaceH(bool AValue)
{
    fAutoSpaceH = AValue;
    ReCalc(true, true);
}

void TkxTB::SetAutoSpaceV(bool AValue)
{
    fAutoSpaceV = AValue;
    ReCalc(true, true);
}

void TkxTB::SetAutoScale(bool AValue)
{
    fAutoScale = AValue;
    ReCalc(true, false);
}

void TkxTB::SetPresetsAutoActive(bool AValue)
{
    fPresetsAutoActive = AValue;
    ReCalc(true, true);
}

void TkxTB::SetPreset_Active(int AValue)
{
    fPreset_Active = AValue;
    ReCalc(true, true);
}

void TkxTB::SetPreset_N(int AValue)
{
    fPreset_N = AValue;
    ReCalc(true, true);
}

void TkxTB::SetTextModeText(const QString &AValue)
{
    fTextModeText = AValue;
    ReCalc(true, true);
}

void TkxTB::SetIsLoadingValues(bool AValue)
{
    fIsLoadingValues = AValue;
    if (!AValue)
        ReCalc(true, true);
}

void TkxTB::SetTeamMode(TTeamMode AValue)
{
    if (persons[0].empty())
        return;
    fTeamMode = AValue;
    if (AValue == TTeamMode::Text) {
        fAutoScale = false;
        if (fTeamScale > 0.2f)
            fTeamScale = 0.1f;
        fPerspectiveStrength = 1;
        fPerspectiveSpread = 1;
        fPresetsAutoActive = false;
        TeamPAIndex = 1;
    } else {
        TeamPAIndex = 0;
    }
    if (fIsLoadingValues)
        return;
    TBusyGuard busy(*this);
    FetchParentSizes();
    CalcLayout(true, true);
    DoAutoSpace(true, true);
    RequestRepaint();
}

// ============================================================================
// Formation presets
// ============================================================================

void TkxTB::InitializePresets()
{
    Presets = QStringList{
        QStringLiteral("Alternating 1 : n : [r-1, r+1]"),
        QStringLiteral("Alternating 2 : n : [r+1, r-1]"),
        QStringLiteral("Alternating 3 : n : [r-1, r-1,r+1,r+1]"),
        QStringLiteral("Even : n : [r+0]"),
        QStringLiteral("Pyramid Top: 1 : ![r+1]"),
        QStringLiteral("Pyramid Bottom: n : [r-1]"),
        QStringLiteral("Pyramid Reversed: 1 : [r+1]"),
        QStringLiteral("Delta Top: 1 : ![r+0, r+1]"),
        QStringLiteral("Delta Bottom: n : [r-1, r-0]"),
        QStringLiteral("V-Formation : V"),
        QString(QChar(0x039B)) + QStringLiteral("-Formation : ") + QChar(0x039B),
        QStringLiteral("Ribbon 1 : [{100001},{10001},{1001},{101},{1},{101},{1001},{10001}]"),
        QStringLiteral("Ribbon 2 : [{1000001},{100001},{10001},{1001},{101},{1},{101},{1001},{10001},"
                       "{100001},{1000001}]"),
        QStringLiteral("Crowd : n : [r+1,r+3,r+1]"),
        QStringLiteral("Test 1 : [{10001},{01010},{0},{0},{10101},{10101},,{10101},{10101},{10101},{10101},"
                       "{10101},{10101},{10101},{10101},{10101},{10101},{10101},{10101}]"),
        QStringLiteral("Test 2: n : [r+0,r+1,r+2,r+1]"),
        QStringLiteral("Test 3: n : [r+1,r+2,r+1]"),
    };

    static const char *const CFixed[26] = {
        "Auto : 0 : [0]",         "Auto : 1",           "Auto : 2",           "Auto : 3",
        "Auto : 4",               "Auto : 3 : [2]",     "Auto : 3 : [2,1]",   "Auto : 4 : [3]",
        "Auto : 3 : [2,3]",       "Auto : 5 : [4]",     "Auto : 3 : [4,3]",   "Auto : 4 : [3,4]",
        "Auto : 5 : [4,3]",       "Auto : 4 : [3,4,2]", "Auto : 5 : [4,5]",   "Auto : 6 : [5,4]",
        "Auto : 5 : [4,3,4]",     "Auto : 6 : [5,4,2]", "Auto : 6 : [5,4,3]", "Auto : 5 : [4,3,4,3]",
        "Auto : 6 : [5,6,3]",     "Auto : 5 : [4,5,4,3]", "Auto : 6 : [5,6,5]", "Auto : 5 : [4,5,4,5]",
        "Auto : 6 : [5,6,5,2]",   "Auto : 6 : [5,6,5,3]",
    };
    PresetsAuto.clear();
    for (const char *s : CFixed)
        PresetsAuto.append(QString::fromLatin1(s));
    auto addRange = [this](int AFrom, int ATo, int AFirstRow) {
        for (int i = AFrom; i <= ATo; ++i)
            PresetsAuto.append(QStringLiteral("Auto : %1 : [r-1,r+1]").arg(AFirstRow));
    };
    addRange(26, 28, 6);
    addRange(29, 33, 7);
    addRange(34, 38, 8);
    addRange(39, 46, 9);
    for (int i = 47; i <= 251; ++i)
        PresetsAuto.append(QStringLiteral("Auto : %1 : [r-1,r+1]").arg(i / 9 + 4));

    fPreset_Active = 0;
    PresetNames.clear();
    for (const QString &p : Presets) {
        const qsizetype c = p.indexOf(u':');
        PresetNames.append(c < 0 ? QString() : p.left(c));
    }
}

void TkxTB::LoadPreset()
{
    const bool textMode = fTeamMode == TTeamMode::Text;
    fRowPersonEnd.clear();
    if (persons[0].empty()) {
        // Nothing to show: no formation and, in Text mode, no text persons.
        fPresetRowData = QStringList{QString()};
        fPresetRowDataRow = 0;
        if (textMode)
            persons[1].clear();
        return;
    }
    fPresetRowData = QStringList{QString()};
    fPresetRowDataRow = 0;
    fPresetParseError = false;

    QString preset;
    if (textMode) {
        const QString ps = TrimBlanks(ParseTextPreset(TrimBlanks(fTextModeText)));
        MapPersonsForText(ps);
        preset = ps;
    }
    fPresetRowDataLeft = GetPersonCount();
    if (fPresetRowDataLeft == 0)
        return;
    if (!textMode) {
        const int count = GetPersonCount();
        if (fPresetsAutoActive) {
            preset = TrimBlanks(Presets.value(0));
            if (count <= PresetsAuto.size() - 1)
                preset = TrimBlanks(PresetsAuto.value(std::min(count, 100)));
        } else {
            const int k = std::clamp(fPreset_Active, 0, int(Presets.size()) - 1);
            preset = TrimBlanks(Presets.value(k));
        }
    }
    for (QChar &c : preset) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    if (!textMode)
        preset.replace(u'n', QString::number(fPreset_N));
    preset.remove(u' ');

    QStringList parts = preset.split(u':');
    for (QString &part : parts)
        part = TrimBlanks(part.remove(u' '));
    if (parts.size() < 2) {
        fPresetParseError = true;
        return;
    }
    fParseDepth = 0;
    ParsePresets(parts.at(1));
    if (parts.size() > 2)
        ParsePresets(parts.at(2));
    IndexRowEnds();
    fRCLastLoadedPreset = fPreset_Active;
}

void TkxTB::IndexRowEnds()
{
    fRowPersonEnd.assign(size_t(fPresetRowDataRow) + 1, 0);
    for (int j = 1; j <= fPresetRowDataRow && j < fPresetRowData.size(); ++j) {
        const QString &row = fPresetRowData.at(j);
        qsizetype e = row.size();
        while (e > 0 && row.at(e - 1) == u'0')
            --e;
        fRowPersonEnd[size_t(j)] = int(e);
    }
}

void TkxTB::OpenRow()
{
    ++fPresetRowDataRow;
    while (fPresetRowData.size() <= fPresetRowDataRow)
        fPresetRowData.append(QString());
    fPresetRowData[fPresetRowDataRow].clear();
}

void TkxTB::ParsePresets(const QString &pps)
{
    if (fParseDepth == 0)
        fRowPersonEnd.clear(); // rows change: the layout scans them in full until indexed
    // Presets are short and flat; a nesting this deep can only be a malformed text.
    if (fParseDepth > 256) {
        fPresetParseError = true;
        return;
    }
    struct TDepth
    {
        int &D;
        explicit TDepth(int &AD) : D(AD) { ++D; }
        ~TDepth() { --D; }
    } depth(fParseDepth);

    if (pps.isEmpty()) {
        fPresetParseError = true;
        return;
    }
    // Rows beyond the row store cannot be laid out.
    const bool roomForRow = fPresetRowDataRow + 1 < RowCapacity;
    const QChar c0 = pps.at(0);

    if (c0 == u'{') {
        if (!pps.contains(u'}')) {
            fPresetParseError = true;
            return;
        }
        const QStringList pieces = pps.split(u',');
        if (pieces.size() >= 2) {
            for (const QString &piece : pieces)
                ParsePresets(piece);
            return;
        }
        if (fPresetRowDataLeft > 0) {
            if (!roomForRow) {
                fPresetParseError = true;
                return;
            }
            OpenRow();
            QString &row = fPresetRowData[fPresetRowDataRow];
            const QString cells = pps.mid(1, pps.indexOf(u'}') - 1);
            for (QChar c : cells) {
                if (fPresetRowDataLeft > 0) {
                    row.append(c);
                    if (c != u'0')
                        --fPresetRowDataLeft;
                } else if (c == u'0') {
                    row.append(c);
                }
            }
        }
        return;
    }

    bool isInt = false;
    const int k = pps.toInt(&isInt, 10);
    if (isInt && fPresetRowDataLeft > 0) {
        if (k < 1) {
            fPresetParseError = true;
            return;
        }
        if (!roomForRow) {
            fPresetParseError = true;
            return;
        }
        OpenRow();
        const int take = std::min(k, fPresetRowDataLeft);
        fPresetRowData[fPresetRowDataRow].append(QString(take, u'1'));
        fPresetRowDataLeft -= take;
        return;
    }

    if (c0 == u'[') {
        const qsizetype close = pps.indexOf(u']');
        if (close < 0) {
            fPresetParseError = true;
            return;
        }
        const QStringList pieces = pps.mid(1, close - 1).split(u',');
        // The group repeats until everybody stands; a round that places nobody
        // would place nobody the next time either.
        while (true) {
            const int before = fPresetRowDataLeft;
            for (const QString &piece : pieces)
                ParsePresets(piece);
            if (fPresetRowDataLeft <= 0 || fPresetRowDataLeft == before)
                break;
        }
        return;
    }

    if (c0 == u'r') {
        bool ok = false;
        const int d = pps.mid(1).toInt(&ok, 10);
        if (ok && fPresetRowDataLeft > 0) {
            qint64 m = qint64(CountPSRow(fPresetRowDataRow)) + d;
            m = std::clamp<qint64>(m, 1, INT_MAX);
            ParsePresets(QString::number(m));
        }
        return;
    }

    if (c0 == u'v') {
        const int h = fPresetRowDataLeft / 2;
        QString t = QStringLiteral("{101}");
        for (int j = 2; j <= h + 1; ++j)
            t += QStringLiteral(",{1") + QString(j, u'0') + QStringLiteral("1}");
        ParsePresets(t);
        return;
    }

    if (c0 == QChar(0x039B) || c0 == QChar(0x028C)) {
        int kk = (std::max(fPresetRowDataLeft, 0) + 1) / 2;
        QString t;
        while (kk > 1) {
            t += QStringLiteral("{1") + QString(kk, u'0') + QStringLiteral("1},");
            --kk;
        }
        t += QStringLiteral("{101}");
        ParsePresets(t);
        return;
    }

    if (c0 == u'!') {
        ParsePresets(pps.mid(1));
        std::reverse(fPresetRowData.begin() + 1, fPresetRowData.begin() + 1 + fPresetRowDataRow);
        return;
    }

    fPresetParseError = true;
}

int TkxTB::CountPSRow(int rn) const
{
    if (rn < 1 || rn > fPresetRowDataRow || rn >= fPresetRowData.size())
        return 0;
    const QString &row = fPresetRowData.at(rn);
    return int(row.size() - row.count(u'0'));
}

// ============================================================================
// Text formations
// ============================================================================

QString TkxTB::ParseTextPreset(const QString &teamtext)
{
    const QString t = TrimBlanks(teamtext);
    QString R[7];
    int k = 0;
    for (qsizetype p = 0; p < t.size(); ++p) {
        const ushort code = t.at(p).unicode();
        // Characters without a glyph stand as spaces.
        const bool hasGlyph = code >= 32 && code <= 126;
        const quint8 *glyph = CGlyphs[hasGlyph ? code - 32 : 0];
        if (hasGlyph && code != ' ')
            ++k;
        const QChar mark = k >= 1 && k <= CLetterMarks.size() ? CLetterMarks.at(k - 1) : QChar();
        for (int r = 0; r < 7; ++r) {
            fTextModePersonPerLetter = true;
            for (int col = 0; col < 5; ++col) {
                if ((glyph[r] >> (4 - col)) & 1) {
                    if (!mark.isNull())
                        R[r].append(mark);
                } else {
                    R[r].append(u'0');
                }
            }
            if (p != t.size() - 1)
                R[r].append(u'0');
        }
    }
    QString s = QStringLiteral("TXT : [");
    for (int r = 6; r >= 0; --r) {
        s += u'{' + R[r] + u'}';
        if (r > 0)
            s += u',';
    }
    s += u']';
    return s;
}

void TkxTB::MapPersonsForText(const QString &ps)
{
    QString s = ps;
    const qsizetype b = s.indexOf(u'[');
    if (b >= 0)
        s = s.mid(b + 1);
    for (QChar c : {QChar(u' '), QChar(u'['), QChar(u']'), QChar(u'{'), QChar(u'}'), QChar(u','), QChar(u'0')})
        s.remove(c);
    persons[1].clear();
    const int N = int(persons[0].size());
    // Without a loaded person there is nobody to show in the letters.
    if (N == 0)
        return;
    const qsizetype m = s.size();
    persons[1].reserve(size_t(m));
    for (qsizetype i = 1; i <= m; ++i) {
        TkxTBPerson *P = AddPerson(1);
        const int idx = int(i % N);
        const TkxTBPerson &src = *persons[0][size_t(idx)];
        P->fCroppedRectOriginal = src.fCroppedRectOriginal;
        P->fCroppedRectLoRes = src.fCroppedRectLoRes;
        P->position = src.position;
        P->ResizedRatio = src.ResizedRatio;
        P->orgbmheight = src.orgbmheight;
        P->orgbmwidth = src.orgbmwidth;
        P->textpersonindex = idx;
    }
}

// ============================================================================
// Arrangement
// ============================================================================

bool TkxTB::LayoutDomainValid() const
{
    return fDocumentWidth > 0 && fDocumentHeight > 0 && Finite(fDocumentWidth) && Finite(fDocumentHeight);
}

void TkxTB::ReCalc(bool DoCalcZOrder, bool ForceRecalc)
{
    if (fIsLoadingValues)
        return;
    TBusyGuard busy(*this);
    FetchParentSizes();
    DoAutoScale(fAutoScale);
    CalcLayout(DoCalcZOrder, ForceRecalc);
    DoAutoSpace(fAutoSpaceH, fAutoSpaceV);
    RequestRepaint();
}

void TkxTB::DoAutoScale(bool DoAS)
{
    if (!DoAS)
        return;
    const int N = GetPersonCount();
    if (N == 0)
        return;
    if (N <= 12)
        fTeamScale = 0.75f;
    else if (N <= 19)
        fTeamScale = 0.65f;
    else if (N <= 33)
        fTeamScale = 0.55f;
    else if (N <= 52)
        fTeamScale = 0.5f;
    else if (N <= 63)
        fTeamScale = 0.45f;
    else if (N <= 78)
        fTeamScale = 0.4f;
    else
        fTeamScale = std::max(30.0f / float(N), 0.1f);
}

void TkxTB::CalcLayout(bool DoCalcZOrder, bool ForceRecalc)
{
    if (fIsLoadingValues)
        return;
    if (TeamPAIndex == 0 && persons[0].empty())
        return;
    // A page of size 0 has no ratio; the persons keep their places until it has one.
    if (!LayoutDomainValid())
        return;
    TBusyGuard busy(*this);
    const bool textMode = TeamPAIndex == 1;

    bool prepare = ForceRecalc;
    if (!prepare && DoCalcZOrder) {
        const auto &list = persons[TeamPAIndex];
        prepare = list.size() < 2 || int(list.size()) != fRCLastNumPersons
                  || fDocumentWidth != fRCLastDocumentWidth || fDocumentHeight != fRCLastDocumentHeight
                  || fHiRes != fRCLastHiRes || fTeamMode != fLastTeamMode;
    }

    if (prepare) {
        if (textMode)
            LoadPreset();
        for (const auto &P : persons[TeamPAIndex]) {
            // The height of the picture that is drawn for the person: a text person
            // shows a loaded person's picture at the current resolution.
            int h = P->bm().height();
            if (textMode) {
                const TkxTBPerson *src = PersonOfList(0, P->textpersonindex);
                h = src ? src->bm().height() : P->orgbmheight;
            }
            const float k = h > 0 ? 1.0f / float(h) : 0.0f;
            if (fNormalizeSize || P->ResizedRatio <= 0) {
                P->NormalizedScale = k;
                P->LayerPaintScale = fDocumentHeight * k;
            } else {
                P->NormalizedScale = k / P->ResizedRatio;
                P->LayerPaintScale = fDocumentHeight * k / P->ResizedRatio;
            }
        }
        if (!textMode)
            LoadPreset();
        // Remembered only with a preparation: the state describes what the scales and
        // the formation were made for, so a page change seen by a pass without
        // preparation still prepares at the next chance.
        fRCLastNumPersons = int(persons[TeamPAIndex].size());
        fRCLastDocumentWidth = fDocumentWidth;
        fRCLastDocumentHeight = fDocumentHeight;
        fRCLastHiRes = fHiRes;
        fLastTeamMode = fTeamMode;
    }

    const auto &list = persons[TeamPAIndex];
    const int count = int(list.size());

    float wmax = 0;
    for (const auto &P : list)
        wmax = std::max(wmax, float(P->CroppedRect().Width()) * P->NormalizedScale);

    const int rows = std::max(0, std::min({fPresetRowDataRow, RowCapacity - 1, int(fPresetRowData.size()) - 1}));
    fRowStart.assign(size_t(rows) + 1, 0);
    fRowCount.assign(size_t(rows) + 1, 0);

    // Rows, front row first.
    const float S = fPerspectiveStrength;
    const bool equal = fTeamHSpacing == TTeamHSpacing::Equal;
    float y = 0;
    int p = 0;
    int cmax = 0;
    for (int j = 1; j <= rows; ++j) {
        const float f = std::pow(S, float(j - 1));
        const float sc = fTeamScale * f;
        const float dv = fTeamVSpace * f;
        const float g = fTeamHSpace / 10.0f - (1.0f - (fPerspectiveSpread + 0.02f)) * (1.0f - f);
        const float cw = wmax * sc;
        fRows[size_t(j)].maxpersonwidth = cw;
        fRows[size_t(j)].RowHSpace = g;
        float x = cw / 2.0f;
        const QString &cells = fPresetRowData.at(j);
        fRowStart[size_t(j)] = p;
        // Empty cells after the last person only move x, which nobody reads any more;
        // a long text formation has thousands of them in every row.
        const qsizetype end = size_t(j) < fRowPersonEnd.size()
                                  ? std::min<qsizetype>(fRowPersonEnd[size_t(j)], cells.size())
                                  : cells.size();
        for (qsizetype ci = 0; ci < end; ++ci) {
            const QChar c = cells.at(ci);
            if (c == u'0') {
                x += g + cw;
                continue;
            }
            if (p >= count)
                break;
            TkxTBPerson &P = *list[size_t(p)];
            P.Scale = sc;
            const float w = float(P.CroppedRect().Width()) * P.NormalizedScale * sc;
            if (equal) {
                P.position.x = x - w / 2.0f;
                x += g + cw;
            } else {
                P.position.x = x - cw / 2.0f;
                x += g + w;
            }
            P.position.y = y;
            P.row = j;
            ++fRowCount[size_t(j)];
            ++p;
        }
        y += dv / 10.0f;
        cmax = std::max(cmax, int(cells.size()));
    }
    fPlacedCount = p;

    // Horizontal alignment.
    const float ratio = fDocumentWidth / fDocumentHeight;
    const float cw1 = rows >= 1 ? fRows[1].maxpersonwidth : 0;
    const float g1 = rows >= 1 ? fRows[1].RowHSpace : 0;
    for (int j = 1; j <= rows; ++j) {
        const float cwj = fRows[size_t(j)].maxpersonwidth;
        const float gj = fRows[size_t(j)].RowHSpace;
        const float c = float(fPresetRowData.at(j).size());
        const float n = float(fRowCount[size_t(j)]);
        const bool odd = (j % 2) == 1;
        float d = 0;
        switch (fTeamHAlignment) {
        case TTeamHAlignment::Left:
            d = odd ? (ratio - (cw1 * float(cmax) + g1 * float(cmax - 1))) / 2.0f
                    : (ratio - (cw1 * float(cmax - 1) + gj * float(cmax - 2))) / 2.0f;
            break;
        case TTeamHAlignment::Center:
            d = (ratio - (cwj * c + gj * (c - 1.0f))) / 2.0f;
            break;
        case TTeamHAlignment::Right:
            d = odd ? ratio - (cwj * n + gj * (n - 1.0f)) : ratio - (cwj * (n + 0.5f) + gj * (n - 0.5f));
            break;
        }
        const int from = fRowStart[size_t(j)];
        for (int i = from; i < from + fRowCount[size_t(j)]; ++i)
            list[size_t(i)]->position.x += d;
    }

    // Tilt, then lift the team so that the lower end of the front row is at 0.
    const float t = fTeamTilt;
    if (t != 0 && p > 0) {
        for (int j = 1; j <= rows; ++j) {
            const int from = fRowStart[size_t(j)];
            const int n = fRowCount[size_t(j)];
            if (n == 0)
                continue;
            TkxTBPerson &first = *list[size_t(from)];
            TkxTBPerson &last = *list[size_t(from + n - 1)];
            const float firstBefore = first.position.y;
            const float lastBefore = last.position.y;
            for (int i = from; i < from + n; ++i)
                list[size_t(i)]->position.y += t * list[size_t(i)]->position.x;
            const float tl = firstBefore - first.position.y;
            const float tr = lastBefore - last.position.y;
            for (int i = from; i < from + n; ++i) {
                list[size_t(i)]->fTiltLeft = tl;
                list[size_t(i)]->fTiltRight = tr;
            }
        }
        const TkxTBPerson &P0 = *list[0];
        const float lift = t > 0 ? P0.fTiltLeft : P0.fTiltRight;
        for (int i = 0; i < p; ++i)
            list[size_t(i)]->position.y += lift;
    }

    // Stacking order: back rows first; within a row by the chosen pattern. Persons
    // the formation has no place for are not drawn.
    if (DoCalcZOrder) {
        for (int i = p; i < count; ++i)
            list[size_t(i)]->Zorder = 0;
        int z = 0;
        for (int j = rows; j >= 1; --j) {
            const int from = fRowStart[size_t(j)];
            const int n = fRowCount[size_t(j)];
            int m = 0;
            int deferred = 0;
            for (int i = from; i < from + n; ++i) {
                TkxTBPerson &P = *list[size_t(i)];
                ++m;
                switch (fTeamZOrder) {
                case TTeamZorder::Alternating:
                    if (m % 2 == 1) {
                        ++z;
                        P.Zorder = z;
                    } else {
                        ++deferred;
                        P.Zorder = z + (n + 1) / 2;
                    }
                    break;
                case TTeamZorder::RowLeft:
                    ++z;
                    P.Zorder = z;
                    break;
                case TTeamZorder::RowRight:
                    ++deferred;
                    P.Zorder = z + (n - m) + 1;
                    break;
                case TTeamZorder::Mirrored:
                    if (m <= n / 2) {
                        ++z;
                        P.Zorder = z;
                    } else {
                        ++deferred;
                        P.Zorder = z + (n - m) + 1;
                    }
                    break;
                }
            }
            z += deferred;
        }
        CalcZorder.assign(size_t(count) + 1, -1);
        for (int i = 0; i < count; ++i) {
            const int zo = list[size_t(i)]->Zorder;
            if (zo >= 1 && zo <= z)
                CalcZorder[size_t(zo)] = i;
        }
    }
}

void TkxTB::DoAutoSpace(bool DoH, bool DoV)
{
    fAutoSpaceIterations = 0;
    const auto &list = persons[TeamPAIndex];
    if (list.empty())
        return;
    // While a layout is read the positions are not computed; a search now would
    // overwrite the spacing read from the text with values fitted to nothing.
    if (fIsLoadingValues || !LayoutDomainValid())
        return;
    TBusyGuard busy(*this);
    if (fPlacedCount <= 0) {
        CalcLayout(false, false);
        return;
    }
    const float ratio = fDocumentWidth / fDocumentHeight;
    // The vertical measure needs the layer's shape; a layer without a size yet has none.
    const bool layerKnown = fLayerWidth > 0 && fLayerHeight > 0 && Finite(fLayerWidth) && Finite(fLayerHeight);
    if (!layerKnown)
        DoV = false;
    const float hv = layerKnown ? (fLayerWidth / fLayerHeight) / fDocumentWidth : 0.0f;

    float step = 0.25f;
    float prevExtent = 2147483648.0f;
    int i = 0;
    bool changed = false;
    do {
        ++i;
        step = std::max(step * 0.9125f, 0.001f);
        changed = false;
        float minX = FLT_MAX, minY = FLT_MAX;
        float maxX = FLT_MIN, maxY = FLT_MIN;
        const int placed = std::min(fPlacedCount, int(list.size()));
        for (int k = 0; k < placed; ++k) {
            const TkxTBPerson &P = *list[size_t(k)];
            const TkxTBRect cr = P.CroppedRect();
            const float left = P.position.x / ratio;
            const float right = (P.position.x + float(cr.Width()) * P.NormalizedScale * fTeamScale) / ratio;
            const float bottom = P.position.y;
            const float top = P.position.y + hv * float(cr.Height()) * P.Scale * P.LayerPaintScale;
            minX = std::min(minX, left);
            maxX = std::max(maxX, right);
            minY = std::min(minY, bottom);
            maxY = std::max(maxY, top);
        }
        if (DoH) {
            if (maxX - minX > 1) {
                fTeamHSpace = i == 1 ? 0.0f : fTeamHSpace - step;
                changed = true;
            } else if (minX > 0.01f || maxX < 0.99f) {
                fTeamHSpace = i == 1 ? 0.0f : fTeamHSpace + step;
                changed = true;
            }
        }
        if (DoV) {
            const float extent = maxY - minY;
            if (extent > 1) {
                fTeamVSpace = i == 1 ? 0.0f : fTeamVSpace - step;
                if (prevExtent >= extent && i >= 2 && fTeamVSpace < 0) {
                    fTeamVSpace = 0;
                    changed = false;
                } else {
                    changed = true;
                }
            } else if (minY > 0.01f || maxY < 0.99f) {
                fTeamVSpace = i == 1 ? 0.0f : fTeamVSpace + step;
                changed = true;
            }
            prevExtent = extent;
        }
        CalcLayout(false, false);
    } while (changed && i < 5001);
    fAutoSpaceIterations = i;
}
