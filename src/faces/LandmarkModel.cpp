#include "faces/LandmarkModel.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <vector>

#include <dlib/image_processing/shape_predictor.h>

#include "global/Errors.h"

namespace TuLandmarkModel {

namespace {

struct EBadModel
{
};

// dlib's serialization: an integer is a control byte (the count of bytes that follow,
// 0x80 for a negative number) and that many bytes, least significant first; a floating
// point number is its mantissa and its binary exponent as two such integers; a vector
// is its length and its items; a matrix is minus its rows, minus its columns and its
// items row by row.
class TReader
{
public:
    TReader(const uchar *AData, qint64 ASize) : FPos(AData), FEnd(AData + ASize)
    {
        for (int e = CMinExponent; e <= CMaxExponent; ++e)
            FPowers[e - CMinExponent] = std::ldexp(1.0, e);
    }

    quint64 Unsigned()
    {
        const int size = Byte();
        if (size == 0 || size > 8)
            throw EBadModel();
        return Bytes(size);
    }

    qint64 Signed()
    {
        const int control = Byte();
        const int size = control & 0x0F;
        if (size == 0 || size > 8)
            throw EBadModel();
        const quint64 magnitude = Bytes(size);
        if (magnitude > quint64(std::numeric_limits<qint64>::max()))
            throw EBadModel();
        return control & 0x80 ? -qint64(magnitude) : qint64(magnitude);
    }

    float Float()
    {
        // dlib's older text form of numbers has bits in 0x70 set; that form is not read.
        if (FPos >= FEnd || (*FPos & 0x70) != 0)
            throw EBadModel();
        const qint64 mantissa = Signed();
        const qint64 exponent = Signed();
        if (exponent >= 32000 || exponent < -32768) // infinities and NaN
            throw EBadModel();
        // A mantissa of a float has 24 bits: its product with a power of two is exact in
        // double precision, as ldexp would give it, at a fraction of the cost.
        if (exponent >= CMinExponent && exponent <= CMaxExponent && std::abs(mantissa) < (qint64(1) << 53))
            return float(double(mantissa) * FPowers[exponent - CMinExponent]);
        return float(std::ldexp(double(mantissa), int(exponent)));
    }

    // A length that the rest of the file can hold (every item takes a byte at least).
    size_t Count()
    {
        const quint64 n = Unsigned();
        if (n > quint64(FEnd - FPos))
            throw EBadModel();
        return size_t(n);
    }

    dlib::matrix<float, 0, 1> Column()
    {
        const qint64 rows = std::abs(Signed()), cols = std::abs(Signed());
        if (cols != 1 || rows > FEnd - FPos)
            throw EBadModel();
        dlib::matrix<float, 0, 1> m(rows);
        for (qint64 r = 0; r < rows; ++r)
            m(r) = Float();
        return m;
    }

private:
    int Byte()
    {
        if (FPos >= FEnd)
            throw EBadModel();
        return *FPos++;
    }

    quint64 Bytes(int ACount)
    {
        if (FEnd - FPos < ACount)
            throw EBadModel();
        quint64 v = 0;
        for (int i = ACount - 1; i >= 0; --i)
            v = (v << 8) | FPos[i];
        FPos += ACount;
        return v;
    }

    static constexpr int CMinExponent = -200, CMaxExponent = 200;
    const uchar *FPos;
    const uchar *FEnd;
    double FPowers[CMaxExponent - CMinExponent + 1];
};

bool IsPowerOfTwo(size_t A)
{
    return A != 0 && (A & (A - 1)) == 0;
}

std::unique_ptr<dlib::shape_predictor> Read(TReader &AReader)
{
    if (AReader.Signed() != 1)
        throw EBadModel();
    const dlib::matrix<float, 0, 1> initial = AReader.Column();
    const size_t values = size_t(initial.size());
    if (values == 0 || values % 2 != 0)
        throw EBadModel();

    std::vector<std::vector<dlib::impl::regression_tree>> forests(AReader.Count());
    for (auto &forest : forests) {
        forest.resize(AReader.Count());
        for (auto &tree : forest) {
            tree.splits.resize(AReader.Count());
            for (auto &split : tree.splits) {
                split.idx1 = AReader.Unsigned();
                split.idx2 = AReader.Unsigned();
                split.thresh = AReader.Float();
            }
            tree.leaf_values.resize(AReader.Count());
            if (!IsPowerOfTwo(tree.leaf_values.size()) || tree.leaf_values.size() != tree.splits.size() + 1)
                throw EBadModel();
            for (auto &leaf : tree.leaf_values) {
                leaf = AReader.Column();
                if (size_t(leaf.size()) != values)
                    throw EBadModel();
            }
        }
    }

    std::vector<std::vector<unsigned long>> anchors(AReader.Count());
    for (auto &cascade : anchors) {
        cascade.resize(AReader.Count());
        for (auto &a : cascade) {
            a = AReader.Unsigned();
            if (a >= values / 2)
                throw EBadModel();
        }
    }

    // The file keeps each feature pixel as an offset from its nearest landmark of the
    // mean shape; dlib's public constructor takes the pixels themselves and finds the
    // same anchors again.
    if (AReader.Count() != forests.size() || anchors.size() != forests.size())
        throw EBadModel();
    std::vector<std::vector<dlib::vector<float, 2>>> pixels(forests.size());
    for (size_t c = 0; c < pixels.size(); ++c) {
        pixels[c].resize(AReader.Count());
        if (pixels[c].size() != anchors[c].size())
            throw EBadModel();
        for (size_t i = 0; i < pixels[c].size(); ++i) {
            const float dx = AReader.Float();
            const float dy = AReader.Float();
            const unsigned long a = anchors[c][i];
            pixels[c][i] = dlib::vector<float, 2>(initial(2 * a) + dx, initial(2 * a + 1) + dy);
        }
        for (const auto &tree : forests[c])
            for (const auto &split : tree.splits)
                if (split.idx1 >= pixels[c].size() || split.idx2 >= pixels[c].size())
                    throw EBadModel();
    }
    return std::make_unique<dlib::shape_predictor>(initial, forests, pixels);
}

} // namespace

std::unique_ptr<dlib::shape_predictor> Load(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot open the face landmark model \"%1\": %2").arg(AFilename, file.errorString()));
    const qint64 size = file.size();
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray copy;
    if (!data && size > 0) {
        copy = file.readAll();
        data = reinterpret_cast<const uchar *>(copy.constData());
    }
    try {
        TReader reader(data, data ? size : 0);
        return Read(reader);
    } catch (const EBadModel &) {
        throw EKvError(QStringLiteral("\"%1\" is not a face landmark model").arg(AFilename));
    }
}

} // namespace TuLandmarkModel
