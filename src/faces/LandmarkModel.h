#pragma once
// Reading dlib's shape predictor files (the 68-point face landmark model of Debian's
// libdlib-data): dlib's own reader takes about a second for the 100 MB file, which a
// batch run would pay in every process; this one reads the same format from a mapped
// file several times faster.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include <dlib/array2d.h>
#include <dlib/image_processing/full_object_detection.h>
#include <dlib/matrix.h>

namespace dlib {
class shape_predictor;
}

// The model in a few flat arrays instead of dlib's hundred thousand small blocks:
// read without copying them, and predicting waits for memory once per cascade level
// rather than once per tree. Its points are dlib's shape_predictor's to the bit.
class TLandmarkPredictor
{
public:
    struct TSplit
    {
        quint32 Idx1, Idx2;
        float Thresh;
    };
    struct TLevel
    {
        std::vector<size_t> TreeSplits; // tree t's splits: [TreeSplits[t], TreeSplits[t + 1])
        std::vector<TSplit> Splits;
        std::vector<float> Leaves; // a tree's leaves follow each other, each the size of the shape
        std::vector<unsigned long> Anchors;
        std::vector<dlib::vector<float, 2>> Deltas;
    };

    TLandmarkPredictor(dlib::matrix<float, 0, 1> AInitial, std::vector<TLevel> ALevels,
                       const std::vector<std::vector<dlib::vector<float, 2>>> &APixels);

    unsigned long PartCount() const { return FInitial.size() / 2; }
    dlib::full_object_detection operator()(const dlib::array2d<unsigned char> &AImage,
                                           const dlib::rectangle &ARect) const;

private:
    dlib::matrix<float, 0, 1> FInitial;
    std::vector<TLevel> FLevels;
};

namespace TuLandmarkModel {

// Throws EKvError naming the file when it cannot be opened or is not such a model.
std::unique_ptr<dlib::shape_predictor> Load(const QString &AFilename);
std::unique_ptr<const TLandmarkPredictor> LoadPredictor(const QString &AFilename);

} // namespace TuLandmarkModel
