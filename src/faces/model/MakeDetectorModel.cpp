// Build step: writes dlib's frontal face detector in dlib's plain serialization as a C++
// source file. dlib's header carries the detector compressed and unpacks it in about
// half a second on every start; its plain form loads in a few milliseconds.
//
//   kv_faces_make_model OUT.cpp
#include <dlib/image_processing/frontal_face_detector.h>

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.cpp\n", argv[0]);
        return 2;
    }
    std::ostringstream model;
    dlib::serialize(dlib::get_frontal_face_detector(), model);
    const std::string bytes = model.str();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Made by kv_faces_make_model from dlib's frontal face detector; do not edit.\n"
           "#include <cstddef>\n"
           "extern const unsigned char KvFrontalFaceModel[];\n"
           "extern const std::size_t KvFrontalFaceModelSize;\n"
           "const std::size_t KvFrontalFaceModelSize = "
        << bytes.size() << ";\nconst unsigned char KvFrontalFaceModel[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % 24 == 0 ? "\n" : "") << unsigned(static_cast<unsigned char>(bytes[i])) << ',';
    out << "\n};\n";
    out.close();
    return out ? 0 : 1;
}
