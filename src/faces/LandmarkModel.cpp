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

    size_t Left() const { return size_t(FEnd - FPos); }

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

// The file's contents, checked: the trees of each cascade level in a few flat arrays.
struct TModel
{
    dlib::matrix<float, 0, 1> Initial;
    std::vector<TLandmarkPredictor::TLevel> Levels;
    // Per level, the feature pixels in the mean shape's coordinates.
    std::vector<std::vector<dlib::vector<float, 2>>> Pixels;
};

TModel Read(TReader &AReader)
{
    if (AReader.Signed() != 1)
        throw EBadModel();
    TModel model;
    model.Initial = AReader.Column();
    const size_t values = size_t(model.Initial.size());
    if (values == 0 || values % 2 != 0)
        throw EBadModel();

    model.Levels.resize(AReader.Count());
    for (TLandmarkPredictor::TLevel &level : model.Levels) {
        const size_t trees = AReader.Count();
        level.TreeSplits.reserve(trees + 1);
        level.TreeSplits.push_back(0);
        for (size_t t = 0; t < trees; ++t) {
            const size_t splits = AReader.Count();
            for (size_t i = 0; i < splits; ++i) {
                TLandmarkPredictor::TSplit split;
                const quint64 idx1 = AReader.Unsigned();
                const quint64 idx2 = AReader.Unsigned();
                if (idx1 > std::numeric_limits<quint32>::max() || idx2 > std::numeric_limits<quint32>::max())
                    throw EBadModel();
                split.Idx1 = quint32(idx1);
                split.Idx2 = quint32(idx2);
                split.Thresh = AReader.Float();
                level.Splits.push_back(split);
            }
            level.TreeSplits.push_back(level.Splits.size());
            const size_t leaves = AReader.Count();
            if (!IsPowerOfTwo(leaves) || leaves != splits + 1)
                throw EBadModel();
            // The trees of a level are alike: the first tells the room for all (as far
            // as the rest of the file can hold them).
            if (t == 0 && leaves * values <= AReader.Left() / trees)
                level.Leaves.reserve(trees * leaves * values);
            for (size_t l = 0; l < leaves; ++l) {
                const dlib::matrix<float, 0, 1> leaf = AReader.Column();
                if (size_t(leaf.size()) != values)
                    throw EBadModel();
                level.Leaves.insert(level.Leaves.end(), leaf.begin(), leaf.end());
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
    if (AReader.Count() != model.Levels.size() || anchors.size() != model.Levels.size())
        throw EBadModel();
    model.Pixels.resize(model.Levels.size());
    for (size_t c = 0; c < model.Pixels.size(); ++c) {
        std::vector<dlib::vector<float, 2>> &pixels = model.Pixels[c];
        pixels.resize(AReader.Count());
        if (pixels.size() != anchors[c].size())
            throw EBadModel();
        for (size_t i = 0; i < pixels.size(); ++i) {
            const float dx = AReader.Float();
            const float dy = AReader.Float();
            const unsigned long a = anchors[c][i];
            pixels[i] = dlib::vector<float, 2>(model.Initial(2 * a) + dx, model.Initial(2 * a + 1) + dy);
        }
        for (const TLandmarkPredictor::TSplit &split : model.Levels[c].Splits)
            if (split.Idx1 >= pixels.size() || split.Idx2 >= pixels.size())
                throw EBadModel();
    }
    return model;
}

template <typename TResult> TResult ReadFile(const QString &AFilename, TResult (*AMake)(TModel &&))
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
        return AMake(Read(reader));
    } catch (const EBadModel &) {
        throw EKvError(QStringLiteral("\"%1\" is not a face landmark model").arg(AFilename));
    }
}

std::unique_ptr<dlib::shape_predictor> MakeDlib(TModel &&AModel)
{
    const size_t values = size_t(AModel.Initial.size());
    std::vector<std::vector<dlib::impl::regression_tree>> forests(AModel.Levels.size());
    for (size_t c = 0; c < forests.size(); ++c) {
        const TLandmarkPredictor::TLevel &level = AModel.Levels[c];
        forests[c].resize(level.TreeSplits.size() - 1);
        for (size_t t = 0; t < forests[c].size(); ++t) {
            dlib::impl::regression_tree &tree = forests[c][t];
            for (size_t i = level.TreeSplits[t]; i < level.TreeSplits[t + 1]; ++i) {
                const TLandmarkPredictor::TSplit &s = level.Splits[i];
                tree.splits.push_back({s.Idx1, s.Idx2, s.Thresh});
            }
            tree.leaf_values.resize(tree.splits.size() + 1);
            const float *leaf = level.Leaves.data() + (level.TreeSplits[t] + t) * values;
            for (auto &v : tree.leaf_values) {
                v.set_size(long(values));
                std::copy_n(leaf, values, v.begin());
                leaf += values;
            }
        }
    }
    return std::make_unique<dlib::shape_predictor>(AModel.Initial, forests, AModel.Pixels);
}

std::unique_ptr<const TLandmarkPredictor> MakePredictor(TModel &&AModel)
{
    return std::make_unique<const TLandmarkPredictor>(std::move(AModel.Initial), std::move(AModel.Levels),
                                                      AModel.Pixels);
}

} // namespace

std::unique_ptr<dlib::shape_predictor> Load(const QString &AFilename)
{
    return ReadFile(AFilename, &MakeDlib);
}

std::unique_ptr<const TLandmarkPredictor> LoadPredictor(const QString &AFilename)
{
    return ReadFile(AFilename, &MakePredictor);
}

} // namespace TuLandmarkModel

TLandmarkPredictor::TLandmarkPredictor(dlib::matrix<float, 0, 1> AInitial, std::vector<TLevel> ALevels,
                                       const std::vector<std::vector<dlib::vector<float, 2>>> &APixels)
    : FInitial(std::move(AInitial)), FLevels(std::move(ALevels))
{
    // As dlib's constructor encodes them, so that the features are its to the bit.
    for (size_t c = 0; c < FLevels.size(); ++c)
        dlib::impl::create_shape_relative_encoding(FInitial, APixels[c], FLevels[c].Anchors, FLevels[c].Deltas);
}

namespace {

// How many trees ahead the sum asks for a leaf: about as many as memory serves at once.
constexpr size_t CPrefetchTrees = 4;

} // namespace

dlib::full_object_detection TLandmarkPredictor::operator()(const dlib::array2d<unsigned char> &AImage,
                                                           const dlib::rectangle &ARect) const
{
    const size_t values = size_t(FInitial.size());
    dlib::matrix<float, 0, 1> shape = FInitial;
    std::vector<float> features;
    std::vector<const float *> leaves;
    for (const TLevel &level : FLevels) {
        dlib::impl::extract_feature_pixel_values(AImage, ARect, shape, FInitial, level.Anchors, level.Deltas, features);
        // Every tree's leaf first, then their sum in dlib's order: the leaves are read
        // from memory together instead of one after the other.
        const size_t trees = level.TreeSplits.size() - 1;
        leaves.resize(trees);
        for (size_t t = 0; t < trees; ++t) {
            const TSplit *splits = level.Splits.data() + level.TreeSplits[t];
            const size_t count = level.TreeSplits[t + 1] - level.TreeSplits[t];
            size_t i = 0;
            while (i < count)
                i = features[splits[i].Idx1] - features[splits[i].Idx2] > splits[i].Thresh ? 2 * i + 1 : 2 * i + 2;
            leaves[t] = level.Leaves.data() + (level.TreeSplits[t] + t + (i - count)) * values;
        }
        float *sum = shape.begin();
        for (size_t t = 0; t < trees; ++t) {
            if (t + CPrefetchTrees < trees)
                for (size_t k = 0; k < values; k += 16)
                    __builtin_prefetch(leaves[t + CPrefetchTrees] + k);
            const float *leaf = leaves[t];
            for (size_t k = 0; k < values; ++k)
                sum[k] += leaf[k];
        }
    }
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(ARect);
    std::vector<dlib::point> parts(values / 2);
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = toImage(dlib::impl::location(shape, i));
    return dlib::full_object_detection(ARect, parts);
}
