#pragma once
// Reading dlib's shape predictor files (the 68-point face landmark model of Debian's
// libdlib-data): dlib's own reader takes about a second for the 100 MB file, which a
// batch run would pay in every process; this one reads the same format from a mapped
// file several times faster.
#include <QString>
#include <memory>

namespace dlib {
class shape_predictor;
}

namespace TuLandmarkModel {

// Throws EKvError naming the file when it cannot be opened or is not such a model.
std::unique_ptr<dlib::shape_predictor> Load(const QString &AFilename);

} // namespace TuLandmarkModel
